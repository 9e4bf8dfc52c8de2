#pragma once
// One set of timelines for a show, and what the build and the user must
// have for it to apply: build components and per-user feature flags.

#include <string>
#include <tuple>
#include <vector>

#include "backend/Features.h"
#include "foundation/AppComponents.h"
#include "platform/engine/FieldCodec.h"

namespace Zorvik {

struct TSConfig {
    std::string Name;
    bool IsDefaultConfiguration = false;
    std::vector<AppComponents::AppComponent> RequiredComponents;
    std::vector<Feature> RequiredFeatures;
    std::vector<std::string> TimelineNames;

    bool Evaluate() const { return EvaluateDefines() && EvaluateFeatures(); }
    bool EvaluateDefines() const;
    bool EvaluateFeatures() const;
    bool HasRequirements() const { return !RequiredComponents.empty() || !RequiredFeatures.empty(); }
};

}  // namespace Zorvik

namespace Engine {
template <>
struct FieldRecord<Zorvik::TSConfig> {
    static constexpr auto members =
        std::tuple{RecordMember{"Name", &Zorvik::TSConfig::Name},
                   RecordMember{"IsDefaultConfiguration", &Zorvik::TSConfig::IsDefaultConfiguration},
                   RecordMember{"RequiredComponents", &Zorvik::TSConfig::RequiredComponents},
                   RecordMember{"RequiredFeatures", &Zorvik::TSConfig::RequiredFeatures},
                   RecordMember{"TimelineNames", &Zorvik::TSConfig::TimelineNames}};
};
}  // namespace Engine
