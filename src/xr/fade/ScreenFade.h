#pragma once
// The full-view fade and the shutter, one per run (on the head).
//
// Every user owns a fade layer (Fader) and fades it out (covered) or in
// (clear); the screen fade combines the stack into one colour and alpha and
// draws a full-view quad after each camera that carries the post-render
// hook. The layers' audio alpha becomes the mixer's fade level in decibels.
// The shutter closes two black bands from the top and bottom edges. While the
// view is covered, or the shutter is not fully open, interaction input is off.
//
// The mixer and the input handler sit in a higher layer: each installs its
// side here when it wakes and removes it when it goes (SetMixerFadeLevelSink,
// SetInputHandler). Without a mixer nothing gets the fade level; without an
// input handler the fade leaves input alone. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/Singleton.h"
#include "platform/engine/Coroutine.h"
#include "platform/math/Color.h"
#include "xr/fade/FadeParams.h"
#include "xr/fade/Fader.h"

namespace Engine {
class Camera;
class Material;
class Runtime;
}  // namespace Engine

namespace Zorvik {

class ScreenFade : public Singleton<ScreenFade> {
public:
    enum class ShutterState : int { Opening = 0, Opened = 1, Closing = 2, Closed = 3 };

    // What the higher layers install (per runtime).
    struct Sinks {
        explicit Sinks(Engine::Runtime&) {}
        // The mixer's fade level, in decibels.
        std::function<void(float)> mixerFadeLevel;
        const void* mixerOwner = nullptr;
        // The input handler's disableAllInput / enableAllInput.
        std::function<void()> disableAllInput;
        std::function<void()> enableAllInput;
        const void* inputOwner = nullptr;
    };
    // Installed by the mixer when it wakes; Remove... takes it away only when
    // `owner` installed the current one.
    static void SetMixerFadeLevelSink(const void* owner, std::function<void(float)> sink);
    static void RemoveMixerFadeLevelSink(const void* owner);
    // Installed by the input handler when it wakes.
    static void SetInputHandler(const void* owner, std::function<void()> disableAllInput,
                                std::function<void()> enableAllInput);
    static void RemoveInputHandler(const void* owner);

    // Tasks of the caller: FadeOut adds the fader and tweens it to 1 (a
    // fresh FadeParams when none is given); FadeIn tweens it to 0 and then
    // takes it off the stack. A null fader does nothing.
    static Engine::Coroutine FadeOut(std::shared_ptr<Fader> fader, std::optional<FadeParams> params = std::nullopt);
    static Engine::Coroutine FadeIn(std::shared_ptr<Fader> fader, std::optional<FadeParams> params = std::nullopt);
    // Appends the fader to the stack of the screen fade and returns it; one
    // already there logs "Double fade add!" and is appended once more.
    static std::shared_ptr<Fader> Add(std::shared_ptr<Fader> fader);
    // Takes away the fader's first occurrence (nothing when absent).
    static void Remove(const std::shared_ptr<Fader>& fader);

    // The combined values of the last draw.
    float GetCurrentAlpha() const { return m_current_alpha; }
    float GetCurrentAudioAlpha() const { return m_current_audio_alpha; }
    Engine::Color GetCurrentColor() const { return m_current_color; }
    bool isFading() const { return m_current_alpha > 0; }

    bool ShutterIsOpen() const { return m_shutter_state == ShutterState::Opened; }
    bool ShutterIsClosed() const { return m_shutter_state == ShutterState::Closed; }
    bool ShutterIsClosing() const { return m_shutter_state == ShutterState::Closing; }
    ShutterState shutterState() const { return m_shutter_state; }
    // Speed in percent of the full travel per second (100: one second).
    void OpenShutter(float speed);
    void CloseShutter(float speed);

    // After a camera with the post-render hook renders: the shutter bands
    // (when enabled), then the combined fade.
    void OnPostRender(Engine::Camera* camera);
    // Recomputes the combined colour, alpha and audio alpha from the stack.
    void CombineFaders();

    void Update() override;
    void OnApplicationQuit() override;

    const std::vector<std::shared_ptr<Fader>>& stack() const noexcept { return faders; }
    const std::shared_ptr<Engine::Material>& FadeMaterial() const noexcept { return fadeMaterial; }
    const std::shared_ptr<Engine::Material>& ShutterMaterial() const noexcept { return shutterMaterial; }

    std::vector<std::shared_ptr<Fader>> faders;
    std::shared_ptr<Engine::Material> fadeMaterial;
    std::shared_ptr<Engine::Material> shutterMaterial;
    float m_shutter_current = 0;
    float m_shutter_target = 0;
    float m_shutter_speed = 100;
    ShutterState m_shutter_state = ShutterState::Opened;
    float m_current_alpha = 0;
    Engine::Color m_current_color{0, 0, 0, 0};
    float m_current_audio_alpha = 0;
    // The fade wants input off. Starts true: the first clear frame logs the
    // release.
    bool m_suppressingInput = true;
    bool ShutterEnabled = false;
    float shutterAmount = 0;

protected:
    void Wake() override;
    void Teardown() override;

private:
    static Sinks& SinksOf();

    // This fade's own disableAllInput not yet given back: only that is ever
    // released, so a count another holder took stays.
    bool m_holdingInput = false;
};

}  // namespace Zorvik
