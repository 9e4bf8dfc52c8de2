/*
 * Serves as the hub of the avatar editor, leading to the body and outfit screens and randomising
 * either part in place. The randomise bubbles start a coroutine that may ask for confirmation,
 * after which the sliders found on the body or outfit screen change the editable avatar and one
 * rejig is queued. randomiseOutfit can also be called before this screen has woken, so it finds
 * the menu through Editor. A first-time edit adds an introduction and its own back and save
 * handling, while other edits get badges for new items.
 */
#include "avatar/editor/AvatarCustomizationScreenOptions.h"

#include <array>

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "avatar/assembly/catalogue/BodyType.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/assembly/definition/RejigMask.h"
#include "avatar/editor/AvatarCustomizationMenu2.h"
#include "foundation/DetectedDevice.h"
#include "foundation/EventHandlers.h"
#include "foundation/LocalizedStrings.h"
#include "foundation/StrongRandom.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RichTextLabel.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/MenuHelp.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"
#include "xr/head/Head.h"
#include "xr/reality/ViewModeChanged.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarCustomizationScreenOptions, "Zorvik.AvatarCustomizationScreenOptions");

namespace Zorvik {

namespace {

using Kind = AvatarCustomizationSlider::Kind;

std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

// Dimming also stops input to the layer, so each path that dims it needs a matching call with
// false. A missing menu or group is ignored.
void Dim(AvatarCustomizationMenu2* menu, bool dimmed) {
    Engine::CanvasGroup* group = menu ? menu->m_on_avatar_canvas_group.get() : nullptr;
    if (!group) return;
    group->alpha = dimmed ? AvatarCustomizationMenu2::kDimmedAlpha : 1.0f;
    group->blocksRaycasts = !dimmed;
}

// A draw over 8 with 2, 5 and 7 replaced by `r2`, `r5` and `r7`.
int Replaced(int v, int r2, int r5, int r7) {
    // With r2 = 1, r5 = 4 and r7 = 6, a 5 becomes 4 and a 3 stays 3; 2, 5 and 7 do not come out.
    if (v == 2) return r2;
    if (v == 5) return r5;
    if (v == 7) return r7;
    return v;
}

// Distance from the popup layer to the head's body, as the tooltips' depth.
float PopupDepth(AvatarCustomizationMenu2* menu) {
    // Gives 0 when the menu, its popup layer, the head or the body is missing, so callers can
    // subtract from the result without a check.
    if (!menu || !menu->m_popup_bubbles || !Head::exists()) return 0;
    Engine::Transform* body = Head::instance()->Body();
    return body ? Engine::Vector3::Distance(menu->m_popup_bubbles->transform()->position(), body->position()) : 0.0f;
}

// The editor: the screen's own once it has woken, else the open one (the
// archetype screen randomises through a screen not shown yet).
AvatarCustomizationMenu2* Editor(AvatarCustomizationMenu2* bound) {
    if (bound) return bound;
    return AvatarCustomizationMenu2::exists() ? AvatarCustomizationMenu2::instance() : nullptr;
}

// Null means no database or an index past the last body type; randomiseBody then works with a bust
// of 0.
const BodyType* BodyOf(const ChangeClothes& clothes) {
    if (!AvatarCustomizationDatabase::exists()) return nullptr;
    const auto& types = AvatarCustomizationDatabase::instance()->m_body_types;
    return clothes.m_body_type_index < types.size() ? &types[clothes.m_body_type_index] : nullptr;
}

}  // namespace

void AvatarCustomizationScreenOptions::RegisterFields(Engine::ComponentFields<AvatarCustomizationScreenOptions>& f) {
    using S = AvatarCustomizationScreenOptions;
    f.Add("m_used_bubbles", &S::m_used_bubbles);
    f.Add("m_zoom_level_name", &S::m_zoom_level_name);
    f.Add("m_parent", &S::m_parent);
    f.Add("m_options_body_sprite", &S::m_options_body_sprite);
    f.Add("m_options_outfit_sprite", &S::m_options_outfit_sprite);
    f.Add("m_outfit_randomize_sprite", &S::m_outfit_randomize_sprite);
    f.Add("m_body_randomize_sprite", &S::m_body_randomize_sprite);
    f.Add("m_random_outfit_settings", &S::m_random_outfit_settings);
    f.Add("m_random_body_settings", &S::m_random_body_settings);
}

// Expects a single flag. A combination such as AllOutfit matches no case and gives Other, which is
// why randomiseOutfit tests the flags one by one.
Kind AvatarCustomizationScreenOptions::OutfitKind(RandomiseFlags flag) {
    switch (flag) {
        case Top: return Kind::Top;
        case Jacket: return Kind::Jacket;
        case Bottoms: return Kind::Bottoms;
        case Footwear: return Kind::Footwear;
        case Headwear: return Kind::Headwear;
        case Glasses: return Kind::Glasses;
        default: return Kind::Other;
    }
}

// Eyebrows and facial hair exclude each other: a bust above 0 randomises eyebrows only, exactly 0
// facial hair only. The other listed kinds do not depend on it.
bool AvatarCustomizationScreenOptions::RandomisesBodyKind(Kind kind, float bust) {
    switch (kind) {
        case Kind::Hair:
        case Kind::Ears:
        case Kind::Eyes:
        case Kind::FaceLength:
        case Kind::Nose:
        case Kind::Cheeks:
        case Kind::Lips:
        case Kind::Jaw: return true;
        case Kind::Eyebrows: return bust > 0;
        case Kind::FacialHair: return bust == 0;
        default: return false;
    }
}

// Draws eight comma-separated numbers. The first is 6 plus a multiple of 3, so a draw of 2 gives
// 12. Fields 2, 5 and 6 turn 2, 5 and 7 into 0. Field 7 is drawn before field 4, which depends on
// it: 2, 5 or 7 there gives 1, 4 or 6 here, anything else a fresh draw. One result is
// "12,3,0,4,1,6,0,2".
std::string AvatarCustomizationScreenOptions::drawColorList() {
    std::array<int, 8> f{};
    f[0] = 6 + 3 * StrongRandom::GetInt(5);
    f[1] = StrongRandom::GetInt(8);
    f[2] = Replaced(StrongRandom::GetInt(8), 0, 0, 0);
    f[3] = Replaced(StrongRandom::GetInt(8), 1, 4, 6);
    f[5] = Replaced(StrongRandom::GetInt(8), 0, 0, 0);
    f[6] = Replaced(StrongRandom::GetInt(8), 0, 0, 0);
    f[7] = StrongRandom::GetInt(8);
    // Field 4 follows the glasses colour when that is one of the replaced ones.
    f[4] = (f[7] == 2 || f[7] == 5 || f[7] == 7) ? Replaced(f[7], 1, 4, 6) : Replaced(StrongRandom::GetInt(8), 1, 4, 6);
    std::string out;
    for (std::size_t i = 0; i < f.size(); ++i) out += (i ? "," : "") + std::to_string(f[i]);
    return out;
}

// A count above kMaxBadge shows kMaxBadge itself, with no sign that there are more. Below 1 the
// text is empty.
std::string AvatarCustomizationScreenOptions::BadgeText(std::int32_t count) {
    return count < 1 ? std::string() : std::to_string(count > kMaxBadge ? kMaxBadge : count);
}

void AvatarCustomizationScreenOptions::Wake() {
    AvatarCustomizationScreen::Wake();
    m_used_bubbles = kBubbles;
}

void AvatarCustomizationScreenOptions::OnDestroy() {
    if (m_view_subscribed) EventHandlers::Remove(MakeHandler(this, &AvatarCustomizationScreenOptions::OnViewModeChanged));
    m_view_subscribed = false;
}

Engine::Coroutine AvatarCustomizationScreenOptions::onShutterClosed() {
    // Mirroring is switched on before the base step is started and awaited, so it is already in
    // force while that step runs.
    if (AvatarCustomizationMenu2* menu = m_menu.get())
        if (AvatarIK* ik = menu->m_editable_ik.get()) ik->SetMirroring(true);
    Engine::Coroutine base = AvatarCustomizationScreen::onShutterClosed();
    co_await std::move(base);
}

// Returns null without a menu or when no bubble could be made. The callers store the result in a
// Ref either way, and later uses test it.
BubbleNode2* AvatarCustomizationScreenOptions::squareBubble(const std::string& name, const Engine::Vector2& at,
                                                            const Engine::Vector2& size,
                                                            const std::shared_ptr<Engine::Sprite>& icon,
                                                            BubbleAction action) {
    AvatarCustomizationMenu2* menu = m_menu.get();
    if (!menu) return nullptr;
    BubbleNode2* b = createIsolatedBubble(name, "", at, size, icon, Engine::Color::white, std::move(action));
    if (!b) return nullptr;
    if (menu->m_default_bubble_bg) b->SetIconBG(menu->m_default_bubble_bg);
    menu->squareifyNode(b);
    b->PulseOnSelect(BubblePulse::PulseSelection::IconAndBubble, 0.3f, 1.3f);
    return b;
}

void AvatarCustomizationScreenOptions::onShow() {
    AvatarCustomizationScreen::onShow();
    AvatarCustomizationMenu2* menu = m_menu.get();
    if (!menu) return;
    Engine::Ref<AvatarCustomizationScreenOptions> self(this);
    Engine::Ref<AvatarCustomizationMenu2> held(menu);
    m_body_bubble = Engine::Ref<BubbleNode2>(
        squareBubble("BODY", Engine::Vector2(-40, -50), Engine::Vector2(60, 60), m_options_body_sprite, [held](BubbleNode2*) {
            if (held) held->showScreen(kBodyScreen, false);
        }));
    m_outfit_bubble = Engine::Ref<BubbleNode2>(
        squareBubble("OUTFIT", Engine::Vector2(40, -50), Engine::Vector2(60, 60), m_options_outfit_sprite, [held](BubbleNode2*) {
            if (held) held->showScreen(kOutfitScreen, false);
        }));
    // Has to follow the body and outfit bubbles, because the badges are attached to them.
    setNewCustomizableIndicators();
    m_randomize_outfit_bubble = Engine::Ref<BubbleNode2>(squareBubble(
        "RANDOMZIE_OUTFIT", m_random_outfit_settings.getIsolatedPos(), m_random_outfit_settings.getSize(),
        m_outfit_randomize_sprite, [self](BubbleNode2*) {
            if (self) self->StartCoroutine(self->randomiseOutfitTask());
        }));
    m_randomize_body_bubble = Engine::Ref<BubbleNode2>(squareBubble(
        "RANDOMIZE_BODY", m_random_body_settings.getIsolatedPos(), m_random_body_settings.getSize(),
        m_body_randomize_sprite, [self](BubbleNode2*) {
            if (self) self->StartCoroutine(self->randomiseBodyTask());
        }));
    if (!m_view_subscribed) {
        EventHandlers::Add(MakeHandler(this, &AvatarCustomizationScreenOptions::OnViewModeChanged));
        m_view_subscribed = true;
    }
    if (MenuHelp* help = m_help_instance.get())
        help->m_on_open_action = [self] {
            if (self) self->onOpenHelp();
        };
    // In a first-time edit, back asks before discarding and save goes through onConfirmInOptions.
    // In other edits the parent is cleared, so there is no screen to return to.
    if (menu->FirstTimeEdit) {
        createBackBubble(false, [self](BubbleNode2* b) {
            if (self) self->onBackFromOptions(b);
        });
        createSaveBubble(false, [self](BubbleNode2* b) {
            if (self) self->onConfirmInOptions(b);
        });
        if (!m_intro_done) {
            m_intro_done = true;
            StartCoroutine(spawnFirstTimerIntro());
        }
    } else {
        m_parent.reset();
    }
    // Remembers the avatar as it was on first entry, which randomiseTask compares with to see
    // whether the user has changed anything. It is taken only while none is held, so returning
    // from the body screen does not replace it.
    if (m_on_first_entry_avatar_definition.empty() && menu->m_editable_avatar)
        m_on_first_entry_avatar_definition = menu->m_editable_avatar->getDefinition();
}

void AvatarCustomizationScreenOptions::onHide() {
    AvatarCustomizationScreen::onHide();
    if (m_view_subscribed) EventHandlers::Remove(MakeHandler(this, &AvatarCustomizationScreenOptions::OnViewModeChanged));
    m_view_subscribed = false;
    for (Engine::Ref<BubbleNode2>* slot : {&m_body_bubble, &m_outfit_bubble, &m_randomize_outfit_bubble, &m_randomize_body_bubble}) {
        if (BubbleNode2* b = slot->get()) b->OnBecomeDestroyed();
        slot->reset();
    }
}

// Only the randomise bubbles take their place from settings; the body and outfit bubbles sit at
// fixed positions, (-40, -50) and (40, -50).
void AvatarCustomizationScreenOptions::OnViewModeChanged(const void*, ViewModeChanged&) {
    if (BubbleNode2* b = m_randomize_outfit_bubble.get()) m_random_outfit_settings.setBubble(b);
    if (BubbleNode2* b = m_randomize_body_bubble.get()) m_random_body_settings.setBubble(b);
}

// --- Badges ---

std::int32_t AvatarCustomizationScreenOptions::countNew(const char* screen) const {
    // Goes through Editor, so counting works before this screen has its own menu. An unknown
    // screen counts as 0.
    AvatarCustomizationMenu2* menu = Editor(m_menu.get());
    AvatarCustomizationScreen* edit = menu ? menu->getScreen(screen) : nullptr;
    if (!edit) return 0;
    std::int32_t n = 0;
    for (AvatarCustomizationSlider* s : edit->gameObject()->GetComponents<AvatarCustomizationSlider>()) n += s->hasNewCustomizables();
    return n;
}

std::int32_t AvatarCustomizationScreenOptions::getNewBodyCustomizables() const { return countNew(kBodyScreen); }
std::int32_t AvatarCustomizationScreenOptions::getNewOutfitCustomizables() const { return countNew(kOutfitScreen); }

// Keeps one badge in step with its count. The slot is passed by reference: a count of 3 creates
// the badge or updates its text, and a later 0 destroys it and clears the slot. A missing target
// bubble also removes it.
void AvatarCustomizationScreenOptions::badge(Engine::Ref<BubbleNode2>& slot, BubbleNode2* on, const char* name,
                                             float angle, std::int32_t count) {
    NodeUI* ui = m_on_avatar_bubbles.get();
    if (count <= 0 || !on || !ui) {
        if (BubbleNode2* b = slot.get()) b->OnBecomeDestroyed();
        slot.reset();
        return;
    }
    if (!slot) slot = Engine::Ref<BubbleNode2>(ui->CreateWart(name, on, angle, 90, 20));
    BubbleNode2* b = slot.get();
    if (!b) return;
    b->SetTitleText(BadgeText(count));
    b->SetTitleFontScale(1.5f);
    b->SetIconBG(Engine::Color(1, 0, 0, 1));
    if (Engine::Image* label = b->labelBG.get()) label->gameObject()->SetActive(false);
}

void AvatarCustomizationScreenOptions::setNewCustomizableIndicators() {
    AvatarCustomizationMenu2* menu = m_menu.get();
    if (!menu || menu->FirstTimeEdit) return;
    // The two angles mirror each other around 180: 135 is 45 less and 225 is 45 more.
    badge(m_body_new_indicator, m_body_bubble.get(), "NewBodyParts", 135, getNewBodyCustomizables());
    badge(m_outfit_new_indicator, m_outfit_bubble.get(), "NewOutfit", 225, getNewOutfitCustomizables());
}

// --- Randomising ---

Engine::Coroutine AvatarCustomizationScreenOptions::randomiseOutfitTask() {
    Engine::Coroutine run = randomiseTask(true);
    co_await std::move(run);
}

Engine::Coroutine AvatarCustomizationScreenOptions::randomiseBodyTask() {
    Engine::Coroutine run = randomiseTask(false);
    co_await std::move(run);
}

// Warns before overwriting the user's work, but only once. The question is skipped when it has
// been settled before or when the avatar still equals the definition from first entry, as nothing
// would be lost.
Engine::Coroutine AvatarCustomizationScreenOptions::randomiseTask(bool outfit) {
    Engine::Ref<AvatarCustomizationScreenOptions> self(this);
    // Held as a local Ref because the coroutine waits for the dialog, and the menu or the screen
    // may be gone when it resumes.
    Engine::Ref<AvatarCustomizationMenu2> menu = m_menu;
    const ChangeClothes* clothes = menu ? menu->m_editable_avatar.get() : nullptr;
    // Without an editable avatar this is false, so the question is still asked unless it was
    // settled before.
    const bool unchanged = clothes && clothes->getDefinition() == m_on_first_entry_avatar_definition;
    auto run = [self, outfit] {
        if (!self) return;
        outfit ? self->randomiseOutfit(AllOutfit) : self->randomiseBody();
    };
    if (m_random_warned || unchanged) {
        run();
        co_return;
    }
    NodeUI* popups = menu ? menu->m_popup_bubbles.get() : nullptr;
    if (!popups) co_return;
    Dim(menu.get(), true);
    auto params = DialogBoxParams(outfit ? LocalizedStrings::AvatarCust_2_0_Msg_Rand_Warn_Outfit
                                         : LocalizedStrings::AvatarCust_2_0_Msg_Rand_Warn_Appear)
                      .WithButtons(DialogButtons::yesNo)
                      .WithZOffset(0.99f);
    m_warn_dialog = Engine::Ref<DialogBox>(popups->Dialog(params));
    {
        auto answered = Engine::WaitUntil([] { return DialogBox::m_lastButtonPressed() != DialogButtons::none; });
        co_await answered;
    }
    const DialogButtons pressed = DialogBox::m_lastButtonPressed();
    // Tested again after the wait, since the lines below write to members.
    if (!self) co_return;
    m_warn_dialog.reset();
    Dim(menu.get(), false);
    // Set whatever the answer, so after a no the next press randomises without asking. Any button
    // other than no counts as consent.
    m_random_warned = true;
    if (pressed != DialogButtons::no) run();
}

// Randomises the kinds of clothing whose bits are set in flags. Setting m_random_warned also
// affects calls from the archetype screen: while it is set, the randomise bubbles run without a
// question.
void AvatarCustomizationScreenOptions::randomiseOutfit(std::int32_t flags) {
    m_random_warned = true;
    AvatarCustomizationMenu2* menu = Editor(m_menu.get());
    ChangeClothes* clothes = menu ? menu->m_editable_avatar.get() : nullptr;
    if (!menu || !clothes) return;
    for (const auto& screen : menu->m_screens) {
        if (!screen || screen->gameObject()->name() != kOutfitScreen) continue;
        // Drawn once outside the slider loop, so the sliders get the same colour list and the
        // pieces are coloured from one draw.
        const std::string colors = drawColorList();
        for (AvatarCustomizationSlider* s : screen->gameObject()->GetComponents<AvatarCustomizationSlider>())
            for (RandomiseFlags flag : {Glasses, Jacket, Top, Bottoms, Footwear, Headwear})
                if ((flags & flag) && s->kind() == OutfitKind(flag)) s->randomizeAvatar(*clothes, std::string(), colors);
    }
    clothes->queueRejig(RejigMask::All);
    // Called from the archetype screen, this object may not have woken yet and then has no bubbles
    // to badge.
    if (m_menu) setNewCustomizableIndicators();
}

// Works like randomiseOutfit on the body screen's sliders, but passes no colour list. Which kinds
// take part depends on the current body type.
void AvatarCustomizationScreenOptions::randomiseBody() {
    m_random_warned = true;
    AvatarCustomizationMenu2* menu = Editor(m_menu.get());
    ChangeClothes* clothes = menu ? menu->m_editable_avatar.get() : nullptr;
    if (!menu || !clothes) return;
    for (const auto& screen : menu->m_screens) {
        if (!screen || screen->gameObject()->name() != kBodyScreen) continue;
        for (AvatarCustomizationSlider* s : screen->gameObject()->GetComponents<AvatarCustomizationSlider>()) {
            // The body type as it is at this moment (a slider before may have changed it).
            const BodyType* body = BodyOf(*clothes);
            // An unknown body type counts as a bust of 0, so facial hair is randomised and
            // eyebrows are left alone.
            if (RandomisesBodyKind(s->kind(), body ? body->m_boobies : 0)) s->randomizeAvatar(*clothes, std::string(), std::string());
        }
    }
    clothes->queueRejig(RejigMask::All);
    if (m_menu) setNewCustomizableIndicators();
}

// --- Help and the first-time introduction ---

void AvatarCustomizationScreenOptions::onOpenHelp() {
    AvatarCustomizationMenu2* menu = m_menu.get();
    NodeUI* dialogs = DialogBox::ui();
    if (!menu || !dialogs) return;
    std::string text = Text(LocalizedStrings::AvatarCust_2_0_TT_Options_Help);
    // The text on the control method is added only on Cardboard in the flat view.
    if (DetectedDevice::isCardboard && ZorvikDynamicReality::isMagicWindow())
        text += "\n" + Text(LocalizedStrings::AvatarCust_2_0_TT_Control_Method);
    text += Text(LocalizedStrings::AvatarCust_2_0_TT_OK_INDENT) + Text(LocalizedStrings::AvatarCust_2_0_TT_Back_INDENT);
    Dim(menu, true);
    Engine::Ref<AvatarCustomizationMenu2> held(menu);
    // The small subtraction puts the tooltip just in front of the popup layer: a depth of 1.5
    // gives 1.49. The OK action holds the menu and removes the dimming.
    auto params = DialogBoxParams(text)
                      .WithZOffset(PopupDepth(menu) - 0.01f)
                      .WithButtons(DialogButtons::OK)
                      .WithButtonAction([held](DialogButtons) { Dim(held.get(), false); });
    mTooltip = Engine::Ref<DialogBox>(dialogs->Tooltip(params));
    if (DialogBox* box = mTooltip.get())
        if (Engine::RichTextLabel* label = box->m_text.get()) {
            label->fontSize = 15;
            label->lineSpacing = -10;
        }
    if (MenuHelp* help = m_help_instance.get()) help->close();
}

// Shows three tooltips one after the other and waits for next after each. The layer stays dimmed
// throughout, not just while a single tooltip is up.
Engine::Coroutine AvatarCustomizationScreenOptions::spawnFirstTimerIntro() {
    Engine::Ref<AvatarCustomizationScreenOptions> self(this);
    Engine::Ref<AvatarCustomizationMenu2> menu = m_menu;
    Dim(menu.get(), true);
    float z = PopupDepth(menu.get()) - 0.01f;
    struct Step {
        LocalizedStrings text;
        float stereo;
        bool measure;
    };
    for (const Step& step : {Step{LocalizedStrings::AvatarCust_2_0_FT_Options_1, 0.16f, false},
                             Step{LocalizedStrings::AvatarCust_2_0_FT_Options_2, 0.1f, false},
                             Step{LocalizedStrings::AvatarCust_2_0_FT_Options_3, 0.16f, true}}) {
        if (!self) co_return;
        // The last step measures the depth again, because the head may have moved while the first
        // two were read; those share the first measurement.
        if (step.measure) z = PopupDepth(menu.get()) - 0.01f;
        NodeUI* dialogs = DialogBox::ui();
        // Leaves the loop instead of the coroutine, so the dimming is still removed.
        if (!dialogs) break;
        auto params = DialogBoxParams(step.text).WithYOffset(step.stereo, 30).WithZOffset(z).WithButtons(DialogButtons::next);
        mTooltip = Engine::Ref<DialogBox>(dialogs->Tooltip(params));
        auto pressed = Engine::WaitUntil([] { return DialogBox::m_lastButtonPressed() == DialogButtons::next; });
        co_await pressed;
    }
    Dim(menu.get(), false);
}

// --- First-time back and save ---

void AvatarCustomizationScreenOptions::onBackFromOptions(BubbleNode2*) { StartCoroutine(backFromOptionsTask()); }

// Asks before throwing the avatar away. Without a popup layer nothing happens, as the question
// cannot be put.
Engine::Coroutine AvatarCustomizationScreenOptions::backFromOptionsTask() {
    Engine::Ref<AvatarCustomizationScreenOptions> self(this);
    Engine::Ref<AvatarCustomizationMenu2> menu = m_menu;
    NodeUI* popups = menu ? menu->m_popup_bubbles.get() : nullptr;
    if (!popups) co_return;
    auto params = DialogBoxParams(LocalizedStrings::AvatarCust_2_0_Msg_Discard).WithButtons(DialogButtons::yesNo).WithZOffset(0.99f);
    Engine::Ref<DialogBox> box(popups->Dialog(params));
    Dim(menu.get(), true);
    {
        // Waits on this box's own button and also ends when the box disappears, so the coroutine
        // cannot hang on a closed dialog. A vanished box counts as no.
        auto answered = Engine::WaitUntil([box] { return !box || box->m_buttonPressed != DialogButtons::none; });
        co_await answered;
    }
    const DialogButtons pressed = box ? box->m_buttonPressed : DialogButtons::no;
    Dim(menu.get(), false);
    if (!self || pressed != DialogButtons::yes) co_return;
    // From now on the back bubble calls onBackBubble directly, so the question is not asked a
    // second time for an avatar that is already discarded.
    createBackBubble(false, [self](BubbleNode2* b) {
        if (self) self->onBackBubble(b);
    });
    onBackBubble(nullptr);
    if (menu) menu->destroyEditableAvatar();
}

// Runs the base save as if the screen had no parent, then puts the parent back so that back still
// works. Only what onSaveBubble does before it returns sees the empty parent; work it defers would
// find the restored one.
void AvatarCustomizationScreenOptions::onConfirmInOptions(BubbleNode2* bubble) {
    Engine::Ref<AvatarCustomizationScreen> parent = m_parent;
    m_parent.reset();
    onSaveBubble(bubble);
    m_parent = parent;
}

}  // namespace Zorvik
