#include "startup/SplashTimeline.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Time.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SplashTimeline, "Zorvik.SplashTimeline",
                          Engine::Field("duration_s", &Zorvik::SplashTimeline::duration_s));

namespace Zorvik {

void SplashTimeline::Play() {
    m_playing = true;
    m_startTime = Engine::Time::time();
}

bool SplashTimeline::isPlaying() const { return m_playing && Engine::Time::time() - m_startTime < duration_s; }

}  // namespace Zorvik
