/*
 * Plays its container once, on the first Update that finds playedIt false.
 */
#include "audio/PlayOneTimeStartUp.h"

#include "audio/KX_Audio_Container.h"
#include "foundation/DelayStartExt.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::PlayOneTimeStartUp, "Zorvik.PlayOneTimeStartUp",
                          Engine::Field("KXAC", &Zorvik::PlayOneTimeStartUp::KXAC),
                          Engine::Field("playedIt", &Zorvik::PlayOneTimeStartUp::playedIt));

namespace Zorvik {

void PlayOneTimeStartUp::Awake() { DelayStartExt::DelayStartForSceneLoad(this); }

void PlayOneTimeStartUp::Update() {
    if (playedIt) return;
    // Set before the container is checked, so an update without one uses up the single play too.
    // As a registered field, playedIt can also be true from the start, and then nothing plays.
    playedIt = true;
    if (KXAC) KXAC->PlayIt();
}

}  // namespace Zorvik
