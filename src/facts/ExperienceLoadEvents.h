#pragma once
// The two events around one experience load that the toolkit takes (the rest
// are in experiences/ExperienceEvents.h, which gives the order):
// PreLoadExperience before the old scenes go, PostLoadExperience once the new
// scene is loaded. A load that fails after the switchover sends no
// PostLoadExperience.

#include <map>
#include <string>

#include "foundation/EventArgs.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class Experience;

struct PreLoadExperience : EventArgs {
    std::string experienceID;
};

// Its spectatePoint (the base's) is the new experience's first spectate point.
struct PostLoadExperience : ExperienceCatalogue::Loaded {
    using Base = ExperienceCatalogue::Loaded;
    Engine::Ref<Experience> experience;
    // The new experience's id (the floors below Experience read it here).
    std::string experienceID;
    // The current experience before the switch (the same as experience when
    // no switch happened).
    Engine::Ref<Experience> previousExperience;
};

// Sent after PostLoadExperience with the parameter list of the last load
// request (ExperienceLibrary::ExperienceParms); the media show the image or
// play the movie that its keys name.
struct ExperienceParms : EventArgs {
    static constexpr const char* ShowImage = "ShowImage";
    static constexpr const char* PlayMovie = "PlayMovie";
    std::map<std::string, std::string> m_experienceParams;
};

}  // namespace Zorvik
