#pragma once
// The experience registry as the toolkit (widgets and sounds) sees it: published on the hub by the
// registry while it exists (none: no registry) and answering for now on
// every call.
//
//   if (std::optional<ExperienceView::Current> c = ExperienceView::CurrentExperience()) ...

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/ObjectSync.h"

namespace Engine {
class AudioMixer;
class Transform;
}  // namespace Engine

namespace Zorvik {

struct ExperienceView {
    // The current experience: its id, where it puts the menus, its own audio
    // mixer, and whether the registry loaded it as a stub.
    struct Current {
        std::string experienceID;
        bool stub = false;
        float menuForwardOffset = 0;
        float menuVerticalOffset = 0;
        float menuBallForwardOffset = 0;
        std::shared_ptr<Engine::AudioMixer> sceneSpecificAudioMixer;
        // Its root, the theatre its movies play in, and where it puts the
        // video controls.
        Engine::Transform* root = nullptr;
        std::string movieTheatreName;
        float videoControlsForwardOffset = 0;
        float videoControlsVerticalOffset = 0;
    };
    // None while no experience is current.
    std::function<std::optional<Current>()> current;
    // The registry loaded the current id as a stub.
    std::function<bool()> stub;
    // An experience load is under way.
    std::function<bool()> loading;
    // The id being loaded or loaded; empty before the registry's first load.
    std::function<std::string()> experienceID;

    // A registry exists (its view is published).
    static bool Exists() { return ObjectSync::Get<ExperienceView>() != nullptr; }
    // Through the published view; none and false without a registry.
    static std::optional<Current> CurrentExperience() {
        std::shared_ptr<ExperienceView> view = ObjectSync::Get<ExperienceView>();
        return view ? view->current() : std::nullopt;
    }
    static std::string ExperienceID() {
        std::shared_ptr<ExperienceView> view = ObjectSync::Get<ExperienceView>();
        return view ? view->experienceID() : std::string();
    }
    static bool Stub() {
        std::shared_ptr<ExperienceView> view = ObjectSync::Get<ExperienceView>();
        return view && view->stub();
    }
    static bool Loading() {
        std::shared_ptr<ExperienceView> view = ObjectSync::Get<ExperienceView>();
        return view && view->loading();
    }
};

}  // namespace Zorvik
