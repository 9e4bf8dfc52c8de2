/*
 * Runs a timeline against game time, switching bound objects and driving clip behaviours. Play
 * builds the graph if needed; Update derives the position from an anchor, handles the end of the
 * timeline and calls Evaluate, which applies activation tracks first and behaviours second. While
 * playing, a changed position needs a new anchor, or the next Update would overwrite it. Clip
 * callbacks may re-enter the director, so walks over the graph compare a generation counter, and a
 * graph dropped during a walk is kept until the outermost walk ends.
 */
#include "platform/animation/PlayableDirector.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/PlayableBehaviourRegistry.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"

ZORVIK_REGISTER_COMPONENT(Engine::PlayableDirector, "Engine.PlayableDirector",
                          Engine::Field("playableAsset", &Engine::PlayableDirector::playableAsset),
                          Engine::Field("playOnAwake", &Engine::PlayableDirector::playOnAwake),
                          Engine::Field("extrapolationMode", &Engine::PlayableDirector::extrapolationMode),
                          Engine::Field("initialTime", &Engine::PlayableDirector::initialTime),
                          Engine::Field("bindingTracks", &Engine::PlayableDirector::bindingTracks),
                          Engine::Field("bindingObjects", &Engine::PlayableDirector::bindingObjects));

namespace Engine {

double PlayableDirector::duration() const noexcept { return playableAsset ? playableAsset->duration : 0.0; }

// With game time 10 and a position of 1.5 the anchor is 8.5, so an Update at 10.5 gets 2.0.
void PlayableDirector::Anchor() { m_anchor = Time::time() - m_time; }

void PlayableDirector::SetTime(double t) {
    // Without an asset the upper bound is 0, and the inner max keeps it from falling below the
    // lower one, which std::clamp requires. Bound objects follow only at the next evaluation.
    m_time = std::isfinite(t) ? std::clamp(t, 0.0, std::max(duration(), 0.0)) : 0.0;
    Anchor();
}

void PlayableDirector::Play() {
    // A graph made for another asset (or none: a play on awake before the
    // asset was set) is made afresh.
    if (!m_graphValid || m_graphAsset != playableAsset.get()) BuildGraph();
    m_state = PlayState::Playing;
    Anchor();
    Evaluate();
}

template <class F>
void PlayableDirector::ForEachClip(F&& f) {
    // Counts nested walks, so that only the outermost one frees retired behaviours; a callback may
    // still be running inside one of them.
    struct Walk {
        PlayableDirector& d;
        explicit Walk(PlayableDirector& director) : d(director) { ++d.m_walking; }
        ~Walk() {
            if (--d.m_walking == 0) d.m_retired.clear();
        }
    } walk(*this);
    const std::uint64_t generation = m_graphGeneration;
    for (std::size_t i = 0; i < m_graph.size(); ++i) {
        f(m_graph[i]);
        if (generation != m_graphGeneration) return;
    }
}

void PlayableDirector::Pause() {
    m_state = PlayState::Paused;
    ForEachClip([](GraphClip& c) {
        if (!c.playing) return;
        // Cleared before the callback, which may destroy the graph and c with it; a nested Pause
        // also finds this clip already off.
        c.playing = false;
        c.behaviour->OnBehaviourPause();
    });
}

// Nothing is evaluated here, so clips that Pause turned off get OnBehaviourPlay again at the next
// Update.
void PlayableDirector::Resume() {
    if (m_state == PlayState::Playing) return;
    m_state = PlayState::Playing;
    Anchor();
}

void PlayableDirector::Stop() {
    Pause();
    m_time = initialTime;
    DestroyGraph();
}

void PlayableDirector::BuildGraph() {
    DestroyGraph();
    // Set before OnGraphStart runs, so a Play from that callback finds a valid graph and does not
    // build another for the same asset. It is also set without an asset, leaving an empty graph.
    m_graphValid = true;
    m_graphAsset = playableAsset.get();
    if (!playableAsset) return;
    FieldReadContext ctx;
    for (const auto& track : playableAsset->GetOutputTracks()) {
        if (!track || track->kind != TrackKind::Playable) continue;
        for (const TimelineClip& clip : track->GetClips()) {
            if (clip.behaviourType.empty()) continue;
            auto behaviour = PlayableBehaviourRegistry::Create(clip.behaviourType, clip.behaviourFields, ctx);
            if (!behaviour) continue;
            m_graph.push_back(GraphClip{track, clip.start, clip.end, std::move(behaviour), false});
        }
    }
    // References in clip data name objects of the loaded scenes by path.
    for (auto& d : ctx.TakeDeferred()) {
        GameObject* go = GameObject::FindIncludingInactive(d.path);
        Component* picked = nullptr;
        if (go && d.componentIndex) {
            picked = (*d.componentIndex >= 0 && *d.componentIndex < go->componentCount())
                         ? go->GetComponentAt(*d.componentIndex)
                         : nullptr;
            // A component index out of range is reported like a missing object, instead of
            // assigning the object without its component.
            if (!picked) go = nullptr;
        }
        if (!go) {
            Debug::LogWarning("Timeline '" + playableAsset->name() + "': reference '" + d.path + "' of " + d.where +
                              " not found");
            continue;
        }
        d.assign(go, picked);
    }
    ForEachClip([](GraphClip& c) { c.behaviour->OnGraphStart(); });
}

void PlayableDirector::DestroyGraph() {
    // Moving a clip into m_retired moves its unique_ptr, not the behaviour, so a callback in
    // progress keeps a live object.
    if (m_walking > 0)
        for (auto& c : m_graph) m_retired.push_back(std::move(c));
    m_graph.clear();
    ++m_graphGeneration;
    m_graphValid = false;
    m_graphAsset = nullptr;
}

void PlayableDirector::EvaluateBehaviours() {
    const std::uint64_t generation = m_graphGeneration;
    ForEachClip([this, generation](GraphClip& c) {
        const bool inside = c.start <= m_time && m_time < c.end;
        if (inside) {
            if (!c.playing) {
                c.playing = true;
                c.behaviour->OnBehaviourPlay();
                if (generation != m_graphGeneration) return;  // that callback replaced the graph
            }
            c.behaviour->ProcessFrame(GetGenericBinding(c.track->name));
        } else if (c.playing) {
            c.playing = false;
            c.behaviour->OnBehaviourPause();
        }
    });
}

void PlayableDirector::Evaluate() {
    if (!playableAsset) return;
    for (const auto& track : playableAsset->GetOutputTracks()) {
        if (!track || track->kind != TrackKind::Activation) continue;
        GameObject* bound = GetGenericBinding(track->name);
        if (!bound) continue;
        const bool active = track->ActiveAt(m_time);
        if (bound->activeSelf() != active) bound->SetActive(active);
    }
    EvaluateBehaviours();
}

void PlayableDirector::SetGenericBinding(const std::string& trackName, GameObject* object) {
    for (std::size_t i = 0; i < bindingTracks.size(); ++i) {
        if (bindingTracks[i] != trackName) continue;
        if (i >= bindingObjects.size()) bindingObjects.resize(i + 1);
        bindingObjects[i] = Ref<GameObject>(object);
        return;
    }
    bindingTracks.push_back(trackName);
    // Aligns the two lists before the append: with tracks A and B but only one object, adding C
    // pads the objects to two, so C's object lands at index 2.
    bindingObjects.resize(bindingTracks.size() - 1);
    bindingObjects.emplace_back(object);
}

GameObject* PlayableDirector::GetGenericBinding(const std::string& trackName) const {
    for (std::size_t i = 0; i < bindingTracks.size() && i < bindingObjects.size(); ++i)
        if (bindingTracks[i] == trackName) return bindingObjects[i].get();
    return nullptr;
}

void PlayableDirector::Awake() { m_time = initialTime; }

void PlayableDirector::OnDestroy() { DestroyGraph(); }

void PlayableDirector::OnEnable() {
    if (m_state == PlayState::Playing) Anchor();  // no jump over the time it was off
    if (playOnAwake && !m_playedOnAwake) {
        m_playedOnAwake = true;
        Play();
    }
}

void PlayableDirector::Update() {
    if (m_state != PlayState::Playing) return;
    m_time = Time::time() - m_anchor;
    const double length = duration();
    if (m_time >= length) {
        switch (extrapolationMode) {
            case DirectorWrapMode::Hold:
                // The position is pinned to the length while the state stays Playing. Spans are
                // half-open, so a clip ending exactly there is off.
                m_time = length;
                Evaluate();
                return;
            case DirectorWrapMode::Loop:
                // At position 5 on a 4-second timeline this gives 1, and the new anchor makes
                // later updates count from there.
                m_time = length > 0 ? std::fmod(m_time, length) : 0.0;
                Anchor();
                break;
            case DirectorWrapMode::None:
                m_time = length;
                // Evaluating at the end first switches off clips that end by then; Stop afterwards
                // puts back the initial time without evaluating.
                Evaluate();
                Stop();
                return;
        }
    }
    Evaluate();
}

}  // namespace Engine
