/*
 * Offers a returning user two bubbles, one to go on from the present avatar and one to start
 * afresh, with a line of text below them. prepareForShow changes the shared exit setting and keeps
 * the old value in m_back_pos for onHide. onShow clears away any earlier editable avatar, then
 * either passes a first-time user on or calls runscreen to build the controls. Each bubble ends in
 * the menu's showScreen, and onHide takes the controls down through HideControls.
 */
#include "avatar/editor/AvatarCustomizationEntryScreen.h"

#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/editor/AvatarCustomizationControls.h"
#include "avatar/editor/AvatarCustomizationMenu2.h"
#include "avatar/live/AvatarRezFx.h"
#include "backend/Profile.h"
#include "foundation/DetectedDevice.h"
#include "foundation/LocalizedStrings.h"
#include "menus/SystemMenu.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/math/Rect.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RichTextLabel.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/MenuHelp.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/bubbles/UISFX.h"
#include "ui/panes/VRBox.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarCustomizationEntryScreen, "Zorvik.AvatarCustomizationEntryScreen");

namespace Zorvik {

namespace {

// These strings are the keys given to the menu's showScreen and must match its screen names; the
// menu's showMenu uses the same archetype name for a first-time edit.
constexpr const char* kArchetypeScreen = "SelectArchetype";
constexpr const char* kOptionsScreen = "EditOptionsScreen";

void Pulse(BubbleNode2* bubble) {
    if (bubble) bubble->PulseOnSelect(BubblePulse::PulseSelection::Bubble, 0.3f, 1.3f);
}

}  // namespace

void AvatarCustomizationEntryScreen::RegisterFields(Engine::ComponentFields<AvatarCustomizationEntryScreen>& f) {
    using S = AvatarCustomizationEntryScreen;
    // The first three members are inherited from the base screen and are registered here again
    // through this class; only the sprite is declared in it.
    f.Add("m_used_bubbles", &S::m_used_bubbles);
    f.Add("m_zoom_level_name", &S::m_zoom_level_name);
    f.Add("m_parent", &S::m_parent);
    f.Add("m_create_new_avatar_sprite", &S::m_create_new_avatar_sprite);
}

void AvatarCustomizationEntryScreen::Wake() {
    AvatarCustomizationScreen::Wake();
    // This is set after the base Wake, so whatever that leaves in the field gives way to this
    // screen's own set of bubbles.
    m_used_bubbles = kBubbles;
}

void AvatarCustomizationEntryScreen::prepareForShow() {
    AvatarCustomizationMenu2* menu = m_menu.get();
    if (!menu) return;
    // The old position has to be copied before the next line overwrites it, because
    // m_exit_settings belongs to the menu and outlives this screen.
    m_back_pos = menu->m_exit_settings.m_anchored_pos_3D.m_stereo;
    menu->m_exit_settings.m_anchored_pos_3D.m_stereo = menu->m_info_settings.m_anchored_pos_3D.m_stereo;
}

void AvatarCustomizationEntryScreen::onShow() {
    AvatarCustomizationScreen::onShow();
    AvatarCustomizationMenu2* menu = m_menu.get();
    if (!menu) return;
    menu->NeedsSelfie = false;
    // createEditableAvatar refuses to run while an editable avatar exists, so cloneFromExisting
    // relies on the old one being let go here.
    menu->destroyEditableAvatar();
    // A first-time user leaves before runscreen, so no bubbles or text box are made for a screen
    // that is passed over at once.
    if (menu->FirstTimeEdit) {
        menu->showScreen(kArchetypeScreen, true);
        return;
    }
    // The bounds move up to y 60 from the -60 that showMenu sets, to take in the bubbles at y 75.
    // onHide resets them under the same Daydream test, so the two conditions must stay alike.
    if (!DetectedDevice::isDaydream)
        if (NodeUI* ui = m_on_avatar_bubbles.get()) ui->SetBounds(Engine::Vector3(0, 60, 0), 240, 100, false);
    runscreen();
}

void AvatarCustomizationEntryScreen::runscreen() {
    AvatarCustomizationMenu2* menu = m_menu.get();
    NodeUI* ui = m_on_avatar_bubbles.get();
    if (!menu || !ui) return;
    Engine::Ref<AvatarCustomizationEntryScreen> self(this);
    // This lambda captures locals by reference and may only be used while runscreen is running.
    // The press callbacks below outlive the call, so they hold a reference to the screen and test
    // it first.
    auto dress = [&](BubbleNode2* bubble) {
        if (!bubble) return;
        if (menu->m_default_bubble_bg) bubble->SetIconBG(menu->m_default_bubble_bg);
        Pulse(bubble);
        bubble->selectedZShift = 5;
        bubble->selectedGrowFactor = 0.1f;
    };
    // The two bubbles are 100 wide and stand at x -80 and 80, which leaves a gap of 60 between
    // them.
    BubbleNode2* current = createIsolatedBubble("EDIT_CURRENT", "", Engine::Vector2(-80, 75), Engine::Vector2(100, 100),
                                                nullptr, Engine::Color::white, [self](BubbleNode2* b) {
                                                    if (self) self->cloneFromExisting(b);
                                                });
    dress(current);
    m_edit_current_bubble = Engine::Ref<BubbleNode2>(current);
    // The picture is set after dress, which gives the bubble the default background; the other way
    // round the default would replace the picture. The sprite spans the whole texture and has its
    // pivot in the middle. Without a profile or picture the default stays.
    if (current && Profile::exists())
        if (const auto& picture = Profile::instance()->profilePictureTexture)
            current->SetIconBG(Engine::Sprite::Create(
                picture, Engine::Rect(0, 0, static_cast<float>(picture->width()), static_cast<float>(picture->height())),
                Engine::Vector2(0.5f, 0.5f)));
    BubbleNode2* scratch = createIsolatedBubble("FROM_SCRATCH", "", Engine::Vector2(80, 75), Engine::Vector2(100, 100),
                                                m_create_new_avatar_sprite, Engine::Color::white,
                                                [self](BubbleNode2* b) {
                                                    if (self) self->startFromScratch(b);
                                                });
    dress(scratch);
    m_create_new_bubble = Engine::Ref<BubbleNode2>(scratch);

    VRBox* box = ui->CreateBox("TextBox", Engine::Vector2(0, -20), Engine::Vector2(220, 88), DialogButtons::none, -1, false);
    m_text_box = Engine::Ref<VRBox>(box);
    if (box)
        if (Engine::RichTextLabel* text = box->defaultText()) {
            text->gameObject()->SetActive(true);
            text->SetText(LocalString::Get(LocalizedStrings::AvatarCust_2_0_Entry).value_or(std::string()));
            // Size 30 at a scale of 0.5 gives text that looks like size 15.
            text->fontSize = 30;
            text->transform()->SetLocalScale(Engine::Vector3(0.5f, 0.5f, 0.5f));
            if (auto* mask = text->gameObject()->GetComponentInParent<Engine::Mask>(true)) mask->SetEnabled(false);
            if (auto* image = text->gameObject()->GetComponentInParent<Engine::Image>(true)) image->SetEnabled(false);
        }
    if (MenuHelp* help = m_help_instance.get()) {
        // The open action is emptied so that no callback set earlier stays attached while the help
        // object is inactive.
        help->m_on_open_action = {};
        help->gameObject()->SetActive(false);
    }
}

// The avatar is created and given the profile's definition before the options screen is shown, so
// that screen finds it ready. Without a profile it keeps the look of the template.
void AvatarCustomizationEntryScreen::cloneFromExisting(BubbleNode2*) {
    AvatarCustomizationMenu2* menu = m_menu.get();
    if (!menu) return;
    menu->createEditableAvatar();
    if (ChangeClothes* clothes = menu->m_editable_avatar.get()) {
        if (Profile::exists()) clothes->setDefinition(Profile::instance()->avatar2Spec(), SetDefinitionType::WithRejig, true);
        // createEditableAvatar leaves the new avatar rezzed out, so it has to be brought in here
        // to be seen.
        if (AvatarRezFx* fx = clothes->m_rez_fx.get()) {
            fx->SetForceInvisibleOff();
            fx->TriggerRezIn();
        }
    }
    menu->showScreen(kOptionsScreen, false);
    // The coroutine is started on the controls and not on this screen, which is just being left,
    // so its run does not hang on the screen staying active.
    if (!ZorvikDynamicReality::isAR())
        if (AvatarCustomizationControls* controls = AvatarCustomizationControls::s_open_instance())
            controls->StartCoroutine(controls->syncChairRotationToAvatar());
}

// No editable avatar is made on this path; the archetype screen is opened without one.
void AvatarCustomizationEntryScreen::startFromScratch(BubbleNode2* bubble) {
    AvatarCustomizationMenu2* menu = m_menu.get();
    if (!menu) return;
    menu->showScreen(kArchetypeScreen, false);
    if (bubble) bubble->Pulse(BubblePulse::PulseSelection::Bubble, 0.3f, 1.3f);
    if (UISFX::exists()) SystemMenu::Play(UISFX::instance()->welcome);
}

void AvatarCustomizationEntryScreen::HideControls() {
    // The loop goes over pointers to the members so that reset clears the members themselves. With
    // the references cleared, a second call finds nothing to destroy.
    for (Engine::Ref<BubbleNode2>* bubble : {&m_edit_current_bubble, &m_create_new_bubble}) {
        if (BubbleNode2* b = bubble->get()) b->OnBecomeDestroyed();
        bubble->reset();
    }
    if (VRBox* box = m_text_box.get()) box->OnBecomeDestroyed();
    m_text_box.reset();
}

void AvatarCustomizationEntryScreen::onHide() {
    AvatarCustomizationScreen::onHide();
    AvatarCustomizationMenu2* menu = m_menu.get();
    if (menu && !menu->FirstTimeEdit && !ZorvikDynamicReality::isMagicWindow() && m_back_bubble)
        menu->m_exit_settings.m_anchored_pos_3D.m_stereo = m_back_pos;
    if (!DetectedDevice::isDaydream)
        if (NodeUI* ui = m_on_avatar_bubbles.get()) ui->ResetBounds();
    HideControls();
    if (MenuHelp* help = m_help_instance.get()) {
        help->m_on_open_action = {};
        help->m_on_close_action = {};
    }
}

}  // namespace Zorvik
