#pragma once
// A theatre's start-up and tear-down, on the movie feed's own object (so it
// lives as long as the feed). After each theatre load it waits for the
// reality choice and the profile, builds the movie screens, plays the
// tutorial movie to a first-time visitor who is alone, runs the disclaimer,
// then offers the movie menu button and starts the idle image carousel
// (RunMoviePlayerScene). Before the next load it tears the theatre down.
// A guest who arrives while the host's movie plays gets no tutorial, no
// button and no carousel: the flow ends as soon as it sees the movie.

#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"

namespace Zorvik {

struct PostLoadExperience;
struct PreLoadExperience;
class MovieStreams;

class MovieFlow : public BaseComponent {
public:
    // Real-time pauses between the steps of the theatre task.
    static constexpr double kTutorialSettle_s = 0.25;
    static constexpr double kMenuSettle_s = 0.5;
    // How long the no-videos message stays.
    static constexpr float kErrorShown_s = 20;

    void Start() override;
    void OnDestroy() override;

    Engine::Coroutine RunMoviePlayerScene();

    // Whether the host-change handler is subscribed (a theatre is loaded).
    bool hostChangeSubscribed() const { return m_hostChangeSubscribed; }

private:
    void OnPostLoadExperience(const void* sender, PostLoadExperience& e);
    void OnPreLoadExperience(const void* sender, PreLoadExperience& e);
    void SubscribeHostChange(bool on);

    bool m_subscribed = false;
    bool m_hostChangeSubscribed = false;
    Engine::CoroutineHandle m_task;
};

}  // namespace Zorvik
