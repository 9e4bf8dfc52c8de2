#pragma once
// The media module's provider of flat and 360 video: it instantiates the
// module's video player template inside the loaded experience, lets the
// scene audio duck while a primary screen shows, points the movie feed at
// the experience's theatre, and plays the movie the entered experience's
// parameter "PlayMovie" names on the template's scene video player.

#include "facts/ExperienceLoadEvents.h"
#include "media/MediaProvider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class SceneVideoPlayer;

class VideoProvider : public MediaProvider {
public:
    MediaType SupportedMediaTypes() const override { return kVideoMediaTypes; }
    // While the movie grid or the content info screen is visible.
    bool BlockingSystemMenu() const override;
    void InitPlayer() override;
    void Cleanup() override { CleanupPlayer(); }

    SceneVideoPlayer* Player() const { return m_player.get(); }
    Engine::GameObject* PlayerInstance() const { return m_instance.get(); }

private:
    void CleanupPlayer();
    void OnExperienceParms(const void* sender, ExperienceParms& e);

    Engine::Ref<Engine::GameObject> m_instance;
    Engine::Ref<SceneVideoPlayer> m_player;
    bool m_subscribed = false;
};

}  // namespace Zorvik
