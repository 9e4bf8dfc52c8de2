/*
 * Shows the average frame rate as a notification at fixed intervals of scene time. A scene-loaded
 * callback keeps m_levelLoadTime current, and Update measures frames and seconds between two of
 * its checks.
 */
#include "devtools/NotifyFPS.h"

#include <cstdio>
#include <string>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "ui/panes/Notifications.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::NotifyFPS, "Zorvik.NotifyFPS");

namespace Zorvik {

void NotifyFPS::Awake() {
    m_levelLoadTime = Engine::Time::time();
    m_sceneLoaded = Engine::SceneManager::AddSceneLoaded([this](Engine::Scene, Engine::LoadSceneMode mode) {
        // An additive load leaves the current scene in place, so only a single-mode load restarts
        // the clock.
        if (mode == Engine::LoadSceneMode::Single) m_levelLoadTime = Engine::Time::time();
    });
}

void NotifyFPS::OnDestroy() {
    // The callback holds `this` and must be gone before the component is.
    if (m_sceneLoaded) Engine::SceneManager::RemoveSceneLoaded(m_sceneLoaded);
    m_sceneLoaded = 0;
}

float NotifyFPS::TimeSinceLevelLoad() const { return static_cast<float>(Engine::Time::time() - m_levelLoadTime); }

std::string NotifyFPS::RateText(double framesPerSecond) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f FPS", framesPerSecond);
    return text;
}

void NotifyFPS::Update() {
    const float t = TimeSinceLevelLoad();
    if (!(t > nextNotify)) return;
    const std::int64_t frames = Engine::Time::frameCount();
    // nextNotify is 0 only before the first check, which has no earlier values to subtract. Later,
    // 598 frames in 10 s give "59.8 FPS".
    if (nextNotify > 0 && Notifications::exists())
        Notifications::instance()->Show(RateText(static_cast<double>(frames - lastFrames) / (t - lastNotify)));
    lastNotify = t;
    lastFrames = frames;
    nextNotify = t + INTERVAL_SECS;
}

}  // namespace Zorvik
