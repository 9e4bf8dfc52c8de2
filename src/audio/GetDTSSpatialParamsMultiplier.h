#pragma once
// The renderer's level per experience, from the text resource
// "DTSMixerMultiplier": one "experienceId,level" per line (CR or LF ends a
// line; lines are trimmed, empty ones skipped, anything after a second comma
// ignored). Used through its static members only.
//
// The table is made empty before the resource is read, so a load that stops
// at a bad line (no comma, a level that does not parse, an id listed twice, or
// no resource at all) throws there, keeps the entries read before it and is
// not tried again in this run; ids it lacks have level 1.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/BaseComponent.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class GetDTSSpatialParamsMultiplier : public BaseComponent {
public:
    static constexpr const char* kResource = "DTSMixerMultiplier";

    struct State {
        explicit State(Engine::Runtime&) {}
        std::optional<std::map<std::string, float>> multiplierVals;
    };

    // Absent until first loaded.
    static std::optional<std::map<std::string, float>>& multiplierVals();

    // (Re)builds the table from the resource; throws at the first bad line.
    static void LoadDTSMultiplier();
    // Reads the table from text (the resource's contents) into multiplierVals.
    static void LoadDTSMultiplierFrom(std::string_view text);
    // Loads on first use; the level of the id, 1 when it is absent.
    static float ReturnMultiplierValue(const std::string& currentExperienceID);
};

}  // namespace Zorvik
