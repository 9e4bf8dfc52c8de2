// The edit screen's colour bubbles: one per colour the active option's
// present item and pattern can take, each opening the colour wheel on that
// colour; the wheel takes over save and back while it is open.

#include <bit>

#include "avatar/editor/AvatarCustomizationEditScreen.h"
#include "avatar/editor/AvatarCustomizationMenu2.h"
#include "avatar/editor/ColorWheel.h"
#include "foundation/DetectedDevice.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace Zorvik {

namespace {

// Indexed by the colour number k, which also selects the slot, the mask bit, the current colour
// and the colour action. The order must match in all of them.
constexpr const char* kColorBubbleNames[3] = {"COLOR_1", "COLOR_2", "COLOR_3"};
constexpr float kRoomFade_s = 0.5f;
// Short enough to look instant; used when the view changes under an open wheel, where the
// half-second fade would lag behind.
constexpr float kViewFade_s = 0.01f;

// Relies on the three colour flags being neighbouring bits that start at Color1, so k = 2 shifts
// it two places to reach the third.
std::int32_t ColorBit(std::size_t k) { return AvatarCustomizationSlider::Color1 << k; }

// Drops the bits that are not colours before counting, so other tool flags in the mask do not
// matter. The cast is needed because popcount takes only unsigned types.
bool SingleColor(std::int32_t mask) { return std::popcount(static_cast<unsigned>(mask & AvatarCustomizationSlider::AllColors)) == 1; }

}  // namespace

// Returns the slot itself, so callers can fill or reset it as well as read it. Any k above 1 gives
// the third slot, so k must stay within 0 to 2.
Engine::Ref<BubbleNode2>& AvatarCustomizationEditScreen::colorBubble(std::size_t k) {
    return k == 0 ? m_color1_bubble : k == 1 ? m_color2_bubble : m_color3_bubble;
}

// Makes the press handler for colour k. It is kept apart because the same action is attached at
// creation and again when a wheel closes or another colour is chosen.
AvatarCustomizationScreen::BubbleAction AvatarCustomizationEditScreen::colorAction(std::size_t k) {
    Engine::Ref<AvatarCustomizationEditScreen> self(this);
    return [self, k](BubbleNode2* b) {
        if (self) self->openColorWheel(k, b);
    };
}

// Opens the colour step. In the magic window the wheel of the first colour present opens at once,
// with the bubbles beside it for switching.
void AvatarCustomizationEditScreen::onSelectColor(BubbleNode2*) {
    pointBackAndSaveTo(&AvatarCustomizationEditScreen::onBackFromSubOption, &AvatarCustomizationEditScreen::onSaveFromSubOption);
    destroyExpandBubbles();
    createColorBubbles();
    // createColorBubbles opens the wheel itself when there is only one colour, so without this
    // test the magic window would open it twice.
    if (m_open_wheel || !ZorvikDynamicReality::isMagicWindow()) return;
    for (std::size_t k = 0; k < 3; ++k)
        if (BubbleNode2* b = colorBubble(k).get()) {
            openColorWheel(k, b);
            return;
        }
}

// Builds a centred row with one bubble for each colour in the combined mask. With no colour in the
// mask it leaves everything as it was.
void AvatarCustomizationEditScreen::createColorBubbles() {
    AvatarCustomizationSlider* slider = m_active_slider.get();
    AvatarCustomizationMenu2* m = menu();
    if (!slider || !m) return;
    const std::int32_t mask = slider->getCombinedColorMask();
    if ((mask & AvatarCustomizationSlider::AllColors) == 0) return;
    BubbleNode2* option = slider->m_option_bubble.get();
    // An existing wrapper is used again; a new one is put beside the option bubble, in the same
    // parent.
    if (!m_expanded_bubbles_wrapper) {
        Engine::GameObject* wrapper = Engine::GameObject::Create("Expanded Bubbles Wrapper");
        auto* rect = wrapper->AddComponent<Engine::RectTransform>();
        if (option) wrapper->transform()->SetParent(option->transform()->parent(), false);
        rect->SetAnchoredPosition3D(Engine::Vector3(0, 0, 0));
        wrapper->transform()->SetLocalRotation(Engine::Quaternion::identity);
        wrapper->transform()->SetLocalScale(Engine::Vector3(1, 1, 1));
        m_expanded_bubbles_wrapper = Engine::Ref<Engine::RectTransform>(rect);
    }
    Engine::Transform* holder = m_expanded_bubbles_wrapper->transform();
    const int count = std::popcount(static_cast<unsigned>(mask & AvatarCustomizationSlider::AllColors));
    // Starts half the row's width to the left. With a step of 40, three bubbles stand at -40, 0
    // and 40, and two at -20 and 20.
    float x = -static_cast<float>(count - 1) * k_expand_x_step / 2;
    for (std::size_t k = 0; k < 3; ++k) {
        if (!(mask & ColorBit(k))) continue;
        const Engine::Color colour = slider->m_current_colors[k].color();
        BubbleNode2* b = createIsolatedBubble(kColorBubbleNames[k], "", Engine::Vector2(x, -75), Engine::Vector2(35, 35),
                                              m->m_color_wheel_icon, colour, colorAction(k));
        // Moves on only for colours that are present, so the first and third alone stand side by
        // side. It comes before the null test, so a failed bubble leaves a gap and does not shift
        // the rest off centre.
        x += k_expand_x_step;
        if (!b) continue;
        b->PulseOnSelect(BubblePulse::PulseSelection::IconAndBubble, 0.3f, 1.3f);
        if (Engine::Image* icon = b->icon.get()) icon->color = colour;
        m->squareifyNode(b);
        b->transform()->SetParent(holder, false);
        colorBubble(k) = Engine::Ref<BubbleNode2>(b);
    }
    // With one colour there is nothing to choose, so its wheel opens directly. The test for an
    // open wheel lets refreshColorWheel rebuild the bubbles without replacing the wheel in use.
    if (count == 1 && !m_open_wheel)
        for (std::size_t k = 0; k < 3; ++k)
            if (BubbleNode2* b = colorBubble(k).get()) openColorWheel(k, b);
}

// The wrapper goes along with the bubbles, and the reset makes the next createColorBubbles build a
// new one.
void AvatarCustomizationEditScreen::destroyColorBubbles() {
    for (std::size_t k = 0; k < 3; ++k) {
        Engine::Ref<BubbleNode2>& slot = colorBubble(k);
        if (BubbleNode2* b = slot.get()) b->OnBecomeDestroyed();
        slot.reset();
    }
    if (Engine::RectTransform* wrapper = m_expanded_bubbles_wrapper.get()) Engine::Object::Destroy(wrapper->gameObject());
    m_expanded_bubbles_wrapper.reset();
}

// The magic window takes its places from the menu, with a separate one for Cardboard. Stereo
// centres the wheel and takes the height from the active option, or -55 when there is none.
Engine::Vector2 AvatarCustomizationEditScreen::getColorWheelPos() const {
    const AvatarCustomizationMenu2* m = menu();
    if (ZorvikDynamicReality::isMagicWindow()) {
        if (!m) return Engine::Vector2();
        return DetectedDevice::isCardboard ? m->m_color_wheel_mono_cardboard_pos : m->m_color_wheel_mono_pos;
    }
    const AvatarCustomizationSlider* slider = m_active_slider.get();
    return Engine::Vector2(0, slider ? slider->m_color_wheel_stereo_y_offset : -55.0f);
}

// Opens the wheel for colour k and ties its four callbacks to the active option. Only one wheel is
// kept, so one that is already open is destroyed first. The bubble supplies just the starting
// point and may be null.
void AvatarCustomizationEditScreen::openColorWheel(std::size_t k, BubbleNode2* bubble) {
    AvatarCustomizationSlider* slider = m_active_slider.get();
    AvatarCustomizationMenu2* m = menu();
    if (!slider || !m) return;
    if (ColorWheel* open = m_open_wheel.get()) open->destroyWheel();
    m_open_wheel.reset();
    // A clone of the starting colour, so that cancelling has a value to apply even if nothing was
    // picked.
    m_last_selected_code = slider->m_current_colors[k].clone();
    auto* wheel = gameObject()->AddComponent<ColorWheel>();
    const Engine::Vector2 start = bubble ? bubble->isolatedPosition : Engine::Vector2();
    wheel->init(m_on_avatar_bubbles.get(), start, getColorWheelPos(), slider->m_current_colors[k]);
    Engine::Ref<AvatarCustomizationEditScreen> self(this);
    Engine::Ref<AvatarCustomizationSlider> owner(slider);
    // Holds the option that was active when the wheel opened, so a late callback cannot recolour
    // another one. A colour without an action is skipped.
    auto apply = [owner, k](ColorCode& code) {
        if (owner && owner->m_color_actions[k]) owner->m_color_actions[k](code);
    };
    // A pick is applied at once as a live preview and remembered for cancelling. The bubble's icon
    // is tinted too, if the bubble is there; in stereo it has been removed by then.
    wheel->m_on_select_color = [self, apply, k](ColorCode& picked) {
        if (!self) return;
        self->m_last_selected_code = picked.clone();
        apply(picked);
        if (BubbleNode2* b = self->colorBubble(k).get())
            if (Engine::Image* icon = b->icon.get()) icon->color = picked.color();
    };
    wheel->m_on_confirm_color = [apply](ColorCode& code) { apply(code); };
    wheel->m_on_cancel_color = [self, apply](ColorCode& passed) {
        if (!self) return;
        // The colour last chosen in this wheel, or the starting colour when none was.
        if (self->m_last_selected_code != passed)
            apply(self->m_last_selected_code);
        else
            apply(passed);
    };
    wheel->m_on_close_wheel = [self, k](ColorCode&) {
        if (!self) return;
        if (BubbleNode2* b = self->colorBubble(k).get()) {
            // Gives the bubble back the action it lost while its own wheel was open.
            b->SetAction(self->colorAction(k));
            if (AvatarCustomizationMenu2* menu = self->menu()) b->SetIconBG(menu->m_square_bg_color);
        }
        // Forgotten first: what comes next may open another wheel.
        self->m_open_wheel.reset();
        self->respawnFromColorWheel();
    };
    m_open_wheel = Engine::Ref<ColorWheel>(wheel);
    wheel->setConfirmBubble(m_save_bubble.get());
    wheel->setCancelBubble(m_back_bubble.get());
    for (std::size_t j = 0; j < 3; ++j) {
        BubbleNode2* b = colorBubble(j).get();
        if (!b) continue;
        if (j == k) {
            // The bubble of the open colour does nothing, so it cannot reopen its own wheel, while
            // the others stay live for switching. In stereo this is brief, as the call below
            // removes them.
            b->SetAction(nullptr);
            if (m->m_default_bubble_selected_bg) b->SetIconBG(m->m_default_bubble_selected_bg);
        } else {
            b->SetAction(colorAction(j));
            b->SetIconBG(m->m_square_bg_color);
        }
    }
    // Comes last because in stereo it destroys the colour bubbles, including the one whose
    // position the wheel's start was read from.
    makeSpaceForColorWheel();
}

// Room for the colour wheel: in stereo the option shrinks away and its tool
// and colour bubbles go; in the magic window they stay beside the wheel.
void AvatarCustomizationEditScreen::makeSpaceForColorWheel() {
    if (BubbleNode2* grid = m_grid_bubble.get()) grid->SetAction(nullptr);
    if (ZorvikDynamicReality::isMagicWindow()) return;
    AvatarCustomizationSlider* slider = m_active_slider.get();
    if (BubbleNode2* option = slider ? slider->m_option_bubble.get() : nullptr)
        if (AvatarCustomizationMenu2* m = menu())
            m->StartCoroutine(AvatarCustomizationMenu2::scaleFade(Engine::Ref<Engine::Transform>(option->transform()), 1, 0, kRoomFade_s));
    destroyExpandBubbles();
    destroyColorBubbles();
}

// Decides where to go once a wheel has closed. The choice depends on how many tools the option
// needs, how many colours it has and which view is in use.
void AvatarCustomizationEditScreen::respawnFromColorWheel() {
    AvatarCustomizationSlider* slider = m_active_slider.get();
    if (!slider) return;
    const bool stereo = !ZorvikDynamicReality::isMagicWindow();
    if (stereo)
        if (BubbleNode2* option = slider->m_option_bubble.get())
            if (AvatarCustomizationMenu2* m = menu())
                m->StartCoroutine(AvatarCustomizationMenu2::scaleFade(Engine::Ref<Engine::Transform>(option->transform()), 0, 1, kRoomFade_s));
    const std::int32_t colors = slider->getCombinedColorMask();
    std::int32_t tools = 0;
    // Returns the number of tools and fills the tools mask, so both must be taken from this one
    // call before the cases below.
    const std::int32_t n = slider->getExpandRequirements(tools);
    Engine::Ref<AvatarCustomizationEditScreen> self(this);
    if (n == 1) {
        if (tools & AvatarCustomizationSlider::Color) {
            // One colour alone would reopen its wheel at once: leave the option.
            if (SingleColor(colors)) {
                onCollapseOption(nullptr);
            } else {
                prepareExpandOptionArea();
                createColorBubbles();
            }
        } else if (tools & AvatarCustomizationSlider::Optional) {
            onCollapseOption(nullptr);
        }
        return;
    }
    // Other tools exist beside a lone first colour, so the user goes back to them. Back and save
    // are pointed at the option after that call, so this setting is the one that stands.
    if ((colors & AvatarCustomizationSlider::AllColors) == AvatarCustomizationSlider::Color1) {
        onBackFromSubOption(nullptr);
        pointBackAndSaveTo(&AvatarCustomizationEditScreen::onBackFromOption, &AvatarCustomizationEditScreen::onSaveFromOption);
        return;
    }
    // The magic window kept its bubbles while the wheel was open, so only stereo has to rebuild
    // them.
    if (!stereo) return;
    prepareExpandOptionArea();
    createColorBubbles();
    auto exit = [self](BubbleNode2* b) {
        if (self) self->onExitFromColor(b);
    };
    // Back and save share one handler because the colours were already applied through the wheel;
    // both only return to the option's tools.
    pointBackAndSave(exit, exit);
}

void AvatarCustomizationEditScreen::onExitFromColor(BubbleNode2*) {
    pointBackAndSaveTo(&AvatarCustomizationEditScreen::onBackFromOption, &AvatarCustomizationEditScreen::onSaveFromOption);
    destroyColorBubbles();
    createExpandBubbles();
}

// Adapts an open wheel to a change of view. It moves the wheel, then shows the option and colour
// bubbles for the magic window or hides them for stereo, as makeSpaceForColorWheel would have
// done.
void AvatarCustomizationEditScreen::refreshColorWheel() {
    ColorWheel* wheel = m_open_wheel.get();
    if (!wheel) return;
    if (Engine::Image* bg = wheel->m_base_background.get())
        if (auto* rect = bg->gameObject()->GetComponent<Engine::RectTransform>()) rect->SetAnchoredPosition(getColorWheelPos());
    AvatarCustomizationSlider* slider = m_active_slider.get();
    BubbleNode2* option = slider ? slider->m_option_bubble.get() : nullptr;
    AvatarCustomizationMenu2* m = menu();
    if (ZorvikDynamicReality::isMagicWindow()) {
        if (option && m)
            m->StartCoroutine(AvatarCustomizationMenu2::scaleFade(Engine::Ref<Engine::Transform>(option->transform()), 0, 1, kViewFade_s));
        createColorBubbles();
    } else {
        if (option && m)
            m->StartCoroutine(AvatarCustomizationMenu2::scaleFade(Engine::Ref<Engine::Transform>(option->transform()), 1, 0, kViewFade_s));
        destroyExpandBubbles();
        destroyColorBubbles();
    }
}

}  // namespace Zorvik
