#include "audio/ZorvikMixer.h"

#include "platform/engine/ComponentRegistry.h"
#include "xr/fade/ScreenFade.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ZorvikMixer, "Zorvik.ZorvikMixer",
                          Engine::Field("m_headSlooshfadeRate", &Zorvik::ZorvikMixer::m_headSlooshfadeRate));

namespace Zorvik {

void ZorvikMixer::Wake() {
    Singleton<ZorvikMixer>::Wake();
    if (instance() != this) return;  // a second mixer stays unregistered
    ScreenFade::SetMixerFadeLevelSink(this, [](float db) { sfxFadeDB = db; });
}

void ZorvikMixer::Teardown() {
    Singleton<ZorvikMixer>::Teardown();
    ScreenFade::RemoveMixerFadeLevelSink(this);
}

}  // namespace Zorvik
