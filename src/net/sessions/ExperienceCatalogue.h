#pragma once
// The experience registry as the session layer sees it. The registry
// installs one while it exists and removes it when it goes; with none
// installed there is no registry: nothing loads.
//
// The start experience (the default id and its override) is kept here: the
// sessions choose it, with or without a registry, and the registry loads it.
// What the user can enter is the registry's table: none without a registry.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/EventArgs.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Runtime.h"
#include "platform/render/Camera.h"

namespace Zorvik {

class ExperienceCatalogue {
public:
    // The registry's load events as the sessions take them: its own
    // switchover and post-load events derive from these, so their handlers
    // run after those of the registry's events.
    struct Switchover : EventArgs {};
    struct Loaded : EventArgs {
        // Where a spectator is put in the new experience; none: nowhere.
        Engine::Ref<Engine::GameObject> spectatePoint;
        // The new experience's model camera, whose settings the camera rig
        // takes; none: the rig's own.
        Engine::Ref<Engine::Camera> modelCamera;
    };
    // Sent before the current scenes are unloaded for a level load.
    struct ResetWorld : EventArgs {};

    virtual ~ExperienceCatalogue() = default;

    // The registry's own object (the experience session sits on it).
    virtual Engine::GameObject* Home() const = 0;
    virtual bool IsLoading() const = 0;
    // The id being loaded or loaded; empty before the registry's first load.
    virtual std::string CurrentExperienceID() const = 0;
    // The loaded experience root's own id; none while no root is current.
    virtual std::optional<std::string> CurrentRootID() const = 0;
    // Spectate point n (1 to 4) of the current experience root, or null.
    virtual Engine::GameObject* SpectatePoint(int n) const = 0;
    // The registry's common request (it writes the host's experience into
    // the session); true when accepted.
    virtual bool Load(const std::string& experienceID, std::function<void()> postLoad, bool force, bool skipFade,
                      std::function<void()> failedValidation) = 0;
    // A request that leaves the session info alone; true when accepted.
    virtual bool ValidateAndLoad(const std::string& experienceID) = 0;
    // The ids of every available experience, in the registry's table order.
    virtual std::vector<std::string> Available() const = 0;
    // Empty when this client can enter the experience another client
    // announced; else why not (for the log).
    virtual std::string WhyNotLoadable(const std::string&) const { return {}; }

    // Per-runtime: the installed catalogue and the start experience override.
    struct State {
        explicit State(Engine::Runtime&) {}
        std::shared_ptr<ExperienceCatalogue> installed;
        std::string defaultExperienceIDOverride;
    };

    // The installed catalogue, or null. Held by the caller for the call: a
    // request may end the registry.
    static std::shared_ptr<ExperienceCatalogue> Installed() { return StateOf().installed; }
    // Null removes it.
    static void Install(std::shared_ptr<ExperienceCatalogue> catalogue) { StateOf().installed = std::move(catalogue); }

    // The installed registry's available ids (none without one).
    static std::vector<std::string> AvailableExperiences();
    static bool IsAvailable(const std::string& experienceID);

    // The override when one is set, else "Library" (also that experience's scene name).
    static std::string DefaultExperienceID() {
        const std::string& o = StateOf().defaultExperienceIDOverride;
        return o.empty() ? std::string("Library") : o;
    }
    static const std::string& DefaultExperienceIDOverride() { return StateOf().defaultExperienceIDOverride; }
    static void SetDefaultExperienceIDOverride(std::string id) { StateOf().defaultExperienceIDOverride = std::move(id); }

private:
    static State& StateOf() { return Engine::Runtime::Get().Service<State>(); }
};

}  // namespace Zorvik
