/*
 * Waits on the session host, asks the movie feed for its featured URL and plays it on the shared
 * player, then logs when playback stops or completes. OnDestroy takes back the listener that
 * AutoPlay adds.
 */
#include "media/PlayFeaturedMovie.h"

#include "media/MovieStreams.h"
#include "net/sessions/ExperienceSession.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::PlayFeaturedMovie, "Zorvik.PlayFeaturedMovie",
                          Engine::Field("videoPlayer", &Zorvik::PlayFeaturedMovie::videoPlayer));

namespace Zorvik {

void PlayFeaturedMovie::Start() {
    if (ExperienceSession::GetIsHost() && videoPlayer) StartCoroutine(AutoPlay());
}

void PlayFeaturedMovie::OnDestroy() {
    // The listener captures a plain this, so it has to leave the player before this object goes.
    if (SceneVideoPlayer* player = videoPlayer.get()) player->RemoveEventListener(this);
}

Engine::Coroutine PlayFeaturedMovie::AutoPlay() {
    co_await Engine::WaitForSeconds(kStartDelay_s);
    // Read after the wait, because the player may go away during it.
    SceneVideoPlayer* player = videoPlayer.get();
    if (!player) co_return;
    const std::optional<std::string> url =
        MovieStreams::exists() ? MovieStreams::instance()->GetFeaturedMovieUrl() : std::nullopt;
    // A feed read from the local copy has no featured entry: nothing to start.
    if (url && !url->empty()) {
        player->SetEnabled(true);
        player->PlayMovie(*url, SceneVideoPlayer::ControlStyle::None);
        // Removing first leaves one registration for this owner, so an end is logged once.
        player->RemoveEventListener(this);
        player->AddEventListener(this, [this](SceneVideoPlayer::EventType type) { OnPlayerEvent(type); });
    }
    co_await Engine::NextFrame();
}

void PlayFeaturedMovie::OnPlayerEvent(SceneVideoPlayer::EventType type) {
    if (type == SceneVideoPlayer::EventType::Stop || type == SceneVideoPlayer::EventType::Completed)
        Engine::Debug::Log("PlayFeaturedMovie - OnPlayerEvent - movie playback has ended ");
}

}  // namespace Zorvik
