#include "media/SceneVideoPlayer.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SceneVideoPlayer, "Zorvik.SceneVideoPlayer",
                          Engine::Field("hostMovieName", &Zorvik::SceneVideoPlayer::hostMovieName));

namespace Zorvik {

void SceneVideoPlayer::StopMovie() {
    hostMovieName.clear();
    hostPaused = false;
    hostLag_s = 0;
    SetEnabled(false);
}

}  // namespace Zorvik
