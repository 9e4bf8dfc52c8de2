#pragma once
// One notification object of the pool: a message label in a box, an optional
// background, and two response bubbles whose labels carry the responses.
// Notifications drives it (stack place, timing, removal); the object fades
// its label in when shown and out before it goes back to the pool.
//
// The template supplies the references; the first child carries the canvas.
// Response bubbles the template leaves unset are cloned from
// m_responseTemplate (the app's bubble template) when the object wakes.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/BaseComponent.h"
#include "foundation/UISFXRecord.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace Engine {
class Canvas;
class Image;
class RectTransform;
class RichTextLabel;
class Template;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class MagicWindowSwitch;

class Notification : public BaseComponent {
public:
    using Responder = std::function<void()>;
    // Duration of a fade, in seconds.
    static constexpr float fadeTimeMs = 0.5f;

    // --- Template ---
    Engine::Ref<Engine::RichTextLabel> text;
    float displayTimeout = 3;
    Engine::Ref<Engine::RectTransform> boxTransform;
    Engine::Ref<Engine::Canvas> canvas;
    Engine::Ref<BubbleNode2> response1;
    Engine::Ref<BubbleNode2> response2;
    Engine::Ref<Engine::RichTextLabel> response1Text;
    Engine::Ref<Engine::RichTextLabel> response2Text;
    Engine::Ref<Engine::Image> background;
    Engine::Ref<Zorvik::MagicWindowSwitch> MagicWindowSwitch;
    Engine::Vector3 monoPosWithUI{0, -190, 0};
    std::shared_ptr<Engine::Template> m_responseTemplate;

    // --- State ---
    std::optional<UISFXRecord> overridesfx;
    bool immediate = false;
    Responder m_response1Func;
    Responder m_response2Func;
    bool m_requiresResponse = false;
    bool m_hasResponded = false;

    bool RequiresResponse() const noexcept { return m_requiresResponse; }
    bool HasResponded() const noexcept { return m_hasResponded; }
    bool AwaitingResponse() const noexcept { return m_requiresResponse && !m_hasResponded; }

    // Which showing this object is in: a new one each time it leaves the pool.
    std::uint64_t showing() const noexcept { return m_showing; }
    void BeginShowing(std::uint64_t showing);
    // Back to rest: no responses, no callbacks, no sound.
    void ResetForPool();

    // The label's text (prefix, a blank, suffix; trimmed).
    std::string GetText() const;
    void SetText(const std::string& prefix, const std::string& suffix);
    void SetResponses(const std::optional<std::string>& text1, const std::optional<std::string>& text2,
                      Responder func1, Responder func2);
    void ShowResponses();
    void ResponseReceived();
    // Hides the label and label background of both response bubbles.
    void HideBubbleLabels();
    void HideResponses();
    void SetHeight(float height);
    void SetAlpha(float alpha);
    float GetAlpha() const;
    void ShowBackground();
    void ShowBackground(const Engine::Color& colour);
    // Starts the fade-out-and-reclaim routine.
    void FadeOutAndDestroy();
    void onShow();
    void onQueueUp();
    void FixMonoPosition();

    // |direction × (point − origin)|: the point's distance from the line for a unit direction.
    static float DistanceToLine(const Engine::Vector3& origin, const Engine::Vector3& direction,
                                const Engine::Vector3& point);

    void Awake() override;
    void Update() override;
    void OnApplicationQuit() override;

private:
    Engine::Coroutine DoFade(float from, float to);
    Engine::Coroutine DoFadeOutAndDestory();
    void StartFade(float from, float to);
    void Chosen(int which);
    BubbleNode2* CloneResponse(const char* name);

    std::uint64_t m_showing = 0;
    Engine::CoroutineHandle m_fade;
    bool m_fading = false;
};

}  // namespace Zorvik
