#pragma once
// The service client's fallback controller ("Zorvik.ZorvikVimeoVideoController"):
// decodes the current video with the engine's own video player instead of
// the stream plug-in. The client adds it to its own object when it sets up
// (ZorvikVimeoPlayerMod::SetupVideoController) and removes it when it
// clears for the next movie.
//
// It reports the end of a video, the end of a seek and decoder errors, and
// once the player has its first frame it gives the screen its picture: a
// 360 screen ("360VideoScreen…" material) gets the stereo layout of a 3D
// video in "_Layout" (mono 0, side-by-side 1, over-under 2), any other
// screen is left untinted ("_Colour" white). Both go to the screen
// renderer's own copy of its material, so other users of that material keep
// theirs.
//
// The engine's video player decodes local files only: a link of the
// service given to it ends in its error event, which reaches the client as
// a video error. Streams play through the plug-in.
#include <optional>
#include <string>

#include "foundation/BaseComponent.h"
#include "media/ZorvikVimeoPlayerMod.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

namespace Engine {
class AudioSource;
class GameObject;
class VideoPlayer;
}  // namespace Engine

namespace Zorvik {

class ZorvikVimeoVideo;

class ZorvikVimeoVideoController : public BaseComponent {
public:
    // The "_Layout" values of the 360 screen's material.
    static constexpr float kLayoutMono = 0;
    static constexpr float kLayoutSideBySide = 1;
    static constexpr float kLayoutOverUnder = 2;

    CallbackList<ZorvikVimeoVideoController*> OnLoopPointReached;
    CallbackList<ZorvikVimeoVideoController*> OnSeekEnded;
    CallbackList<ZorvikVimeoVideoController*> OnVideoError;
    // Raised once the screen has the first frame of a video played here.
    CallbackList<ZorvikVimeoVideoController*> OnVideoStart;

    Engine::Ref<ZorvikVimeoPlayerMod> settings;
    Engine::Ref<Engine::VideoPlayer> videoPlayer;
    Engine::Ref<Engine::AudioSource> audioSource;
    Engine::Ref<Engine::GameObject> screenObject;
    bool is3D = false;
    std::string stereoFormat;

    void Setup();
    void PlayVideo(ZorvikVimeoVideo& video, int resolution);
    void Play();
    void Pause();

    // The "_Layout" value for a 3D video's stereo format; none for another.
    static std::optional<float> LayoutOf(const std::string& stereoFormat);

    void OnDisable() override;

private:
    Engine::Coroutine WaitForRenderTexture();
    void VideoPlayerError(const std::string& message);

    Engine::CoroutineHandle m_waitForTexture;
};

}  // namespace Zorvik
