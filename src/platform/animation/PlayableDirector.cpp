#include "platform/animation/PlayableDirector.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ComponentRegistry.h"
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

void PlayableDirector::Anchor() { m_anchor = Time::time() - m_time; }

void PlayableDirector::SetTime(double t) {
    m_time = std::isfinite(t) ? std::clamp(t, 0.0, std::max(duration(), 0.0)) : 0.0;
    Anchor();
}

void PlayableDirector::Play() {
    m_state = PlayState::Playing;
    Anchor();
    Evaluate();
}

void PlayableDirector::Pause() { m_state = PlayState::Paused; }

void PlayableDirector::Resume() {
    if (m_state == PlayState::Playing) return;
    m_state = PlayState::Playing;
    Anchor();
}

void PlayableDirector::Stop() {
    m_state = PlayState::Paused;
    m_time = initialTime;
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
}

void PlayableDirector::SetGenericBinding(const std::string& trackName, GameObject* object) {
    for (std::size_t i = 0; i < bindingTracks.size(); ++i) {
        if (bindingTracks[i] != trackName) continue;
        if (i >= bindingObjects.size()) bindingObjects.resize(i + 1);
        bindingObjects[i] = Ref<GameObject>(object);
        return;
    }
    bindingTracks.push_back(trackName);
    bindingObjects.resize(bindingTracks.size() - 1);
    bindingObjects.emplace_back(object);
}

GameObject* PlayableDirector::GetGenericBinding(const std::string& trackName) const {
    for (std::size_t i = 0; i < bindingTracks.size() && i < bindingObjects.size(); ++i)
        if (bindingTracks[i] == trackName) return bindingObjects[i].get();
    return nullptr;
}

void PlayableDirector::Awake() { m_time = initialTime; }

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
                m_time = length;
                Evaluate();
                return;
            case DirectorWrapMode::Loop:
                m_time = length > 0 ? std::fmod(m_time, length) : 0.0;
                Anchor();
                break;
            case DirectorWrapMode::None:
                m_time = length;
                Evaluate();
                Stop();
                return;
        }
    }
    Evaluate();
}

}  // namespace Engine
