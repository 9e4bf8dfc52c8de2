#pragma once
// A scripted show on timeline directors, seen by everyone at the same
// moment. Only two values cross the network, as replicated fields of the
// scene object (NetAutoObject, sent by the session host): the session age
// at which the show's time 0 lies, and whether the host has started it.
// Every client keeps each director at the session age minus that start,
// re-seeking only when it drifts by resyncThresholdSeconds or more; before
// the start nothing runs, and a show that has ended is left alone.

#include <string>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

namespace Engine {
class PlayableDirector;
}

namespace Zorvik {

class MultiSceneLite;

class TimelineSync : public BaseComponent {
public:
    enum class Mode { PlayOnAwake = 0, ManualHostTrigger = 1 };

    static constexpr float resyncThresholdSeconds = 0.5f;
    // The delay both the automatic start and the start by command use.
    static constexpr float kStartDelay_s = 0.5f;
    static constexpr double kPrerollFirstWait_s = 10.0;
    static constexpr double kPrerollInterval_s = 0.5;

    // --- Scene data ---
    Mode mode = Mode::PlayOnAwake;
    float prerollTime = 0;
    std::vector<std::string> timelineNames;

    // --- Replicated from the session host ---
    float sessionAgeAtStart = 0;
    bool hostIsPlaying = false;

    // --- Run-time state ---
    std::vector<Engine::Ref<Engine::PlayableDirector>> timelineDirectors;
    Engine::Ref<MultiSceneLite> multiSceneLite;
    bool multiSceneFinished = false;
    // Set by a configuration component on the object until it has chosen
    // the timelines: resolution waits for it.
    bool heldForConfiguration = false;

    // Starts the show `delay_s` seconds of session age from now (meant for the host).
    void Play(float delay_s);
    bool AnyPlaying() const;
    bool Ready() const;
    const std::vector<Engine::Ref<Engine::PlayableDirector>>& GetTimelineDirectors() const { return timelineDirectors; }
    // Brings every director to the host's implied time.
    void Synchronise();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    Engine::Coroutine StartUp();
    Engine::Coroutine Preroll();
    // False when two directors share a name (nothing is resolved then).
    bool Resolve();
    void HoldAtPreroll();
};

}  // namespace Zorvik
