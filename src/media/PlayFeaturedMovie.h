#pragma once
// Placed in a scene to start the movie feed's featured movie on the scene's
// shared player when the scene starts, so that everyone in the session sees
// it: on the session host only, 2 s after its start. Guests follow through
// the player's synchronisation. Without a featured entry nothing plays.

#include "foundation/BaseComponent.h"
#include "media/SceneVideoPlayer.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class PlayFeaturedMovie : public BaseComponent {
public:
    static constexpr double kStartDelay_s = 2.0;

    // --- scene data ---
    Engine::Ref<SceneVideoPlayer> videoPlayer;

    void Start() override;
    void OnDestroy() override;
    void OnPlayerEvent(SceneVideoPlayer::EventType type);

private:
    Engine::Coroutine AutoPlay();
};

}  // namespace Zorvik
