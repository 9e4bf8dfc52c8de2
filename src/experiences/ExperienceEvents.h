#pragma once
// The events sent around one experience load, in this order:
// PreLoadExperience, ResetWorldEvent, (old scenes unloaded)
// ExperienceSwitchover, (new scene loaded) PostLoadExperience. A load that
// fails after the switchover sends no PostLoadExperience. The first and the
// last are declared on the toolkit's floor, which takes them
// (facts/ExperienceLoadEvents.h).

#include "facts/ExperienceLoadEvents.h"
#include "foundation/EventArgs.h"
#include "net/sessions/ExperienceCatalogue.h"

namespace Zorvik {

// The registry has woken and built its tables.
struct ExperienceLibraryLoaded : EventArgs {};

struct ResetWorldEvent : ExperienceCatalogue::ResetWorld {
    using Base = ExperienceCatalogue::ResetWorld;
};

struct ExperienceSwitchover : ExperienceCatalogue::Switchover {
    using Base = ExperienceCatalogue::Switchover;
};

}  // namespace Zorvik
