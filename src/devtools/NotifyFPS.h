#pragma once
// A developer's frame-rate readout: every 10 s of the time since the current
// scene was loaded, a notification of the frames per second over those
// seconds ("59.8 FPS"). The first check only starts the measurement.

#include <cstdint>

#include "foundation/BaseComponent.h"

namespace Zorvik {

class NotifyFPS : public BaseComponent {
public:
    static constexpr float INTERVAL_SECS = 10.0f;

    float nextNotify = 0;
    float lastNotify = 0;
    std::int64_t lastFrames = 0;

    // Seconds (scaled) since the current scene was loaded.
    float TimeSinceLevelLoad() const;
    // "59.8 FPS".
    static std::string RateText(double framesPerSecond);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    double m_levelLoadTime = 0;
    int m_sceneLoaded = 0;
};

}  // namespace Zorvik
