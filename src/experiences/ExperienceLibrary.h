#pragma once
// The registry of experiences. For now what others ask of it: the current
// experience, the start experience id and whether a load is running. The
// loading itself comes with the experience loader.

#include <string>

#include "experiences/Experience.h"
#include "foundation/Singleton.h"
#include "platform/engine/Ref.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class ExperienceLibrary : public Singleton<ExperienceLibrary> {
public:
    // Per-runtime class-wide state.
    class ClassState {
    public:
        explicit ClassState(Engine::Runtime&) {}
        std::string defaultExperienceIDOverride;
    };

    // The experience component of the loaded experience scene, or none.
    Engine::Ref<Experience> currentExperience;
    bool IsLoading = false;

    // The override when one is set, else "Library" (also that experience's scene name).
    static std::string defaultExperienceID();
    static void SetDefaultExperienceIDOverride(std::string id);
};

}  // namespace Zorvik
