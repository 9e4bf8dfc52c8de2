// The decorations of a bubble (title, label, icons, badge, pip, alpha), its
// speech link and the phone view's hover label fade. Every part comes from
// the bubble's template and may be missing.

#include <algorithm>
#include <cmath>

#include "foundation/SceneObjectExt.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextLabel.h"
#include "ui/bubbles/Bubble2.h"
#include "ui/bubbles/BubbleLabel.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/input/InputHandler.h"
#include "ui/panes/ProgressBar.h"
#include "ui/panes/UIPaneAnimator.h"

// Sets what a bubble shows besides its shape: each setter writes into one template part and
// switches that part on or off, doing nothing or logging when the part is absent. The label has
// the most state: its text, removedLabel and labelAlwaysVisible together decide what SetLabelAlpha
// really applies, and both the focus code and the hover fade go through that method. The title
// keeps a captured baseline size, from which later scaling is worked out. The field table at the
// top gives the members their string keys.
ZORVIK_REGISTER_COMPONENT(Zorvik::BubbleNode2, "Zorvik.BubbleNode2");

namespace Zorvik {

namespace {
// The template's label text before anything is set on it.
constexpr const char* kLabelPlaceholder = "THE LABEL";
// A full hover fade of the label takes this long.
constexpr float kLabelFade_s = 0.2f;

// Accepts null, so callers can pass a part the template lacks without testing it first. Only the
// component is switched; its game object stays active.
void Show(Engine::Behaviour* part, bool shown) {
    if (part) part->SetEnabled(shown);
}
}  // namespace

// Ties string keys to members. What is left out is live state and callbacks: graphState,
// selectionState, the transition start and end values, action, OnFocus and the tick functions
// cannot be reached through this table and have to be set in code.
void BubbleNode2::RegisterFields(Engine::ComponentFields<BubbleNode2>& f) {
    f.Add("childOverlap", &BubbleNode2::childOverlap);
    f.Add("wartOverlap", &BubbleNode2::wartOverlap);
    f.Add("wartRadius", &BubbleNode2::wartRadius);
    f.Add("ui", &BubbleNode2::ui);
    f.Add("bubbleType", &BubbleNode2::bubbleType);
    f.Add("canReorder", &BubbleNode2::canReorder);
    f.Add("canReorderParent", &BubbleNode2::canReorderParent);
    f.Add("childRadius", &BubbleNode2::childRadius);
    f.Add("childIndex", &BubbleNode2::childIndex);
    f.Add("size", &BubbleNode2::size);
    f.Add("scale", &BubbleNode2::scale);
    f.Add("ParentLabelPos", &BubbleNode2::ParentLabelPos);
    f.Add("ChildLabelPos", &BubbleNode2::ChildLabelPos);
    f.Add("isGridComponent", &BubbleNode2::isGridComponent);
    f.Add("continuous", &BubbleNode2::continuous);
    f.Add("m_controllingAnimator", &BubbleNode2::m_controllingAnimator);
    f.Add("selectable", &BubbleNode2::selectable);
    f.Add("initialState", &BubbleNode2::initialState);
    f.Add("fastSelect", &BubbleNode2::fastSelect);
    f.Add("pulseType", &BubbleNode2::pulseType);
    f.Add("pulseTime", &BubbleNode2::pulseTime);
    f.Add("pulseScale", &BubbleNode2::pulseScale);
    f.Add("parent", &BubbleNode2::parent);
    f.Add("angleToParent", &BubbleNode2::angleToParent);
    f.Add("children", &BubbleNode2::children);
    f.Add("warts", &BubbleNode2::warts);
    f.Add("bubblelabel", &BubbleNode2::bubblelabel);
    f.Add("bubble", &BubbleNode2::bubble);
    f.Add("scaler", &BubbleNode2::scaler);
    f.Add("iconBG", &BubbleNode2::iconBG);
    f.Add("icon", &BubbleNode2::icon);
    f.Add("m_title", &BubbleNode2::m_title);
    f.Add("labelBG", &BubbleNode2::labelBG);
    f.Add("m_label", &BubbleNode2::m_label);
    f.Add("labelIcon", &BubbleNode2::labelIcon);
    f.Add("badge", &BubbleNode2::badge);
    f.Add("pip", &BubbleNode2::pip);
    f.Add("pipLabel", &BubbleNode2::pipLabel);
    f.Add("progress", &BubbleNode2::progress);
    f.Add("canvasGroup", &BubbleNode2::canvasGroup);
    // The key differs from the member name here, so renaming a member does not call for renaming
    // its key.
    f.Add("populated", &BubbleNode2::m_populated);
    f.Add("removedLabel", &BubbleNode2::removedLabel);
    f.Add("selectedZShift", &BubbleNode2::selectedZShift);
    f.Add("selectedGrowFactor", &BubbleNode2::selectedGrowFactor);
    f.Add("skipFocussing", &BubbleNode2::skipFocussing);
    f.Add("titleFontSize", &BubbleNode2::titleFontSize);
    f.Add("titleFontScale", &BubbleNode2::titleFontScale);
    f.Add("isolatedPosition", &BubbleNode2::isolatedPosition);
    f.Add("isolatedSize", &BubbleNode2::isolatedSize);
    f.Add("labelAlwaysVisible", &BubbleNode2::labelAlwaysVisible);
    f.Add("skipHighlight", &BubbleNode2::skipHighlight);
    f.Add("magicWindowOverlap", &BubbleNode2::magicWindowOverlap);
    f.Add("labelSet", &BubbleNode2::labelSet);
    f.Add("shouldUseSpeech", &BubbleNode2::shouldUseSpeech);
    f.Add("DebugMe", &BubbleNode2::DebugMe);
    f.Add("AnalyticsNameOverride", &BubbleNode2::AnalyticsNameOverride);
    f.Add("OverridePosition", &BubbleNode2::OverridePosition);
    f.Add("transitionStartTimeMin", &BubbleNode2::transitionStartTimeMin);
    f.Add("transitionStartTimeMax", &BubbleNode2::transitionStartTimeMax);
    f.Add("transitionEndTimeMin", &BubbleNode2::transitionEndTimeMin);
    f.Add("transitionEndTimeMax", &BubbleNode2::transitionEndTimeMax);
    f.Add("m_pulse_type", &BubbleNode2::m_pulse_type);
    f.Add("m_tick_pulse_time", &BubbleNode2::m_tick_pulse_time);
    f.Add("m_tick_pulse_scale", &BubbleNode2::m_tick_pulse_scale);
    f.Add("m_tick_rate", &BubbleNode2::m_tick_rate);
    f.Add("m_fast_rate_delay", &BubbleNode2::m_fast_rate_delay);
    f.Add("m_fast_rate_multiplier", &BubbleNode2::m_fast_rate_multiplier);
}

// ---- title ----

void BubbleNode2::CaptureTitle() {
    if (!m_title) return;
    // Current and initial values start out equal. ApplyTitleScale overwrites the live font size
    // and scale, so capturing while its factor is not 1 would take the adjusted values as the new
    // baseline. Only the x scale is read; the title is taken to be scaled evenly.
    titleFontSize = initialTitleFontSize = m_title->fontSize;
    titleFontScale = initialTitleFontScale = m_title->transform()->localScale().x;
}

// Divides the transform scale by f and multiplies the font size by it, so the two cancel. With
// size 20, scale 1 and f 1.3 the title gets font size 26 at scale 0.77. The size is cut to a whole
// number: 15 at f 1.3 gives 19, not 19.5. f divides, so it must not be zero.
void BubbleNode2::ApplyTitleScale(float f) {
    if (!m_title) return;
    m_title->transform()->SetLocalScale(Engine::Vector3(titleFontScale / f, titleFontScale / f, 1.0f));
    // Drawn at a font size that follows the bubble, at the same on-screen scale.
    m_title->fontSize = std::trunc(f * titleFontSize);
}

Engine::RichTextLabel* BubbleNode2::title() const { return m_title.get(); }
Engine::RichTextLabel* BubbleNode2::label() const { return m_label.get(); }

void BubbleNode2::SetTitleText(const std::string& text) {
    if (!m_title) {
        Engine::Debug::LogWarning("Someone deleted the title...");
        return;
    }
    // Setting a text also switches on a title that was disabled, even when the text is empty.
    Show(m_title.get(), true);
    m_title->SetText(text);
}

void BubbleNode2::SetTitleText(const std::string& text, const Engine::Color& colour) {
    // This overload needs its own check: the call below would return quietly after its warning,
    // and the colour line would then dereference a missing title.
    if (!m_title) {
        Engine::Debug::LogWarning("Someone deleted the title...");
        return;
    }
    SetTitleText(text);
    m_title->color = colour;
}

// Works from the captured initial values, so repeated calls replace each other instead of
// compounding. Nothing changes on screen until ApplyTitleScale next runs.
void BubbleNode2::SetTitleFontScale(float fontScale) {
    titleFontSize = initialTitleFontSize * fontScale;
    titleFontScale = initialTitleFontScale * fontScale;
}

// ---- label ----

void BubbleNode2::EmptyPlaceholderLabel() {
    // Only an exact match is cleared, so a text already set on the label survives. Once empty, the
    // label is kept hidden by SetLabelAlpha.
    if (m_label && m_label->text == kLabelPlaceholder) m_label->SetText("");
}

void BubbleNode2::SetLabelText(const std::string& text, bool usesSpeech) {
    if (!m_label) return;
    // Lifts an earlier removal first; otherwise SetLabelAlpha would go on ignoring this label.
    removedLabel = false;
    // A parent's label is left alone by HoverLabelFade, so it is switched on here at once. In
    // other states the label appears when SetLabelAlpha is given a value above zero.
    if (graphState.value() == GraphState::Parent) {
        Show(m_label.get(), true);
        Show(labelBG.get(), true);
    }
    m_label->SetText(text);
    if (text.empty())
        RemoveLabelText();
    else if (usesSpeech)
        AddSpeech();
}

// Hides the label and its background and sets removedLabel, which makes SetLabelAlpha return
// early, so no fade can bring them back. SetLabelText ends that state.
void BubbleNode2::RemoveLabelText() {
    if (!m_label || removedLabel) return;
    Show(m_label.get(), false);
    Show(labelBG.get(), false);
    removedLabel = true;
}

std::string BubbleNode2::GetLabelText() const { return m_label ? m_label->text : std::string(); }

void BubbleNode2::SetLabelAlpha(float alpha) {
    if (removedLabel || !m_label) return;
    // An empty text wins over everything and gives 0; next, labelAlwaysVisible forces 1; otherwise
    // the requested alpha counts. So a caller asking for 0, as LoseFocus does, leaves an always
    // visible label fully shown.
    const float effective = m_label->text.empty() ? 0.0f : (labelAlwaysVisible ? 1.0f : alpha);
    const bool shown = effective > 0;
    Show(m_label.get(), shown);
    Show(labelBG.get(), shown);
    m_label->color.a = effective;
    if (labelBG) labelBG->color.a = effective;
}

float BubbleNode2::GetLabelAlpha() const { return m_label ? m_label->color.a : 0.0f; }

void BubbleNode2::SetLabelAlwaysVisible(bool alwaysVisible) {
    // Switching off what is already off must do nothing, or it would blank a label that is being
    // shown by focus or hover.
    if (!alwaysVisible && !labelAlwaysVisible) return;
    // The flag has to change before the alpha is applied: with the old value still true, a request
    // for 0 would be turned into 1.
    labelAlwaysVisible = alwaysVisible;
    SetLabelAlpha(alwaysVisible ? 1.0f : 0.0f);
}

void BubbleNode2::SetLabelIcon(const std::shared_ptr<Engine::Sprite>& sprite) {
    if (!labelIcon) return;
    labelIcon->sprite = sprite;
    Show(labelIcon.get(), true);
}

void BubbleNode2::DisableLabelIcon() { Show(labelIcon.get(), false); }

// Gives null when the bubble has no label background. The copy is requested under the original's
// own parent.
Engine::GameObject* BubbleNode2::CloneLabelBG() {
    if (!labelBG) return nullptr;
    Engine::GameObject* source = labelBG->gameObject();
    return SceneObjectExt::CloneTemplate(source, source->transform()->parent(), "ClonedLabelBG", false);
}

// ---- icons, badge, pip ----

void BubbleNode2::SetIcon(const std::shared_ptr<Engine::Sprite>& sprite) {
    // The error messages below use the object's name, so a bubble without an object leaves here.
    if (!gameObject()) return;
    if (!bubble)
        Engine::Debug::LogError("Null bubble on " + gameObject()->name());
    else
        bubble->SetCutout(sprite != nullptr);
    if (!icon) {
        Engine::Debug::LogError("Null icon on" + gameObject()->name());
        return;
    }
    Show(icon.get(), sprite != nullptr);
    icon->sprite = sprite;
}

// Differs from SetIcon with a null sprite: the cutout is turned on, not off, and the icon keeps
// its sprite while disabled.
void BubbleNode2::RemoveIcon() {
    if (bubble) bubble->SetCutout(true);
    Show(icon.get(), false);
}

// Tints whatever sprite the background already has; the sprite overload goes the other way and
// resets the colour to white, so an earlier tint does not carry over.
void BubbleNode2::SetIconBG(const Engine::Color& colour) {
    if (bubble) bubble->SetCutout(true);
    if (!iconBG) return;
    Show(iconBG.get(), true);
    iconBG->color = colour;
}

void BubbleNode2::SetIconBG(const std::shared_ptr<Engine::Sprite>& sprite) {
    if (bubble) bubble->SetCutout(true);
    if (!iconBG) return;
    Show(iconBG.get(), true);
    iconBG->sprite = sprite;
    iconBG->color = Engine::Color::white;
}

void BubbleNode2::SetIconBGCorners(const Engine::Vector2& inset) {
    if (!iconBG) return;
    Engine::RectTransform* rect = iconBG->rectTransform();
    if (!rect) return;
    // Mirrored offsets move both corners inwards by the same amount: an inset of (6, 6) sets the
    // minimum to (6, 6) and the maximum to (-6, -6).
    rect->SetOffsetMin(inset);
    rect->SetOffsetMax(inset * -1.0f);
}

void BubbleNode2::SetBadge(const std::shared_ptr<Engine::Sprite>& sprite) {
    if (!badge) return;
    if (!sprite) {
        Show(badge.get(), false);
        return;
    }
    badge->sprite = sprite;
    // Every new badge sprite resets the colour, so SetBadgeColor has to be called after SetBadge
    // to have an effect.
    badge->color = Engine::Color::white;
    Show(badge.get(), true);
}

void BubbleNode2::SetBadgeColor(const Engine::Color& colour) {
    if (badge) badge->color = colour;
}

// Without a pip label the coloured dot is still shown, just with no text. ClearPip only hides the
// pip; its colour and text stay until the next call.
void BubbleNode2::SetPip(const Engine::Color& colour, const std::string& text) {
    if (!pip) return;
    if (pipLabel) pipLabel->SetText(text);
    pip->color = colour;
    Show(pip.get(), true);
}

void BubbleNode2::ClearPip() { Show(pip.get(), false); }

void BubbleNode2::SetCutout(bool cutout) {
    if (bubble) bubble->SetCutout(cutout);
}

void BubbleNode2::AllowSpriteOverride(bool allow) {
    if (bubble) bubble->AllowSpriteOverride(allow);
}

void BubbleNode2::SetAlpha(float alpha) {
    if (canvasGroup) canvasGroup->alpha = alpha;
}

// ---- speech ----

// Speech-to-text is never switched on in this build and the speech service
// hands out no link, so a bubble holds no speech link to initialise, disable
// or re-bind.
void BubbleNode2::AddSpeech() {}

void BubbleNode2::RemoveSpeech() {}

void BubbleNode2::SetAnimator(UIPaneAnimator* animator) {
    m_controllingAnimator = Engine::Ref<UIPaneAnimator>(animator);
}

// Reaches the children present at the time of the call, not this bubble, its warts or children
// added later.
void BubbleNode2::SetChildrenAnimator(UIPaneAnimator* animator) {
    for (const auto& child : children)
        if (child) child->SetAnimator(animator);
}

// ---- phone view ----

void BubbleNode2::HoverLabelFade() {
    // A parent, a bubble on its way to becoming one, and an always visible label are not subject
    // to hover, so their alpha must not be touched here.
    if (graphState.value() == GraphState::Parent || transitionToState == GraphState::Parent || labelAlwaysVisible)
        return;
    const BubbleNode2* hovered = InputHandler::exists() ? InputHandler::instance()->HoverBubble() : nullptr;
    // The share of a full fade that fits in this frame: a frame of 0.05 s gives 0.25, so four such
    // frames complete it.
    const float step = static_cast<float>(Engine::Time::deltaTime()) / kLabelFade_s;
    if (hovered == this) {
        // m_hover_over makes OnFocus fire once per hover instead of on each frame the pointer
        // stays.
        if (!m_hover_over) {
            m_hover_over = true;
            if (OnFocus) OnFocus();
        }
        SetLabelAlpha(std::min(1.0f, GetLabelAlpha() + step));
        return;
    }
    m_hover_over = false;
    const float alpha = GetLabelAlpha();
    if (alpha > 0) SetLabelAlpha(std::max(0.0f, alpha - step));
}

}  // namespace Zorvik
