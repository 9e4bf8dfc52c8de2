// The edit screen's help: a tooltip whose lines tell what each tool of the
// present situation does (the column, an expanded option, its arrows or the
// colour wheel), each tool line led by the icon its tool bubble shows.

#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/editor/AvatarCustomizationEditScreen.h"
#include "avatar/editor/AvatarCustomizationMenu2.h"
#include "foundation/DetectedDevice.h"
#include "foundation/LocalString.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RichTextLabel.h"
#include "ui/bubbles/MenuHelp.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"
#include "xr/head/Head.h"
#include "xr/input/DragToLook.h"

namespace Zorvik {

namespace {

using Kind = AvatarCustomizationSlider::Kind;
using L = LocalizedStrings;

// A lookup that yields nothing becomes an empty string, so the help text can be joined from many
// lines without a check at each one; such a line just adds no characters.
std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

// Alpha and raycast blocking change together, because the menu's HandleBackButton reads
// blocksRaycasts and refuses the back action while the layer is dimmed. Without a menu or canvas
// group nothing happens.
void DimOnAvatar(AvatarCustomizationMenu2* menu, bool dimmed) {
    Engine::CanvasGroup* group = menu ? menu->m_on_avatar_canvas_group.get() : nullptr;
    if (!group) return;
    group->alpha = dimmed ? AvatarCustomizationMenu2::kDimmedAlpha : 1.0f;
    group->blocksRaycasts = !dimmed;
}

}  // namespace

// The icon is set at size 35 and the text behind it returns to TOOLTIP_FONT_SIZE, the size
// SetupTips also gives the label, so lines with and without an icon match. new_line puts a break
// before the line and line_break one after it, so a line with both stands clear of its neighbours
// on either side.
std::string AvatarCustomizationEditScreen::FormatSpriteString(std::int32_t sprite, LocalizedStrings id, bool new_line,
                                                              bool line_break) {
    return std::string(new_line ? "\n" : "") + "<align=left><size=35><sprite=" + std::to_string(sprite) + "><size=" +
           std::to_string(TOOLTIP_FONT_SIZE) + ">" + Text(id) + "</align>" + (line_break ? "\n" : "");
}

// With no active slider there is nothing to explain, so an open help is closed and neither swiping
// nor dimming is touched. Otherwise option swiping is turned off and the avatar layer dimmed while
// the tooltip is up; the callback handed to SetupTips reverses both when the tooltip's button is
// pressed.
void AvatarCustomizationEditScreen::onOpenHelp() {
    AvatarCustomizationSlider* slider = m_active_slider.get();
    MenuHelp* help = m_help_instance.get();
    if (!slider) {
        if (help) help->close();
        return;
    }
    m_can_swipe_options = false;
    AvatarCustomizationMenu2* menu = AvatarCustomizationMenu2::exists() ? AvatarCustomizationMenu2::instance() : nullptr;
    DimOnAvatar(menu, true);
    Engine::Ref<AvatarCustomizationEditScreen> self(this);
    // The press comes at some later time, so the callback tests its reference to the screen and
    // looks the menu up again instead of keeping the pointer found above.
    SetupTips([self](DialogButtons) {
        if (!self) return;
        DimOnAvatar(AvatarCustomizationMenu2::exists() ? AvatarCustomizationMenu2::instance() : nullptr, false);
        self->m_can_swipe_options = true;
        if (MenuHelp* h = self->m_help_instance.get()) h->close();
    });
}

void AvatarCustomizationEditScreen::SetupTips(std::function<void(DialogButtons)> on_close) {
    AvatarCustomizationSlider* slider = m_active_slider.get();
    AvatarCustomizationMenu2* menu = AvatarCustomizationMenu2::exists() ? AvatarCustomizationMenu2::instance() : nullptr;
    NodeUI* dialogs = DialogBox::ui();
    if (!slider || !dialogs) return;
    std::int32_t mask = 0;
    // Only the returned value counts here; mask exists because the call needs an argument to fill.
    const std::int32_t tools = slider->getExpandRequirements(mask);
    const AvatarCustomizationSlider::Type arrows = m_current_arrows_type;
    const Kind kind = slider->kind();
    const std::int32_t style = slider->m_style_icon_UIIndex;
    const std::int32_t optional = slider->m_optional_iconIndex;
    auto styleLine = [&](L id) { return FormatSpriteString(style, id, false, true); };
    auto optionalLine = [&](L id, std::int32_t sprite) { return FormatSpriteString(sprite, id, true, true); };

    std::string text;
    // An open colour wheel replaces the texts for options, tools and arrows alike; only the
    // closing lines on rotating, OK and back still follow it.
    if (m_open_wheel) {
        text = Text(L::AvatarCust_2_0_TT_ColorWheel);
    } else {
        // The outfit screen is told apart by the name of its game object, so renaming that object
        // would send it down the branch for hair, eyes and the other face options.
        const bool outfit = slider->gameObject()->name() == "OutfitEditScreen";
        // Tool lines need at least two tools and no arrows on show. With tools at 3 and arrows
        // None they appear; with tools at 1, or with arrows up, they are left out.
        const bool options_lines = arrows == AvatarCustomizationSlider::None && tools >= 2;
        if (!m_inside_slider) {
            text = Text(L::AvatarCust_2_0_TT_Option_Arrows);
        } else if (!outfit) {
            if (options_lines) switch (kind) {
                    case Kind::Hair: text = styleLine(L::AvatarCust_2_0_TT_Style_Hair) + Text(L::AvatarCust_2_0_TT_Color_Hair); break;
                    case Kind::Eyebrows:
                        text = styleLine(L::AvatarCust_2_0_TT_Style_Eyebrows) +
                               optionalLine(L::AvatarCust_2_0_TT_Eyebrows_Prominence, optional) + Text(L::AvatarCust_2_0_TT_Color_Eyebrows);
                        break;
                    case Kind::Eyes:
                        text = styleLine(L::AvatarCust_2_0_TT_Style_Eyes) + Text(L::AvatarCust_2_0_TT_Color_Eyes) +
                               optionalLine(L::AvatarCust_2_0_TT_Eyes_Lashes, optional);
                        break;
                    case Kind::Lips: text = styleLine(L::AvatarCust_2_0_TT_Style_Lips) + Text(L::AvatarCust_2_0_TT_Color_Lips); break;
                    case Kind::FacialHair: {
                        // The stubble line's icon depends on the avatar being edited: with
                        // optional at 7 it shows sprite 7 while stubble is on and sprite 6 while
                        // it is off. No menu or no editable avatar counts as off.
                        const ChangeClothes* clothes = menu ? menu->m_editable_avatar.get() : nullptr;
                        const bool stubble = clothes && clothes->m_facial_hair.m_show_stubble;
                        text = styleLine(L::AvatarCust_2_0_TT_Style_FacialHair) + Text(L::AvatarCust_2_0_TT_Color_FacialHair) +
                               optionalLine(L::AvatarCust_2_0_TT_FacialHair_Stubble, stubble ? optional : optional - 1);
                        break;
                    }
                    default: break;
                }
        } else if (options_lines) {
            // The order is style, pattern, colour, lenses. Pattern is added for tops and bottoms
            // only, and lenses for glasses only, which also have their own colour text.
            text = styleLine(L::AvatarCust_2_0_TT_Style_Generic);
            if (kind == Kind::Top || kind == Kind::Bottoms) text += Text(L::AvatarCust_2_0_TT_Pattern_Generic);
            text += Text(kind == Kind::Glasses ? L::AvatarCust_2_0_TT_Color_Glasses : L::AvatarCust_2_0_TT_Color_Generic);
            if (kind == Kind::Glasses) text += Text(L::AvatarCust_2_0_TT_Glasses_Lenses);
        }
        // Tool lines require arrows to be None, so this line never follows them. It can follow the
        // text for a slider that has not been entered.
        if (arrows != AvatarCustomizationSlider::None) text += Text(L::AvatarCust_2_0_TT_Browse_Arrows_Generic);
    }
    text += Text(L::AvatarCust_2_0_TT_Rotate);
    if (DetectedDevice::isCardboard) {
        if (!DragToLook::Active()) text += Text(L::AvatarCust_2_0_TT_Recenter);
        text += Text(L::AvatarCust_2_0_TT_Control_Method);
    }
    text += Text(L::AvatarCust_2_0_TT_OK_INDENT) + Text(L::AvatarCust_2_0_TT_Back_INDENT);

    float depth = 0;
    // The tooltip's depth is the distance from the popup layer to the body, less 0.02: a distance
    // of 1.5 gives 1.48. If the menu, layer, head or body is absent, depth stays 0 and the offset
    // is -0.02.
    if (menu && menu->m_popup_bubbles && Head::exists())
        if (Engine::Transform* body = Head::instance()->Body())
            depth = Engine::Vector3::Distance(menu->m_popup_bubbles->transform()->position(), body->position());
    auto params = DialogBoxParams(text)
                      .WithZOffset(depth - 0.02f)
                      .WithButtons(DialogButtons::OK)
                      .WithButtonAction(std::move(on_close));
    // on_close has been moved into params by now and must not be used again in this method.
    mTooltip = Engine::Ref<DialogBox>(dialogs->Tooltip(params));
    if (DialogBox* box = mTooltip.get())
        if (Engine::RichTextLabel* label = box->m_text.get()) {
            label->fontSize = TOOLTIP_FONT_SIZE;
            label->lineSpacing = -10;
        }
}

}  // namespace Zorvik
