#pragma once
// The bubbles a user can find by the label they show: every visible bubble
// that some graphic of a read-back draws, once, in draw order, with its
// label. A label that shows only on focus still counts (the user looks at
// the bubble to read it); a bubble without a label, or one on its way out
// (graph state Destroy), is not listed. What is read back is the caller's
// choice: what the screen shows through its cameras (OnScreen), or the
// root canvases of the runtime one by one.
//
//   for (const auto& [label, bubble] : LabelledBubbles::OnScreen())
//       if (label == "Magic Window") bubble->OnSelect(SupportedControls::ScreenTouch);

#include <string>
#include <utility>
#include <vector>

namespace Engine {
class Camera;
class GameObject;
struct Rect;
class UiReadBack;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;

class LabelledBubbles {
public:
    using List = std::vector<std::pair<std::string, BubbleNode2*>>;

    // Of these read-backs, in their order; a bubble drawn by several
    // graphics (or in several read-backs) is listed at its first.
    static List Of(const std::vector<Engine::UiReadBack>& backs);
    // Of what the screen shows now (Engine::UiReadBack::OfScreen).
    static List OnScreen();

    // A fingertip's aim on the screen: a bubble drawn narrower or lower than
    // this (a pane seen edge-on, a bubble still growing in) is seen, not yet
    // pressed.
    static constexpr float kPressable_mm = 2.5f;
    // kPressable_mm in pixels at the screen's dpi (the baseline 160 dpi when
    // the device gives none).
    static float PressableSize_px();
    // The bubble's own round (the graphic of its Bubble2, what a finger or a
    // gaze aims at) draws visible in the read-back, wholly inside the
    // screen's pixels and at least PressableSize_px wide and high: where a
    // user presses it. A pane seen edge-on or crossing the camera draws it
    // thin or wider than the screen.
    static bool Pressable(const Engine::UiReadBack& back, const BubbleNode2* bubble);

    // A gaze's or a pointer ray's aim on a headset, as an angle of the eye's
    // view: a bubble drawn narrower or lower than this is seen, not yet
    // selected (head gaze and a hand ray wobble by about that much).
    static constexpr float kPointable_deg = 1.0f;
    // kPointable_deg in the eye camera's pixels at the centre of its view
    // (by its projection's vertical scale and its pixel height).
    static float PointableSize_px(const Engine::Camera& eye);
    // As Pressable, for a headset's eye: the round draws visible in `back`
    // (what that eye sees: UiReadBack::OfCamera(&eye)), wholly inside the
    // eye camera's pixels and at least PointableSize_px wide and high; a
    // gaze or a ray then aims at its centre.
    static bool Pointable(const Engine::UiReadBack& back, const BubbleNode2* bubble, const Engine::Camera& eye);

    // Some visible graphic of `drawn` (a round, an icon) draws in `back`
    // wholly inside `bounds` and at least `least` pixels wide and high: the
    // test both checks above make of a bubble's round.
    static bool DrawnWithin(const Engine::UiReadBack& back, const Engine::GameObject* drawn, const Engine::Rect& bounds,
                            float least);
};

}  // namespace Zorvik
