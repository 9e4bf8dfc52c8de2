#pragma once
// Plays a timeline asset on game (scaled) time. Scene data names it
// "Engine.PlayableDirector": "playableAsset" ({"resource": "X"} of a
// ".playable" file), "playOnAwake" (default true: plays when first enabled),
// "extrapolationMode" (what happens at the end: Hold 0 keeps the last time
// and goes on playing, Loop 1 starts over, None 2 stops and goes back to the
// initial time; default None), "initialTime", and the bindings of its
// activation tracks: "bindingTracks" (track names) with "bindingObjects"
// (the objects, in the same order).
//
// Time: while playing, time is the time it was started or set at plus the
// game time passed since, brought up to date in its Update; a Play during a
// frame counts from that frame's start. Each update, Play and Evaluate apply
// the activation tracks at the current time to their bound objects. Stopping
// leaves the bound objects as they are.
//
// Clip behaviours (PlayableBehaviour.h): a Play from the stopped state makes
// the graph, one behaviour per clip of the Playable tracks, and starts it;
// each evaluation then plays, processes and pauses them by the current time,
// with the object bound to their track. Stop (or reaching the end with
// extrapolation None) pauses the playing ones and drops the graph, so the
// next Play starts a new one.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/PlayableBehaviour.h"
#include "platform/animation/TimelineAsset.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace Engine {

enum class PlayState { Paused = 0, Playing = 1 };
enum class DirectorWrapMode { Hold = 0, Loop = 1, None = 2 };

class PlayableDirector : public Behaviour {
public:
    std::shared_ptr<TimelineAsset> playableAsset;
    bool playOnAwake = true;
    DirectorWrapMode extrapolationMode = DirectorWrapMode::None;
    double initialTime = 0;
    std::vector<std::string> bindingTracks;
    std::vector<Ref<GameObject>> bindingObjects;

    double time() const noexcept { return m_time; }
    // Moves the play position (clamped to 0..duration); playing goes on from there.
    void SetTime(double t);
    // The asset's duration; 0 without one.
    double duration() const noexcept;
    PlayState state() const noexcept { return m_state; }

    // From the current time (Stop put it back to the initial time).
    void Play();
    void Pause();
    void Resume();
    void Stop();
    // Applies the tracks at the current time now.
    void Evaluate();

    void SetGenericBinding(const std::string& trackName, GameObject* object);
    GameObject* GetGenericBinding(const std::string& trackName) const;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

    // Whether a graph of clip behaviours is made (between Play and Stop).
    bool graphValid() const noexcept { return m_graphValid; }

private:
    void Anchor();
    void BuildGraph();
    void DestroyGraph();
    void EvaluateBehaviours();
    // Calls f on each graph clip; a callback that stops, replays or destroys
    // the director ends the walk, and the old graph lives until it is over.
    template <class F>
    void ForEachClip(F&& f);

    struct GraphClip {
        std::shared_ptr<TrackAsset> track;
        double start = 0, end = 0;
        std::unique_ptr<PlayableBehaviour> behaviour;
        bool playing = false;
    };
    std::vector<GraphClip> m_graph;
    bool m_graphValid = false;
    const TimelineAsset* m_graphAsset = nullptr;  // the asset the graph was made from
    std::uint64_t m_graphGeneration = 0;
    int m_walking = 0;                 // ForEachClip calls in progress
    std::vector<GraphClip> m_retired;  // graphs dropped during a walk

    double m_time = 0;
    double m_anchor = 0;  // game time at which the timeline's time was 0
    PlayState m_state = PlayState::Paused;
    bool m_playedOnAwake = false;
};

}  // namespace Engine
