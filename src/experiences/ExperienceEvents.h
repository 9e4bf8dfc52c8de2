#pragma once
// The events sent around one experience load, in this order:
// PreLoadExperience, ResetWorldEvent, (old scenes unloaded)
// ExperienceSwitchover, (new scene loaded) PostLoadExperience. A load that
// fails after the switchover sends no PostLoadExperience.

#include <string>

#include "foundation/EventArgs.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class Experience;

// The registry has woken and built its tables.
struct ExperienceLibraryLoaded : EventArgs {};

struct PreLoadExperience : EventArgs {
    std::string experienceID;
};

struct ResetWorldEvent : ExperienceCatalogue::ResetWorld {
    using Base = ExperienceCatalogue::ResetWorld;
};

struct ExperienceSwitchover : ExperienceCatalogue::Switchover {
    using Base = ExperienceCatalogue::Switchover;
};

// Its spectatePoint (the base's) is the new experience's first spectate point.
struct PostLoadExperience : ExperienceCatalogue::Loaded {
    using Base = ExperienceCatalogue::Loaded;
    Engine::Ref<Experience> experience;
    // The current experience before the switch (the same as experience when
    // no switch happened).
    Engine::Ref<Experience> previousExperience;
};

}  // namespace Zorvik
