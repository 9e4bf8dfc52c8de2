/*
 * Makes the Experience on this component's own game object the library's current one. If the
 * library or that component is missing, it logs a warning and changes nothing.
 */
#include "startup/InitialExperience.h"

#include "experiences/Experience.h"
#include "experiences/ExperienceLibrary.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::InitialExperience, "Zorvik.InitialExperience");

namespace Zorvik {

void InitialExperience::Start() {
    if (!ExperienceLibrary::exists()) {
        Engine::Debug::LogWarning("InitialExperience: no experience library");
        return;
    }
    ExperienceLibrary* library = ExperienceLibrary::instance();
    // Checked before the lookup, so an object without an Experience gives no warning once another
    // is current.
    if (library->currentExperience) return;
    Experience* experience = gameObject()->GetComponent<Experience>();
    if (!experience) {
        Engine::Debug::LogWarning("InitialExperience: no experience on " + QualifiedName());
        return;
    }
    library->currentExperience = experience;
}

}  // namespace Zorvik
