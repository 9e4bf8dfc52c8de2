/*
 * Creates the video player for the current experience and starts the movie that the experience's
 * parameters name. InitPlayer clears what an earlier call left, makes an instance of the media
 * module's template and adds one parameter handler, which later plays on the player found in that
 * instance. CleanupPlayer undoes both, so the pair can be repeated for each experience.
 */
#include "media/VideoProvider.h"

#include "audio/AudioDipper.h"
#include "facts/ExperienceView.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "media/MediaModule.h"
#include "media/MovieStreams.h"
#include "media/SceneVideoPlayer.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::VideoProvider, "Zorvik.VideoProvider");

namespace Zorvik {

bool VideoProvider::BlockingSystemMenu() const { return MovieStreams::exists() && MovieStreams::instance()->UIActive(); }

void VideoProvider::InitPlayer() {
    CleanupPlayer();
    MediaModule* module = MediaModule::exists() ? MediaModule::instance() : nullptr;
    const std::optional<ExperienceView::Current> experience = ExperienceView::CurrentExperience();
    // Without a template there is no player; the parameters are still
    // listened to, so that a movie asked for is reported rather than lost.
    if (module && module->VideoPlayerTemplate && !m_instance) {
        Engine::GameObject* instance =
            Engine::Instantiate(module->VideoPlayerTemplate, experience ? experience->root : nullptr);
        m_instance = Engine::Ref<Engine::GameObject>(instance);
        if (auto* dipper = instance->GetComponentInChildren<AudioDipper>(true)) {
            // The template's own list is replaced by the current primary screens; empty references
            // are skipped.
            dipper->DuckIfActive.clear();
            for (const auto& s : PrimaryScreens)
                if (s) dipper->DuckIfActive.emplace_back(s->gameObject());
        }
        m_player = Engine::Ref<SceneVideoPlayer>(instance->GetComponentInChildren<SceneVideoPlayer>(true));
        if (MovieStreams::exists() && experience)
            MovieStreams::instance()->SetSelectedTheatre(experience->movieTheatreName);
    }
    // Kept apart from m_instance, since the handler is added even when no instance was made.
    if (!m_subscribed) {
        EventHandlers::Add(MakeHandler(this, &VideoProvider::OnExperienceParms));
        m_subscribed = true;
    }
}

void VideoProvider::CleanupPlayer() {
    if (!m_instance && !m_subscribed) return;
    // Destroy needs the pointer, so it comes before the references are reset.
    if (m_instance) Engine::Object::Destroy(m_instance.get());
    m_instance.reset();
    m_player.reset();
    // Built from the same object and method as in InitPlayer, so that it names the handler added
    // there.
    if (m_subscribed) EventHandlers::Remove(MakeHandler(this, &VideoProvider::OnExperienceParms));
    m_subscribed = false;
}

void VideoProvider::OnExperienceParms(const void*, ExperienceParms& e) {
    if (e.m_experienceParams.empty()) return;
    const auto it = e.m_experienceParams.find(ExperienceParms::PlayMovie);
    // An experience without this parameter is normal and passes without a log line.
    if (it == e.m_experienceParams.end()) return;
    if (SceneVideoPlayer* player = m_player.get()) {
        player->PlayMovie(it->second, SceneVideoPlayer::ControlStyle::None);
    } else {
        Engine::Debug::LogError("VideoProvider: no video player to play \"" + it->second + "\"");
    }
}

}  // namespace Zorvik
