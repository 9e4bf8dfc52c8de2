/*
 * Runs the step where the user picks a ready-made look and turns it into an editable avatar. The
 * database's lists are flattened once into m_archetypes_1d and a grid of bubbles is built over
 * that vector; selecting a bubble stores a pointer into it, and Continue creates the avatar from
 * that entry before handing over to the next screen. prepareForShow and onHide work as a pair
 * around a show, one changing the menu's exit position and the other putting it back. A view mode
 * change rebuilds the grid but keeps the selection.
 */
#include "avatar/editor/AvatarCustomizationScreenArchetypes.h"

#include <algorithm>

#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/assembly/definition/RejigMask.h"
#include "avatar/editor/AvatarCustomizationControls.h"
#include "avatar/editor/AvatarCustomizationMenu2.h"
#include "avatar/editor/AvatarCustomizationScreenOptions.h"
#include "avatar/live/AvatarRezFx.h"
#include "foundation/DetectedDevice.h"
#include "foundation/EventHandlers.h"
#include "foundation/LocalizedStrings.h"
#include "foundation/StrongRandom.h"
#include "foundation/TextureExt.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/PositionInFrontOfAvatar.h"
#include "ui/bubbles/Bubble2.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/MenuHelp.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"
#include "ui/panes/Grid.h"
#include "xr/reality/ViewModeChanged.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarCustomizationScreenArchetypes, "Zorvik.AvatarCustomizationScreenArchetypes");

namespace Zorvik {

namespace {

constexpr const char* kGridName = "ArchetypeGrid";
constexpr const char* kOptionsScreen = "EditOptionsScreen";
constexpr const char* kGateScreen = "NewUserArchetypeGate";

// A null group is ignored, so callers pass the menu's group unchecked. Alpha and input change
// together: dimmed goes with false, 1 with true.
void SetGroup(Engine::CanvasGroup* group, float alpha, bool raycasts) {
    if (!group) return;
    group->alpha = alpha;
    group->blocksRaycasts = raycasts;
}

}  // namespace

void AvatarCustomizationScreenArchetypes::RegisterFields(
    Engine::ComponentFields<AvatarCustomizationScreenArchetypes>& f) {
    using S = AvatarCustomizationScreenArchetypes;
    f.Add("m_used_bubbles", &S::m_used_bubbles);
    f.Add("m_zoom_level_name", &S::m_zoom_level_name);
    f.Add("m_parent", &S::m_parent);
    f.Add("m_arch_frame_cutout", &S::m_arch_frame_cutout);
    f.Add("m_arch_frame_solid", &S::m_arch_frame_solid);
    f.Add("m_arch_frame_background", &S::m_arch_frame_background);
    f.Add("m_continue_settings", &S::m_continue_settings);
    f.Add("m_from_oculus_screen", &S::m_from_oculus_screen);
}

// Walks the lists two at a time and emits element j of both before j + 1. With {a0, a1, a2} and
// {b0} the result is a0, b0, a1, a2: from j = 1 on, only the first list still has entries.
std::vector<ArchetypeBase> AvatarCustomizationScreenArchetypes::populate1DArchetypeArray(
    const std::vector<AvatarCustomizationDatabase::ArchetypeList>& lists) {
    // Gives the second reference something to bind to when i + 1 is past the end, as at i = 2 with
    // three lists. Binding by reference avoids copying a list.
    static const std::vector<ArchetypeBase> kNoPartner;
    std::vector<ArchetypeBase> out;
    for (std::size_t i = 0; i < lists.size(); i += 2) {
        const std::vector<ArchetypeBase>& first = lists[i].m_list;
        const std::vector<ArchetypeBase>& second = i + 1 < lists.size() ? lists[i + 1].m_list : kNoPartner;
        const std::size_t longer = std::max(first.size(), second.size());
        for (std::size_t j = 0; j < longer; ++j) {
            if (j < first.size()) out.push_back(first[j]);
            if (j < second.size()) out.push_back(second[j]);
        }
    }
    return out;
}

// Fills the vector that m_selected_archetype points into. Assigning it again would leave such a
// pointer dangling, so onShow builds it only while m_archetypes_built is false.
void AvatarCustomizationScreenArchetypes::populate1DArchetypeArray() {
    m_archetypes_1d = m_database ? populate1DArchetypeArray(m_database->m_archetype_list) : std::vector<ArchetypeBase>();
    m_archetypes_built = true;
}

// The base Wake comes first because m_menu is read after it to choose the bubble set. Without a
// menu the ordinary set, which includes Back, is used.
void AvatarCustomizationScreenArchetypes::Wake() {
    if (AvatarCustomizationDatabase::exists())
        m_database = Engine::Ref<AvatarCustomizationDatabase>(AvatarCustomizationDatabase::instance());
    AvatarCustomizationScreen::Wake();
    AvatarCustomizationMenu2* menu = m_menu.get();
    m_used_bubbles = menu && menu->FirstTimeEdit ? kFirstTimeBubbles : kBubbles;
}

void AvatarCustomizationScreenArchetypes::OnDestroy() {
    if (m_view_subscribed) EventHandlers::Remove(MakeHandler(this, &AvatarCustomizationScreenArchetypes::OnViewModeChanged));
    m_view_subscribed = false;
    AvatarCustomizationScreen::OnDestroy();
}

void AvatarCustomizationScreenArchetypes::prepareForShow() {
    AvatarCustomizationScreen::onShow();
    if (m_from_oculus_screen) m_used_bubbles |= Back;
    if (AvatarCustomizationMenu2* menu = m_menu.get()) {
        // The whole vector is saved because the next line overwrites all three components. Calling
        // this twice without an onHide between would save the temporary (0, 20, 0) as the position
        // to restore.
        m_back_pos = menu->m_exit_settings.m_anchored_pos_3D.m_stereo;
        menu->m_exit_settings.m_anchored_pos_3D.m_stereo = Engine::Vector3(0, 20, 0);
    }
}

void AvatarCustomizationScreenArchetypes::onShow() {
    AvatarCustomizationMenu2* menu = m_menu.get();
    if (!menu) return;
    if (!m_archetypes_built) populate1DArchetypeArray();
    // A second show without an onHide between must not add the handler twice, or one view mode
    // change would rebuild the grid twice.
    if (!m_view_subscribed) {
        EventHandlers::Add(MakeHandler(this, &AvatarCustomizationScreenArchetypes::OnViewModeChanged));
        m_view_subscribed = true;
    }
    // Each show starts with nothing chosen. This has to precede showArchetypeGrid, which would
    // otherwise mark the bubble of a selection left from the last show.
    m_selected_node.reset();
    m_selected_archetype = nullptr;
    Engine::Ref<AvatarCustomizationScreenArchetypes> self(this);
    BubbleNode2* next = createIsolatedBubble("Continue", "", m_continue_settings.getIsolatedPos(),
                                             m_continue_settings.getSize(), menu->m_accept_sprite,
                                             menu->m_square_bg_color, [self](BubbleNode2* b) {
                                                 if (self) self->onConfirmArchetype(b);
                                             });
    m_continue_bubble = Engine::Ref<BubbleNode2>(next);
    if (next) {
        if (auto* rect = next->gameObject()->GetComponent<Engine::RectTransform>()) {
            rect->SetAnchorMin(Engine::Vector2(0.71f, 0.5f));
            rect->SetAnchorMax(Engine::Vector2(0.71f, 0.5f));
        }
        next->PulseOnSelect(BubblePulse::PulseSelection::IconAndBubble, 0.3f, 1.3f);
    }
    if (MenuHelp* help = m_help_instance.get())
        help->m_on_open_action = [self] {
            if (self) self->onOpenHelp();
        };
    showArchetypeGrid();
    // Comes after the grid is built, because the help switches off scrolling on m_grid. The flag
    // drops after the first show even when that was no first-time edit.
    if (menu->FirstTimeEdit && m_first_archetype) onOpenHelp();
    m_first_archetype = false;
}

// Gives -1 when there is no grid or the index falls outside the vector, since callers index
// m_archetypes_1d with the result. With 10 entries, 9 passes and 10 becomes -1.
int AvatarCustomizationScreenArchetypes::indexOf(BubbleNode2* bubble) const {
    const int index = m_grid ? m_grid->IndexOf(bubble) : -1;
    return index >= 0 && index < static_cast<int>(m_archetypes_1d.size()) ? index : -1;
}

// Builds the grid for the current view mode. Destroying the old grid first also puts the quad back
// to its saved state, so the state saved below is the original one and not the value forced on by
// the previous build.
void AvatarCustomizationScreenArchetypes::showArchetypeGrid() {
    destroyGrid();
    NodeUI* ui = m_on_avatar_bubbles.get();
    if (!ui) return;
    const bool mono = ZorvikDynamicReality::isMagicWindow();
    int node = 80;
    float arrowOffset = 30, y = 75;
    if (mono) {
        node = DetectedDevice::isCardboard ? 60 : 70;
        arrowOffset = DetectedDevice::isCardboard ? 10.0f : 20.0f;
        y = 50;
    }
    m_selected_node.reset();
    if (Engine::MeshCollider* quad = ui->mesh.get()) {
        m_on_open_quad_state = quad->enabled;
        quad->enabled = true;
        quad->gameObject()->SetActive(true);
    }
    Zorvik::Grid* grid = ui->CreateGrid(kGridName);
    // Stored before Build, because the selector and decorator find their entry with indexOf, which
    // asks m_grid.
    m_grid = Engine::Ref<Zorvik::Grid>(grid);
    if (!grid) return;
    Engine::Ref<AvatarCustomizationScreenArchetypes> self(this);
    std::function<void(const ArchetypeBase&, BubbleNode2*)> selector = [self](const ArchetypeBase& a, BubbleNode2* b) {
        if (self) self->archetypeSelector(a, b);
    };
    std::function<void(const ArchetypeBase&, BubbleNode2*)> decorator = [self](const ArchetypeBase& a, BubbleNode2* b) {
        if (self) self->archetypeDecorator(a, b);
    };
    grid->Build<ArchetypeBase>(m_archetypes_1d, 4, 2, node, node, 12, selector, Engine::Vector2(0, y), decorator);
    // Pins the arrows to the left and right edges at mid-height. The second loop shifts them
    // outwards from there by arrowOffset, for example to -30 and 30 in stereo.
    for (auto [arrow, anchorX] : {std::pair{grid->leftArrow.get(), 0.0f}, std::pair{grid->rightArrow.get(), 1.0f}})
        if (arrow) {
            arrow->SetAnchorMin(Engine::Vector2(anchorX, 0.5f));
            arrow->SetAnchorMax(Engine::Vector2(anchorX, 0.5f));
        }
    grid->overrideDeadZone(200);
    ui->SetBounds(Engine::Vector3(0, y, 0), 575, ui->getBounds().y * 1.25f, false);
    for (auto [arrow, x] : {std::pair{grid->leftArrow.get(), -arrowOffset}, std::pair{grid->rightArrow.get(), arrowOffset}})
        if (arrow) {
            if (mono) arrow->SetSizeDelta(Engine::Vector2(30, 59));
            arrow->SetAnchoredPosition3D(Engine::Vector3(x, 0, 0));
        }
    grid->showLabels(false);
    // onShow has just cleared the selection, so this serves the rebuild after a view mode change.
    // The pointer difference is the entry's position: a pointer to the third entry gives 2.
    if (m_selected_archetype) {
        const int index = static_cast<int>(m_selected_archetype - m_archetypes_1d.data());
        grid->setSelectedIndex(index, false);
    }
}

// Styles one tile. The archetype argument is not used; the entry is looked up through the bubble
// so that its address can be compared with m_selected_archetype, which points into the same
// vector.
void AvatarCustomizationScreenArchetypes::archetypeDecorator(const ArchetypeBase&, BubbleNode2* bubble) {
    AvatarCustomizationMenu2* menu = m_menu.get();
    const int index = indexOf(bubble);
    if (!menu || !bubble || index < 0) return;
    ArchetypeBase& archetype = m_archetypes_1d[static_cast<std::size_t>(index)];
    if (Bubble2* image = bubble->bubble.get()) {
        image->cutoutChild = image->cutoutParent = m_arch_frame_cutout;
        image->solidChild = image->solidParent = m_arch_frame_solid;
    }
    if (m_arch_frame_background) bubble->SetIconBG(m_arch_frame_background);
    if (Engine::Image* icon = bubble->icon.get())
        if (auto* rect = icon->gameObject()->GetComponent<Engine::RectTransform>()) rect->SetSizeDelta(Engine::Vector2(80, 80));
    if (Engine::Image* bg = bubble->iconBG.get())
        if (auto* rect = bg->gameObject()->GetComponent<Engine::RectTransform>()) {
            rect->SetAnchorMin(Engine::Vector2(0, 0));
            rect->SetAnchorMax(Engine::Vector2(1, 1));
            rect->SetOffsetMin(Engine::Vector2(0, 0));
            rect->SetOffsetMax(Engine::Vector2(0, 0));
        }
    bubble->selectedZShift = 5;
    bubble->selectedGrowFactor = 0.1f;
    // Gives each tile a small random lean: a draw of 0 becomes -8 and a draw of 8 leaves it
    // upright. A rebuild draws again.
    const float tilt = static_cast<float>(StrongRandom::GetInt(16) - 8);
    bubble->transform()->SetLocalRotation(Engine::Quaternion::Euler(0, 0, tilt));
    // Each call moves its object to the front of its siblings, so the later one wins: the icon
    // ends up ahead of the background if they share a parent.
    if (Engine::Image* bg = bubble->iconBG.get()) bg->transform()->SetAsFirstSibling();
    if (Engine::Image* icon = bubble->icon.get()) icon->transform()->SetAsFirstSibling();
    // The catalogue names each archetype's picture as a shipped PNG, which
    // loads as a texture: the tile draws it as its icon.
    bubble->SetIcon(TextureExt::ToSprite(archetype.m_icon_res.get<Engine::Texture2D>()));
    // Restores the highlight after a rebuild and gives archetypeSelector the new bubble to reset
    // later, as the old one belonged to the destroyed grid.
    if (&archetype == m_selected_archetype) {
        if (menu->m_default_bubble_selected_bg) bubble->SetIconBG(menu->m_default_bubble_selected_bg);
        m_selected_node = Engine::Ref<BubbleNode2>(bubble);
    } else if (menu->m_default_bubble_bg) {
        bubble->SetIconBG(menu->m_default_bubble_bg);
    }
}

// Moves the highlight and records the choice. The previous bubble is reset before the new one is
// marked, so selecting the same bubble twice leaves it highlighted.
void AvatarCustomizationScreenArchetypes::archetypeSelector(const ArchetypeBase&, BubbleNode2* bubble) {
    AvatarCustomizationMenu2* menu = m_menu.get();
    const int index = indexOf(bubble);
    if (!menu || !bubble || index < 0) return;
    if (BubbleNode2* previous = m_selected_node.get(); previous && menu->m_default_bubble_bg)
        previous->SetIconBG(menu->m_default_bubble_bg);
    if (menu->m_default_bubble_selected_bg) bubble->SetIconBG(menu->m_default_bubble_selected_bg);
    m_selected_node = Engine::Ref<BubbleNode2>(bubble);
    m_selected_archetype = &m_archetypes_1d[static_cast<std::size_t>(index)];
    if (BubbleNode2* next = m_continue_bubble.get()) next->SetIconBG(menu->m_accept_color);
    showHelpBox();
}

void AvatarCustomizationScreenArchetypes::showHelpBox() {
    if (m_help_box) return;
    NodeUI* ui = m_on_avatar_bubbles.get();
    if (!ui) return;
    auto params = DialogBoxParams(LocalizedStrings::AvatarCust_2_0_Msg_Archetype_tip).WithYOffset(-0.35f, -60).WithZOffset(0.95f);
    m_help_box = Engine::Ref<DialogBox>(ui->Tooltip(params));
}

void AvatarCustomizationScreenArchetypes::onConfirmArchetype(BubbleNode2*) {
    AvatarCustomizationMenu2* menu = m_menu.get();
    if (!menu) return;
    if (!m_selected_archetype) {
        Engine::Ref<AvatarCustomizationMenu2> held(menu);
        auto params = DialogBoxParams(LocalizedStrings::AvatarCust_2_0_Archetype_N_Sel)
                          .WithButtons(DialogButtons::OK)
                          .WithButtonAction([held](DialogButtons) {
                              if (held) SetGroup(held->m_on_avatar_canvas_group.get(), 1, true);
                          });
        menu->StartCoroutine(menu->showMessageBox(std::move(params)));
        SetGroup(menu->m_on_avatar_canvas_group.get(), AvatarCustomizationMenu2::kDimmedAlpha, false);
        // If ExistingBox is still empty right after the coroutine was started, the placement is
        // left alone. The scale is multiplied, so 1 becomes 0.65.
        if (DialogBox* box = menu->ExistingBox.get())
            if (PositionInFrontOfAvatar* place = box->positionInFrontOfAvatar.get()) {
                place->stereoScale *= 0.65f;
                place->controlZOffset = 0.9f;
                place->magicWindowYOffset = 20;
                place->DoUpdate();
            }
        return;
    }
    destroyGrid();
    // The avatar has to exist before the outfit is randomised, because randomiseOutfit returns at
    // once without one.
    setupAvatarFromArchetype();
    // The random outfit is optional: an exception is logged and the user still reaches the next
    // screen. The cast gives null for a missing screen and for one of another type, so one branch
    // logs both.
    try {
        // The random outfit comes from the options screen.
        if (auto* options = dynamic_cast<AvatarCustomizationScreenOptions*>(menu->getScreen(kOptionsScreen)))
            options->randomiseOutfit(AvatarCustomizationScreenOptions::AllOutfit);
        else
            Engine::Debug::LogError("Couldn't randomize outfit, failed to grab main options screen");
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("Failed to throw some fun at archetypes: ") + e.what());
    }
    menu->showScreen(menu->FirstTimeEdit ? kGateScreen : kOptionsScreen, false);
    menu->NeedsSelfie = true;
}

// Layers the avatar in order: a new editable avatar, the database's default, then the archetype.
// Setting the default last could write over what the archetype applied.
void AvatarCustomizationScreenArchetypes::setupAvatarFromArchetype() {
    AvatarCustomizationMenu2* menu = m_menu.get();
    if (!menu || !m_selected_archetype) return;
    menu->createEditableAvatar();
    if (!ZorvikDynamicReality::isAR())
        if (AvatarCustomizationControls* controls = AvatarCustomizationControls::s_open_instance())
            controls->StartCoroutine(controls->syncChairRotationToAvatar());
    ChangeClothes* clothes = menu->m_editable_avatar.get();
    if (!clothes) return;
    if (AvatarRezFx* fx = clothes->m_rez_fx.get()) {
        fx->SetForceInvisibleOff();
        fx->TriggerRezIn();
    }
    if (m_database) m_database->setDefaultAvatar(clothes);
    // A failing archetype is logged, and the avatar keeps the default plus whatever was applied
    // before the failure; the rejig still runs.
    try {
        m_selected_archetype->applyArchetype(*clothes);
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
    clothes->queueRejig(RejigMask::All);
}

void AvatarCustomizationScreenArchetypes::onOpenHelp() {
    showArchetypeHelp();
    if (MenuHelp* help = m_help_instance.get()) help->close();
}

// Stops grid scrolling and input to the bubbles while the dialog is up. The OK action reverses
// this and looks up the grid when pressed, so a grid rebuilt in the meantime is the one switched
// on again.
void AvatarCustomizationScreenArchetypes::showArchetypeHelp() {
    AvatarCustomizationMenu2* menu = m_menu.get();
    if (Zorvik::Grid* grid = m_grid.get()) {
        grid->enableGazeBasedScrolling(false);
        grid->enableScrolling(false);
    }
    NodeUI* dialogs = DialogBox::ui();
    if (!menu || !dialogs) return;
    Engine::Ref<AvatarCustomizationScreenArchetypes> self(this);
    auto params = DialogBoxParams(LocalizedStrings::AvatarCust_2_0_TT_Archetype)
                      .WithZOffset(0.95f)
                      .WithButtons(DialogButtons::OK)
                      .WithButtonAction([self](DialogButtons) {
                          if (!self) return;
                          AvatarCustomizationMenu2* m = self->m_menu.get();
                          if (NodeUI* ui = self->m_on_avatar_bubbles.get())
                              if (ui->canvasGroup) ui->canvasGroup->blocksRaycasts = true;
                          if (m) SetGroup(m->m_on_avatar_canvas_group.get(), 1, true);
                          if (Zorvik::Grid* grid = self->m_grid.get()) {
                              grid->enableGazeBasedScrolling(true);
                              grid->enableScrolling(true);
                          }
                          self->mTooltip.reset();
                      });
    mTooltip = Engine::Ref<DialogBox>(dialogs->Tooltip(params));
    if (Engine::CanvasGroup* group = menu->m_on_avatar_canvas_group.get()) group->alpha = AvatarCustomizationMenu2::kDimmedAlpha;
    if (NodeUI* ui = m_on_avatar_bubbles.get())
        if (ui->canvasGroup) ui->canvasGroup->blocksRaycasts = false;
}

// Keeps the existing Continue bubble and applies its settings to it again, but builds the grid
// anew, since tile size, height and arrow offsets depend on the mode. An inactive screen ignores
// the event.
void AvatarCustomizationScreenArchetypes::OnViewModeChanged(const void*, ViewModeChanged&) {
    AvatarCustomizationMenu2* menu = m_menu.get();
    if (!menu || !gameObject()->activeInHierarchy()) return;
    m_continue_settings.setBubble(m_continue_bubble.get());
    showArchetypeGrid();
    if (menu->FirstTimeEdit) m_parent.reset();
}

// Undoes what prepareForShow and onShow set up. prepareForShow must have run before, because the
// exit position restored here is the one it saved.
void AvatarCustomizationScreenArchetypes::onHide() {
    if (m_view_subscribed) EventHandlers::Remove(MakeHandler(this, &AvatarCustomizationScreenArchetypes::OnViewModeChanged));
    m_view_subscribed = false;
    if (AvatarCustomizationMenu2* menu = m_menu.get()) menu->m_exit_settings.m_anchored_pos_3D.m_stereo = m_back_pos;
    if (BubbleNode2* next = m_continue_bubble.get()) next->OnBecomeDestroyed();
    m_continue_bubble.reset();
    AvatarCustomizationScreen::onHide();
    if (MenuHelp* help = m_help_instance.get()) help->m_on_open_action = {};
    destroyGrid();
    if (DialogBox* box = m_help_box.get()) box->Close();
    m_help_box.reset();
    if (NodeUI* ui = m_on_avatar_bubbles.get()) ui->ResetBounds();
}

// Can be called repeatedly: without a grid it returns before touching the quad, so an old saved
// state is not written. That is why onHide may call it after onConfirmArchetype already has.
void AvatarCustomizationScreenArchetypes::destroyGrid() {
    Zorvik::Grid* grid = m_grid.get();
    if (!grid) return;
    if (NodeUI* ui = m_on_avatar_bubbles.get())
        if (Engine::MeshCollider* quad = ui->mesh.get()) {
            quad->enabled = m_on_open_quad_state;
            quad->gameObject()->SetActive(m_on_open_quad_state);
        }
    grid->DestroyGrid();
    m_grid.reset();
}

}  // namespace Zorvik
