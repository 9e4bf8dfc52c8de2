/*
 * Plays one video through an engine VideoPlayer on the controller's own game object and hands the
 * player's error, end and seek events on to its callback lists. PlayVideo runs Setup to find or
 * add the player, works out the address, starts playback and launches a coroutine that waits until
 * the player is prepared, dresses the screen's material and raises OnVideoStart. OnDisable stops
 * that wait and lets go of the player, so a later PlayVideo has to go through Setup again.
 */
#include "media/ZorvikVimeoVideoController.h"

#include "media/ZorvikVimeoVideo.h"
#include "media/ZorvikVimeoVideoExtensions.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/video/VideoPlayer.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ZorvikVimeoVideoController, "Zorvik.ZorvikVimeoVideoController",
                          Engine::Field("videoPlayer", &Zorvik::ZorvikVimeoVideoController::videoPlayer),
                          Engine::Field("audioSource", &Zorvik::ZorvikVimeoVideoController::audioSource),
                          Engine::Field("screenObject", &Zorvik::ZorvikVimeoVideoController::screenObject));

namespace Zorvik {

std::optional<float> ZorvikVimeoVideoController::LayoutOf(const std::string& format) {
    if (format == "mono") return kLayoutMono;
    if (format == "top-bottom") return kLayoutOverUnder;
    // Side-by-side has a layout of its own: with the over-under value its
    // halves would be read as upper and lower.
    if (format == "left-right") return kLayoutSideBySide;
    return std::nullopt;
}

// While the player is held the call returns early, so a second PlayVideo does not connect the
// handlers again. A VideoPlayer already on the object is reused as it is; playOnAwake is cleared
// on a newly added one.
void ZorvikVimeoVideoController::Setup() {
    const bool had = static_cast<bool>(videoPlayer);
    if (!had) {
        auto* player = gameObject()->GetComponent<Engine::VideoPlayer>();
        if (!player) {
            player = gameObject()->AddComponent<Engine::VideoPlayer>();
            player->playOnAwake = false;
        }
        videoPlayer = Engine::Ref<Engine::VideoPlayer>(player);
    }
    if (had || !videoPlayer) return;
    // The handlers outlive a controller that is replaced on the same object:
    // each checks that its controller is still the one.
    Engine::Ref<ZorvikVimeoVideoController> self(this);
    videoPlayer->errorReceived.push_back([self](Engine::VideoPlayer* source, const std::string& message) {
        if (self && self->videoPlayer.get() == source) self->VideoPlayerError(message);
    });
    videoPlayer->loopPointReached.push_back([self](Engine::VideoPlayer* source) {
        if (self && self->videoPlayer.get() == source) self->OnLoopPointReached(self.get());
    });
    videoPlayer->seekCompleted.push_back([self](Engine::VideoPlayer* source) {
        if (self && self->videoPlayer.get() == source) self->OnSeekEnded(self.get());
    });
    videoPlayer->isLooping = false;
}

void ZorvikVimeoVideoController::PlayVideo(ZorvikVimeoVideo& video, int resolution) {
    Setup();
    if (!videoPlayer) return;
    is3D = video.is3D;
    stereoFormat = video.stereoFormat;
    // A downloaded copy plays from its own file; a service record from its
    // link for the resolution.
    const bool local = video.name == "LocalFile" && video.files.empty();
    std::string url = local ? video.uri : ZorvikVimeoVideoExtensions::GetVideoFileUrlByResolution(video, resolution);
    // An empty link, which is what a record without files gives, fails this test too, as does an
    // asset path from a record that is not a downloaded copy. The client hears of it through
    // OnVideoError and the player keeps its former source.
    if (!local && !ZorvikVimeoVideo::IsWebLink(url)) {
        // Nothing the service sends opens a file of this device.
        VideoPlayerError("the video's link is not a web link");
        return;
    }
    videoPlayer->source = Engine::VideoSource::Url;
    videoPlayer->url = url;
    videoPlayer->Play();
    // A wait left over from the previous video is stopped first; otherwise both would finish and
    // OnVideoStart would be raised twice.
    if (m_waitForTexture) StopCoroutine(m_waitForTexture);
    m_waitForTexture = StartCoroutine(WaitForRenderTexture());
}

void ZorvikVimeoVideoController::Play() {
    if (videoPlayer) videoPlayer->Play();
}

void ZorvikVimeoVideoController::Pause() {
    if (videoPlayer) videoPlayer->Pause();
}

Engine::Coroutine ZorvikVimeoVideoController::WaitForRenderTexture() {
    // The coroutine keeps its own reference because OnDisable clears the member. The condition
    // also ends when the player is gone, so the wait cannot hang on a destroyed player.
    Engine::Ref<Engine::VideoPlayer> player = videoPlayer;
    auto prepared = Engine::WaitUntil([player] { return !player || player->isPrepared(); });
    co_await prepared;
    // Cleared as soon as the wait is over, so a PlayVideo or OnDisable called from an OnVideoStart
    // handler does not try to stop the coroutine it is running in.
    m_waitForTexture = {};
    if (!player) co_return;
    Engine::Debug::Log("ZorvikVimeoVideoController.WaitForRenderTexture: screen " +
                       (screenObject ? screenObject->name() : std::string("(none)")));
    auto* renderer = screenObject ? screenObject->GetComponent<Engine::MeshRenderer>() : nullptr;
    if (renderer && !renderer->sharedMaterials().empty() && renderer->sharedMaterials()[0]) {
        // The name is read from the shared material, while the changes below go to the renderer's
        // own copy. It is a prefix test, so any ending after "360VideoScreen" counts as a sphere.
        const bool sphere = renderer->sharedMaterials()[0]->name().rfind("360VideoScreen", 0) == 0;
        const auto& own = renderer->materials()[0];
        if (sphere) {
            if (is3D)
                if (const auto layout = LayoutOf(stereoFormat)) own->SetFloat("_Layout", *layout);
        } else {
            own->SetColor("_Colour", Engine::Color(1, 1, 1, 1));
        }
        if (player->targetTexture) own->SetMainTexture(player->targetTexture);
    }
    OnVideoStart(this);
}

void ZorvikVimeoVideoController::VideoPlayerError(const std::string& message) {
    Engine::Debug::LogWarning("VideoPlayerError: " + message);
    OnVideoError(this);
}

void ZorvikVimeoVideoController::OnDisable() {
    // The wait goes first: it holds its own reference to the player and could otherwise still
    // raise OnVideoStart after the controller was disabled.
    if (m_waitForTexture) StopCoroutine(m_waitForTexture);
    m_waitForTexture = {};
    if (videoPlayer) videoPlayer->Stop();
    videoPlayer = {};
    audioSource = {};
}

}  // namespace Zorvik
