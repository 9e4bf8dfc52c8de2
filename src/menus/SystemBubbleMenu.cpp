/*
 * Builds and runs the system menu: a centre bubble with the user's picture and name, child bubbles
 * around it that lead to the other menus, and a row of status toggles. ShowMainMenu clones the
 * template once and Awake builds the level; a later call while the menu is open clears the bubbles
 * and builds them anew. The open menu and its object are held in one shared ClassState, and Close
 * drops the menu from it before the object is destroyed. ReInitBubbles refreshes bubbles in place,
 * reusing those still held, while Update polls session and voice state each frame to recolour the
 * toggles.
 */
#include "menus/SystemBubbleMenu.h"

#include <cmath>
#include <functional>
#include <string>

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "avatar/live/PersonalShield.h"
#include "backend/Features.h"
#include "backend/Profile.h"
#include "foundation/DetectedDevice.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/LocalString.h"
#include "foundation/SceneObjectExt.h"
#include "media/MovieStreams.h"
#include "experiences/ExperienceLibrary.h"
#include "menus/AvatarMenu.h"
#include "menus/ExperiencesMenu.h"
#include "menus/MainMenuDigitalClock.h"
#include "menus/OptionsMenu.h"
#include "menus/SystemMenu.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "onboarding/RecordPlaybackTutorial.h"
#include "onboarding/Tutorial.h"
#include "people/ConnectionScreenUI.h"
#include "people/FriendRequests.h"
#include "people/MessageHandler.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextBase.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/Text.h"
#include "menus/RecordingScreen.h"
#include "recording/RelayRecord.h"
#include "ui/bubbles/Bubble2.h"
#include "ui/bubbles/BubbleLabel.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "library/ContentLibraryUI.h"
#include "net/sessions/LeaveSession.h"
#include "recording/ReplayFile.h"
#include "ui/panes/BackAndClose.h"
#include "ui/panes/DialogBox.h"
#include "ui/panes/UIPaneAnimator.h"
#include "ui/panes/UIStack.h"
#include "voice/CommsIcon.h"
#include "voice/NetVoiceTransmit.h"
#include "xr/reality/ViewModeChanged.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SystemBubbleMenu, "Zorvik.SystemBubbleMenu");

namespace Zorvik {

namespace {

const Engine::Color kGrey(0.5f, 0.5f, 0.5f, 1);
const Engine::Color kRed(1, 0, 0, 1);

// A string with no entry yields empty text, so callers can pass the result straight to a label.
std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

bool PlayingBack() { return RelayRecord::IsPlayingRecording(); }

bool IsHost() { return ExperienceSession::GetIsHost(); }

bool TheatresOffered() { return IsHost() && MovieStreams::PlayerFeatureEnabled(); }

bool ExperienceLoading() { return ExperienceLibrary::exists() && ExperienceLibrary::instance()->IsLoading(); }

// A yes/no question on the modal layer; yes runs the action.
DialogBox* Ask(LocalizedStrings question, std::function<void()> onYes) {
    // Without a dialog layer no question is shown and the action never runs; the null result tells
    // the caller there is nothing to watch. Any button other than yes just leaves the action
    // unrun.
    NodeUI* ui = DialogBox::ui();
    if (!ui) return nullptr;
    return ui->Dialog(DialogBoxParams(question).WithButtons(DialogButtons::yesNo).WithButtonAction(
        [onYes = std::move(onYes)](DialogButtons pressed) {
            if (pressed == DialogButtons::yes) onYes();
        }));
}

// The mode is a set of flags, so one bit is tested and other bits may be set alongside it.
bool SpectatingAllowed() { return (NetSessions::m_spectableMode() & NetSessions::AllowSpectate) != 0; }

// The first descendant named name, depth first (the object itself included).
Engine::Transform* FindDeep(Engine::Transform* t, const std::string& name) {
    // Pre-order search: an object is tested before its children, and a whole branch is searched
    // before the next sibling. A null start gives null, so a lookup can be chained onto one that
    // failed.
    if (!t) return nullptr;
    if (t->gameObject()->name() == name) return t;
    for (int i = 0; i < t->childCount(); ++i)
        if (Engine::Transform* found = FindDeep(t->GetChild(i), name)) return found;
    return nullptr;
}

}  // namespace

void SystemBubbleMenu::RegisterFields(Engine::ComponentFields<SystemBubbleMenu>& f) {
    f.Add("m_bubbles2", &SystemBubbleMenu::m_bubbles2);
    f.Add("Animator", &SystemBubbleMenu::Animator);
    f.Add("Canvas", &SystemBubbleMenu::Canvas);
}

// The state belongs to the runtime as a service, so the static functions and the component
// instance all see the same two references.
SystemBubbleMenu::ClassState& SystemBubbleMenu::Class() { return Engine::Runtime::Get().Service<ClassState>(); }

// Turns false as soon as Close has run, even though the menu object still exists for the length of
// the close delay.
bool SystemBubbleMenu::IsActive() {
    const auto& menu = Class().m_systemBubbleMenu;
    return static_cast<bool>(menu);
}

SystemBubbleMenu* SystemBubbleMenu::ActiveSystemBubbleMenu() { return Class().m_systemBubbleMenu.get(); }

bool SystemBubbleMenu::inTutorial() { return SystemMenu::exists() && SystemMenu::instance()->inTutorial; }

bool SystemBubbleMenu::isOnboarding() { return SystemMenu::exists() && SystemMenu::instance()->isOnboarding; }

// --- Opening and closing ---

void SystemBubbleMenu::ShowMainMenu() {
    ClassState& state = Class();
    if (!state.m_systemMenuObj) {
        const auto tmpl = NodeUI::GlobalTemplate("SystemMenu");
        if (!tmpl) {
            Engine::Debug::LogError("SystemBubbleMenu: no menu template");
            return;
        }
        // The clone gets its scene survival and its entry in the shared state before it is
        // activated, so the object is already on record by the time the menu comes to life.
        Engine::GameObject* obj = SceneObjectExt::CloneTemplate(tmpl, nullptr, "SystemBubbleMenu", false);
        if (!obj) return;
        Engine::Object::DontDestroyOnLoad(obj);
        state.m_systemMenuObj = Engine::Ref<Engine::GameObject>(obj);
        obj->SetActive(true);
        // The stack receives a callback that goes through Close, so dismissing the pane from there
        // clears the shared state just as any other closing does.
        if (UIStack::exists()) UIStack::instance()->Push(obj, [] { Close(); });
        return;
    }
    SystemBubbleMenu* menu = state.m_systemBubbleMenu.get();
    if (!menu) return;  // closing
    // The ring and the free-standing toggles are cleared separately, since the toggles are made
    // with CreateIsolated. Both must go before the rebuild, which creates every bubble afresh.
    if (NodeUI* ui = menu->m_bubbles2.get()) {
        ui->DestroyGraph();
        ui->DestroyAllIsolated();
    }
    menu->BuildMainLevel();
}

// Does nothing when no menu is open, so a second call during the delay neither restarts it nor
// destroys twice.
void SystemBubbleMenu::Close() {
    ClassState& state = Class();
    SystemBubbleMenu* menu = state.m_systemBubbleMenu.get();
    if (!state.m_systemMenuObj || !menu) return;
    // The menu counts as closed at once; its object goes a moment later.
    state.m_systemBubbleMenu = {};
    // The object's reference is deliberately left in the shared state. Until the object is gone it
    // keeps ShowMainMenu from cloning a second menu beside the one going away.
    Engine::Object::Destroy(state.m_systemMenuObj, kCloseDelay_s);
}

// --- Lifecycle ---

void SystemBubbleMenu::Awake() {
    // Registers the instance before building, so code reached from the build already finds this
    // menu as the active one.
    Class().m_systemBubbleMenu = Engine::Ref<SystemBubbleMenu>(this);
    // A UI assigned in the template wins; the search, which includes inactive children, only fills
    // a gap.
    if (!m_bubbles2) m_bubbles2 = Engine::Ref<NodeUI>(gameObject()->GetComponentInChildren<NodeUI>(true));
    EventHandlers::Add(MakeHandler(this, &SystemBubbleMenu::OnViewModeChanged));
    m_viewModeSubscribed = true;
    BuildMainLevel();
}

// Undoes what Awake and the bubbles registered. After a normal Close the shared reference is
// already empty, so the first branch runs only when the object is destroyed some other way. The
// comparison with this also keeps an old instance from wiping the entry of a newer one.
void SystemBubbleMenu::OnDestroy() {
    ClassState& state = Class();
    if (state.m_systemBubbleMenu.get() == this) {
        DestroyBubblesUnderUI();
        state.m_systemBubbleMenu = {};
    }
    if (m_viewModeSubscribed) {
        // The handler is built again from the same object and method, so it has to name the same
        // pair as the one added in Awake. The flag limits removal to an instance that did
        // subscribe.
        EventHandlers::Remove(MakeHandler(this, &SystemBubbleMenu::OnViewModeChanged));
        m_viewModeSubscribed = false;
    }
    // The listener is registered under this pointer as its key, so it must be taken off before the
    // object goes away.
    if (theatreWatching && MovieStreams::exists()) MovieStreams::instance()->RemoveListener_UnwatchedMovieCount(this);
    theatreWatching = false;
}

void SystemBubbleMenu::DestroyBubblesUnderUI() {
    NodeUI* ui = m_bubbles2.get();
    Engine::Transform* holder = ui && ui->nodes ? ui->nodes->transform() : nullptr;
    if (!holder) return;
    // Counts down so that the remaining indices stay valid even if a destroyed child leaves the
    // list at once.
    for (int i = holder->childCount() - 1; i >= 0; --i) Engine::Object::Destroy(holder->GetChild(i)->gameObject());
}

// --- The main level ---

void SystemBubbleMenu::BuildMainLevel() {
    // Creates everything with forceNew set, so it expects an empty bubble UI: a fresh clone, or
    // one ShowMainMenu has just cleared. The back button state is set even when there is no bubble
    // UI to fill.
    NodeUI* ui = m_bubbles2.get();
    if (Animator) Animator->m_haveBackButton = false;
    if (!inTutorial() && BackAndClose::exists()) BackAndClose::instance()->Show(nullptr);
    if (!ui) return;

    BubbleNode2* centre = ui->CreateBubble("MAIN MENU");
    m_center = Engine::Ref<BubbleNode2>(centre);
    if (!centre) return;
    std::shared_ptr<Engine::Texture2D> picture = Profile::exists() ? Profile::instance()->profilePictureTexture : nullptr;
    if (picture)
        centre->SetIconBG(Engine::Sprite::Create(
            picture, Engine::Rect(0, 0, static_cast<float>(picture->width()), static_cast<float>(picture->height())),
            Engine::Vector2(0.5f, 0.5f)));
    else
        Icon(centre, "IconAvatar");

    // The arc the children are spread over depends on whether the spectator label is shown. It
    // changes only if the feature is on, the label could be created and spectating is allowed; a
    // hidden label leaves the default arc.
    float span = kDefaultSpan_deg;
    if (Features::IsEnabled(Feature::Spectate)) {
        // The label is created even when spectating is not allowed at present, only hidden.
        // UpdateSpectatorCount needs it to exist so that it can show it later without a rebuild.
        BubbleLabel* label = ui->CreateLabel("SpectateLabel", centre, 120, 60);
        if (label) {
            if (SpectatingAllowed()) {
                label->gameObject()->SetActive(true);
                label->SetIcon(NodeUI::GlobalSprite("IconSpectate"));
                label->SetText(std::string());
                label->transform()->SetLocalScale(Engine::Vector3(0.6f, 0.6f, 0.6f));
                span = kSpectateSpan_deg;
            } else {
                label->gameObject()->SetActive(false);
            }
        }
    }

    const std::string name = Profile::exists() ? Profile::instance()->profileName().value_or(std::string()) : "";
    // The name is user text, so it is escaped: a name such as <b>Ann</b> shows its tags as
    // characters and cannot restyle the label.
    centre->SetLabelText(Engine::RichTextBase::EscapeRichText(name), true);
    centre->SetLabelAlwaysVisible(true);

    // Which bubbles appear depends on the session. A host who is alone, with theatres not offered,
    // Orbiq2 on and no recording or playback running, gets six: avatar, experiences, options,
    // content, connections and record. A guest in company gets avatar, options, leave, content and
    // connections, plus a stop bubble if something is being recorded or played.
    AvatarBubble(true);
    if (IsHost()) ExperiencesBubble(true);
    if (TheatresOffered()) TheatresBubble(true);
    OptionsBubble(true);
    if (!ExperienceSession::GetIsAlone()) LeaveBubble();
    ContentBubble(true);
    ConnectionsBubble();
    RecordingBubble(true);

    // Layout comes after the last bubble is created, because a bubble added later would have no
    // share of the arc.
    centre->LayoutChildren(span);
    if (Animator) centre->SetChildrenAnimator(Animator.get());

    AddClock(centre);
    CreateStatusToggles();
    ApplyLabelVisibility();
    StartCoroutine(AddVoiceIndicator());
}

// Makes the clock from a copy of the centre's label, so it takes on the label's look, and then
// moves the copy down below the name.
void SystemBubbleMenu::AddClock(BubbleNode2* centre) {
    const bool wasVisible = centre->GetLabelAlwaysVisible();
    // The label is forced visible while it is being copied, then put back to its earlier setting,
    // so the copy does not depend on whether the label happened to be shown.
    centre->SetLabelAlwaysVisible(true);
    Engine::GameObject* clone = centre->CloneLabelBG();
    centre->SetLabelAlwaysVisible(wasVisible);
    if (!clone) return;
    // The new name also matters to AddVoiceIndicator, which looks for LabelBG a frame later and so
    // cannot take this copy for the real one.
    clone->SetName("Clock");
    clone->SetActive(true);
    // Rich text is preferred and plain text is the fallback; the clock component must sit on the
    // object that holds the text. Inactive children are searched too.
    if (auto* text = clone->GetComponentInChildren<Engine::RichTextLabel>(true))
        text->gameObject()->AddComponent<MainMenuDigitalClock>();
    else if (auto* plain = clone->GetComponentInChildren<Engine::Text>(true))
        plain->gameObject()->AddComponent<MainMenuDigitalClock>();
    Engine::Transform* t = clone->transform();
    const Engine::Vector3 p = t->localPosition();
    t->SetLocalPosition(Engine::Vector3(p.x, p.y - kClockDrop, p.z));
}

Engine::Coroutine SystemBubbleMenu::AddVoiceIndicator() {
    // Waits a frame before looking up the label, so the centre may have been replaced or destroyed
    // meanwhile. That is why m_center is read and tested after the wait and not before.
    co_await Engine::NextFrame();
    Engine::GameObject* voiceIcon = NodeUI::GlobalObject("CommsIcon");
    Engine::Transform* labelBG = m_center ? FindDeep(m_center->transform(), "LabelBG") : nullptr;
    if (!voiceIcon || !labelBG) co_return;
    if (Engine::GameObject* clone = SceneObjectExt::CloneTemplate(voiceIcon, labelBG)) clone->SetActive(true);
}

void SystemBubbleMenu::ApplyLabelVisibility() {
    NodeUI* ui = m_bubbles2.get();
    if (!ui) return;
    // Both conditions are needed: a cardboard device outside the magic window, or a magic window
    // on another device, takes the other branch.
    if (ZorvikDynamicReality::isMagicWindow() && DetectedDevice::isCardboard)
        ui->SetBubbleLabelsVisible(true);
    else
        // Speech-to-text is not offered on this device, so labels show on focus only.
        ui->SetBubbleLabelsVisible(DetectedDevice::SupportsSpeechToText);
}

void SystemBubbleMenu::OnViewModeChanged(const void*, ViewModeChanged&) { ApplyLabelVisibility(); }

// --- Child bubbles ---

BubbleNode2* SystemBubbleMenu::Child(Engine::Ref<BubbleNode2>& kept, bool forceNew, const std::string& name) {
    // Returns the held bubble while it still exists, and otherwise creates one and holds it. The
    // callers then set icon, text and action again in either case, which is how ReInitBubbles
    // refreshes a bubble without moving it. With forceNew the old reference is overwritten, not
    // destroyed, so clearing is up to the caller.
    if (!forceNew && kept) return kept.get();
    NodeUI* ui = m_bubbles2.get();
    BubbleNode2* bubble = ui ? ui->CreateBubble(name) : nullptr;
    kept = Engine::Ref<BubbleNode2>(bubble);
    return bubble;
}

// The look and the behaviour of a disabled bubble go together: clearing the action matters for a
// reused bubble, which may still carry one from before.
void SystemBubbleMenu::Grey(BubbleNode2* bubble) {
    bubble->SetIconBG(kGrey);
    bubble->SetAction(nullptr);
}

void SystemBubbleMenu::Colour(BubbleNode2* bubble, const std::string& colourName) {
    // An unknown colour name leaves the bubble's present colour untouched, so a caller that needs
    // a certain fallback must set it first, as OptionsBubble does with grey.
    if (auto colour = NodeUI::GlobalColour(colourName)) bubble->SetIconBG(*colour);
}

void SystemBubbleMenu::Icon(BubbleNode2* bubble, const std::string& spriteName) {
    bubble->SetIcon(NodeUI::GlobalSprite(spriteName));
}

BubbleNode2* SystemBubbleMenu::AvatarBubble(bool forceNew) {
    BubbleNode2* b = Child(m_currentAvatarBubble, forceNew, "AVATAR");
    if (!b) return nullptr;
    Icon(b, "IconAvatar");
    b->SetLabelText(Text(LocalizedStrings::Menu_AvatarBubble), true);
    // Spectators are barred here but not from the other bubbles, which test only the tutorial and,
    // in most cases, playback.
    if (ExperienceSession::GetIsSpectator() || PlayingBack() || inTutorial()) {
        Grey(b);
    } else {
        Colour(b, "BgColAvatar");
        // The action holds a reference and not a bare this, since the bubble may be pressed after
        // the menu component has gone; the reference is then empty and that step is skipped.
        Engine::Ref<SystemBubbleMenu> self(this);
        b->SetAction([self](BubbleNode2* selected) {
            if (self && self->Animator) self->Animator->m_haveBackButton = false;
            if (AvatarMenu::exists()) AvatarMenu::instance()->ShowAvatarOptions(selected);
        });
    }
    const bool news = AvatarCustomizationDatabase::exists() &&
                      AvatarCustomizationDatabase::instance()->CachedNewCustomizablesRemaining() > 0;
    // The badge for new items is shown only to a user who is alone and past onboarding and the
    // tutorial, and only if the count is above zero.
    if (ExperienceSession::GetIsAlone() && !isOnboarding() && !inTutorial() && news && m_bubbles2) {
        const int count = AvatarCustomizationDatabase::instance()->CachedNewCustomizablesRemaining();
        if (BubbleNode2* wart = m_bubbles2->CreateWart("NewCustomizables", b, 250, 45, 20)) {
            wart->SetTitleText(std::to_string(count));
            wart->SetTitleFontScale(1.5f);
            wart->SetIconBG(kRed);
            if (wart->labelBG) wart->labelBG->gameObject()->SetActive(false);
        }
    }
    return b;
}

BubbleNode2* SystemBubbleMenu::ExperiencesBubble(bool forceNew) {
    BubbleNode2* b = Child(m_currentExperiencesBubble, forceNew, "EXPERIENCES");
    if (!b) return nullptr;
    Icon(b, "IconExperiences");
    b->SetLabelText(Text(LocalizedStrings::Menu_DestinBubble), true);
    if (inTutorial() || PlayingBack()) {
        Grey(b);
    } else {
        Colour(b, "BgColExperiences");
        // Experiences and theatres share one menu; the flag is false here and true in
        // TheatresBubble.
        b->SetAction([](BubbleNode2*) { ExperiencesMenu::Create(false); });
    }
    return b;
}

BubbleNode2* SystemBubbleMenu::TheatresBubble(bool forceNew) {
    BubbleNode2* b = Child(m_currentTheatresBubble, forceNew, "THEATRES");
    if (!b) return nullptr;
    Icon(b, "IconTheatres");
    b->SetLabelText("Theatres", true);
    if (inTutorial() || PlayingBack()) {
        Grey(b);
    } else {
        Colour(b, "BgColTheatres");
        b->SetAction([](BubbleNode2*) { ExperiencesMenu::Create(true); });
    }
    WatchUnwatchedCount();
    const int unwatched = MovieStreams::exists() ? MovieStreams::instance()->unwatchedMoviesCount : 0;
    // A badge still held is kept, so refreshing the bubble in place does not put a second one on
    // top. Its number is then kept current by OnMovieUnwatchedChanged.
    if (unwatched > 0 && m_bubbles2 && !theatreWart) {
        if (BubbleNode2* wart = m_bubbles2->CreateWart("NewMovies", b, 45)) {
            theatreWart = Engine::Ref<BubbleNode2>(wart);
            wart->SetTitleText(std::to_string(unwatched), Engine::Color::white);
            if (Engine::RichTextLabel* title = wart->title()) {
                // Auto-sizing with equal limits pins the text at 21, whether the count has one
                // digit or three.
                title->enableAutoSizing = true;
                title->fontSizeMin = 21;
                title->fontSizeMax = 21;
                title->fontSize = 21;
            }
            wart->SetIconBG(kRed);
            if (wart->bubble) wart->bubble->SetColor(kRed);
            if (wart->iconBG) wart->iconBG->gameObject()->SetActive(false);
        }
    }
    return b;
}

void SystemBubbleMenu::WatchUnwatchedCount() {
    // Registers at most once per menu, although every build and refresh of the theatres bubble
    // comes through here. If the movie service does not exist yet, the flag stays false and the
    // next call tries again.
    if (theatreWatching || !MovieStreams::exists()) return;
    theatreWatching = true;
    Engine::Ref<SystemBubbleMenu> self(this);
    MovieStreams::instance()->AddListener_UnwatchedMovieCount(this, [self](std::int32_t count) {
        if (self) self->OnMovieUnwatchedChanged(count);
    });
}

void SystemBubbleMenu::OnMovieUnwatchedChanged(int count) {
    Engine::Debug::Log("SystemBubbleMenu.OnMovieUnwatchedChanged :" + std::to_string(count));
    // Only rewrites a badge that exists; creating one is left to TheatresBubble.
    if (theatreWart) theatreWart->SetTitleText(std::to_string(count));
}

BubbleNode2* SystemBubbleMenu::OptionsBubble(bool forceNew) {
    BubbleNode2* b = Child(m_currentOptionsBubble, forceNew, "OPTIONS");
    if (!b) return nullptr;
    Icon(b, "IconOptions");
    b->SetLabelText(Text(LocalizedStrings::Menu_OptionsBubble), true);
    if (inTutorial()) {
        Grey(b);
    } else {
        // Grey goes on first so that the bubble has a defined background if the palette lacks its
        // colour.
        b->SetIconBG(kGrey);
        Colour(b, "BgColOptions");
        Engine::Ref<SystemBubbleMenu> self(this);
        b->SetAction([self](BubbleNode2* selected) {
            // Options opens as a level of its own under the selected bubble, so the back button is
            // switched on here; BuildMainLevel switches it off again on return.
            if (self && self->Animator) self->Animator->m_haveBackButton = true;
            OptionsMenu::ShowOptions(selected);
        });
    }
    return b;
}

// Not held in a member, so it is made only by a full build and ReInitBubbles leaves it alone. The
// same goes for ConnectionsBubble.
BubbleNode2* SystemBubbleMenu::LeaveBubble() {
    NodeUI* ui = m_bubbles2.get();
    BubbleNode2* b = ui ? ui->CreateBubble("LEAVE") : nullptr;
    if (!b) return nullptr;
    Icon(b, "IconLeave");
    b->SetLabelText(Text(LocalizedStrings::Menu_LeaveBubble), true);
    Colour(b, "BgColLeave");
    b->SetAction([](BubbleNode2*) { SystemMenu::QuitSession(); });
    return b;
}

BubbleNode2* SystemBubbleMenu::ContentBubble(bool forceNew) {
    BubbleNode2* b = Child(m_currentGalleryBubble, forceNew, "Content");
    if (!b) return nullptr;
    Icon(b, "IconContentLibrary");
    b->SetLabelText(Text(LocalizedStrings::Menu_ContentBubble), true);
    if (inTutorial() || PlayingBack()) {
        Grey(b);
    } else {
        Colour(b, "BgColContentLibrary");
        b->SetAction([](BubbleNode2*) {
            SystemMenu::ShowContentLibraryUI(ContentLibraryOpenAs::asContentLibrary, std::nullopt);
        });
    }
    return b;
}

BubbleNode2* SystemBubbleMenu::ConnectionsBubble() {
    NodeUI* ui = m_bubbles2.get();
    BubbleNode2* b = ui ? ui->CreateBubble("CONNECTIONS") : nullptr;
    if (!b) return nullptr;
    Icon(b, "IconConnections");
    b->SetLabelText(Text(LocalizedStrings::Menu_ConnecBubble), true);
    if (PlayingBack()) {
        Grey(b);
    } else {
        Colour(b, "BgColConnections");
        b->SetAction([](BubbleNode2*) { ConnectionScreenUI::Show(); });
    }
    // The two badges are independent and sit at different places, 315 and 45, so both can show at
    // once. Neither takes pointer rays, which leaves the press to the bubble beneath.
    if (FriendRequests::HaveOutstandingRequests())
        if (BubbleNode2* wart = ui->CreateWart("PendingFriends", b, 315)) {
            Icon(wart, "IconPendingFriend");
            Colour(wart, "BgPendingFriend");
            if (wart->bubble) wart->bubble->setRaycastTarget(false);
        }
    if (MessageHandler::exists() && MessageHandler::instance()->HaveWeUnreadMessages())
        if (BubbleNode2* wart = ui->CreateWart("PendingMail", b, 45)) {
            Icon(wart, "IconHaveMail");
            Colour(wart, "BgColHaveMail");
            if (wart->bubble) wart->bubble->setRaycastTarget(false);
        }
    return b;
}

BubbleNode2* SystemBubbleMenu::RecordBubble(bool forceNew) {
    BubbleNode2* b = Child(m_currentRecordBubble, forceNew, "Record");
    if (!b) return nullptr;
    Icon(b, "IconRecord");
    b->SetLabelText(Text(LocalizedStrings::Menu_Record), true);
    if (isOnboarding() || inTutorial() || !IsHost()) {
        Grey(b);
    } else {
        Colour(b, "BgColRecord");
        Engine::Ref<SystemBubbleMenu> self(this);
        b->SetAction([self](BubbleNode2*) {
            // The member is called only if the menu still exists, but the coroutine is started on
            // SystemMenu, so closing this menu does not stop it.
            if (self && SystemMenu::exists()) SystemMenu::instance()->StartCoroutine(self->RecordTask());
        });
    }
    return b;
}

BubbleNode2* SystemBubbleMenu::RecordBubbleDisabled(bool forceNew) {
    BubbleNode2* b = Child(m_currentRecordBubble, forceNew, "Record");
    if (!b) return nullptr;
    Icon(b, "IconRecord");
    b->SetLabelText(Text(LocalizedStrings::Menu_Record), true);
    Grey(b);
    // Still grey, but a press explains why recording is unavailable. During onboarding or the
    // tutorial it stays without an action.
    if (!isOnboarding() && !inTutorial())
        b->SetAction([](BubbleNode2*) {
            if (NodeUI* ui = DialogBox::ui())
                ui->Dialog(DialogBoxParams(LocalizedStrings::Notifications_Orbiq_Maintenance)
                               .WithButtons(DialogButtons::OK));
        });
    return b;
}

Engine::Coroutine SystemBubbleMenu::RecordTask() {
    // Runs on the system menu, which outlives this menu's closing.
    Engine::CoroutineHandle tutorial = Tutorial::CreateAndRun<RecordPlaybackTutorial>();
    // The recording screen must not appear until the tutorial has ended. This menu may be
    // destroyed during the wait, so nothing after it may touch the menu's members.
    co_await tutorial;
    RecordingScreen::Create();
}

void SystemBubbleMenu::RecordingBubble(bool forceNew) {
    // What runs has its stop here; otherwise the host may start a recording
    // while the recorder's feature is on.
    if (RelayRecord::IsMakingRecording())
        StopRecordingBubble();
    else if (PlayingBack())
        StopPlaybackBubble();
    else if (Features::IsEnabled(Feature::Orbiq2) && IsHost())
        RecordBubble(forceNew);
}

BubbleNode2* SystemBubbleMenu::StopRecordingBubble() {
    // Cleared first, so that if no bubble can be made, or only a grey one, Update has nothing to
    // pulse.
    m_stopButton = {};
    NodeUI* ui = m_bubbles2.get();
    BubbleNode2* b = ui ? ui->CreateBubble("Stop") : nullptr;
    if (!b) return nullptr;
    Icon(b, "IconStopRecord");
    b->SetLabelText(Text(LocalizedStrings::Menu_StopRecording), true);
    if (isOnboarding()) {
        Grey(b);
        return b;
    }
    // Held only once the bubble is known to be usable. That starts the pulse in Update, and the
    // timer is reset so each new button begins at the same point of it.
    m_stopButton = Engine::Ref<BubbleNode2>(b);
    timeElapsed = 0;
    Colour(b, "BgStopRecord");
    b->SetAction([](BubbleNode2*) {
        Ask(LocalizedStrings::Menu_StopRecording, [] {
            // The recording can end by itself while the question is open, so its state is checked
            // again when yes is pressed.
            if (!RelayRecord::IsMakingRecording()) return;
            const RelayRecord::ReplayFile* file = RelayRecord::currentRecording();
            // A recording is worth keeping only if its file stream is open and at least one packet
            // was written. With 1 packet the save dialog is shown and the recording ends; with 0
            // it is marked cancelled, ended and the menu closed. The mark has to be set before
            // EndRecording, while there is still a recording to cancel.
            if (file && file->m_fileStream && file->m_header.m_totalPackets >= 1) {
                ContentLibraryUI::ShowRecordDialog();
                RelayRecord::EndRecording();
            } else {
                RelayRecord::MarkRecordingCancelled();
                RelayRecord::EndRecording();
                SystemMenu::Close();
            }
        });
    });
    return b;
}

BubbleNode2* SystemBubbleMenu::StopPlaybackBubble() {
    NodeUI* ui = m_bubbles2.get();
    BubbleNode2* b = ui ? ui->CreateBubble("Stop") : nullptr;
    if (!b) return nullptr;
    Icon(b, "IconLeave");
    b->SetLabelText(Text(LocalizedStrings::Menu_StopPlayback), true);
    if (isOnboarding()) {
        Grey(b);
        return b;
    }
    Colour(b, "BgColLeave");
    b->SetAction([](BubbleNode2*) {
        DialogBox* question = Ask(LocalizedStrings::Menu_StopPlayback, [] {
            if (SystemMenu::exists()) SystemMenu::instance()->StartCoroutine(StopPlaybackTask());
        });
        // The question is watched from SystemMenu, so it is still withdrawn in time if this menu
        // closes while it is open.
        if (question && SystemMenu::exists())
            SystemMenu::instance()->StartCoroutine(HoldStopPlaybackQuestion(Engine::Ref<DialogBox>(question)));
    });
    return b;
}

Engine::Coroutine SystemBubbleMenu::HoldStopPlaybackQuestion(Engine::Ref<DialogBox> question) {
    // The question means something only while the playback runs and no
    // experience is loading; otherwise it goes unanswered.
    while (question && question->isOpen()) {
        if (!PlayingBack() || ExperienceLoading()) {
            question->Close();
            co_return;
        }
        co_await Engine::NextFrame();
    }
}

Engine::Coroutine SystemBubbleMenu::StopPlaybackTask() {
    if (ExperienceLoading()) co_await Engine::NextFrame();
    LeaveSession::QuitRemoteSession({});
    RelayRecord::StopPlayback(true);
}

// --- Rebuilding in place ---

void SystemBubbleMenu::ReInitBubbles() {
    AvatarBubble(false);
    if (IsHost()) ExperiencesBubble(false);
    if (TheatresOffered()) TheatresBubble(false);
    OptionsBubble(false);
    ContentBubble(false);
    if (!Features::IsEnabled(Feature::Orbiq2))
        RecordBubbleDisabled(false);
    else if (!RelayRecord::IsPlayingRecording() && !RelayRecord::IsMakingRecording())
        RecordBubble(false);
    else if (RelayRecord::IsMakingRecording() && !m_stopButton)
        StopRecordingBubble();
    if (!inTutorial()) {
        // Creation gives these two toggles no action during the tutorial, so they get it here once
        // it is over. The other toggles need no such step, as UpdateToggles sets their actions
        // each frame.
        if (MuteOptionBubble) MuteOptionBubble->SetAction([](BubbleNode2*) { SystemMenu::ToggleMicrophoneMute(); });
        if (RandomOptionBubble) RandomOptionBubble->SetAction([](BubbleNode2*) { SystemMenu::ToggleRandomMatch(); });
    }
}

// --- Status toggles ---

void SystemBubbleMenu::CreateStatusToggles() {
    NodeUI* ui = m_bubbles2.get();
    if (!ui) return;
    // Each row names a toggle, its horizontal place, its icon and the member that holds it. The
    // places are 60 apart and centred on 0, running from -120 to 120, so adding a toggle means
    // shifting the rest to keep the row centred.
    struct Toggle {
        const char* name;
        float x;
        const char* icon;
        Engine::Ref<BubbleNode2>* slot;
    };
    const Toggle toggles[] = {
        {"Online", -120, "OnlineIcon", &OnlineOptionBubble},   {"Busy", -60, "BusyIcon", &BusyOptionBubble},
        {"Mute", 0, "MuteIcon", &MuteOptionBubble},             {"Random", 60, "RandomIcon", &RandomOptionBubble},
        {"PersonalShield", 120, "PersonalShield", &PersonShieldBubble},
    };
    for (const Toggle& t : toggles) {
        BubbleNode2* b = ui->CreateIsolated(BubbleType::Select, t.name, Engine::Vector2(t.x, kToggleRow_y));
        *t.slot = Engine::Ref<BubbleNode2>(b);
        if (!b) continue;
        b->SetIsolatedSize(kToggleSize, kToggleSize);
        b->RemoveLabelText();
        Icon(b, t.icon);
    }
    // These are only starting colours; UpdateToggles replaces them with the real state on the next
    // update.
    if (OnlineOptionBubble) Colour(OnlineOptionBubble.get(), "OnlineColorOn");
    if (BusyOptionBubble) Colour(BusyOptionBubble.get(), "UniversalColorOff");
    if (MuteOptionBubble) {
        Colour(MuteOptionBubble.get(), "MuteColorOn");
        if (!inTutorial()) MuteOptionBubble->SetAction([](BubbleNode2*) { SystemMenu::ToggleMicrophoneMute(); });
        auto* comms = MuteOptionBubble->gameObject()->AddComponent<CommsIcon>();
        // The component is handed the toggle's own icon background to work on, so it must be added
        // after the bubble exists.
        comms->Icon = MuteOptionBubble->iconBG;
    }
    if (RandomOptionBubble) {
        Colour(RandomOptionBubble.get(), "RandomColorOn");
        if (!inTutorial()) RandomOptionBubble->SetAction([](BubbleNode2*) { SystemMenu::ToggleRandomMatch(); });
    }
    if (PersonShieldBubble)
        if (PersonalShield* shield = PersonalShield::GetLocalShield()) PersonShieldBubble->SetIconBG(shield->GetColor());
}

void SystemBubbleMenu::Update() {
    if (m_stopButton) {
        timeElapsed += static_cast<float>(Engine::Time::deltaTime());
        const auto from = NodeUI::GlobalColour("BgStopRecord");
        const auto to = NodeUI::GlobalColour("BgStopRecord2");
        // The sine is mapped from -1..1 to 0..1 to blend the two colours. At 0 s the blend is 0.5,
        // at about 0.52 s it reaches 1 and at about 1.57 s it is 0, so a full pulse takes about
        // 2.1 s. If either colour is missing the button keeps its own.
        if (from && to)
            m_stopButton->SetIconBG(Engine::Color::Lerp(*from, *to, (std::sin(3 * timeElapsed) + 1) / 2));
    }
    UpdateToggles();
    UpdateSpectatorCount();
}

void SystemBubbleMenu::UpdateToggles() {
    // Works only when all four of these toggles exist, which covers the time before the row is
    // built. The shield is not among them and is tested separately.
    if (!BusyOptionBubble || !OnlineOptionBubble || !RandomOptionBubble || !MuteOptionBubble) return;
    const bool tutorial = inTutorial();
    if (!tutorial) {
        BusyOptionBubble->SetAction([](BubbleNode2*) { SystemMenu::ToggleBusyState(); });
        if (PersonShieldBubble) {
            // The action keeps its own reference to the bubble, so it can recolour it without
            // reaching through the menu, which may be gone by then.
            Engine::Ref<BubbleNode2> shieldBubble = PersonShieldBubble;
            PersonShieldBubble->SetAction([shieldBubble](BubbleNode2*) {
                PersonalShield* shield = PersonalShield::GetLocalShield();
                if (!shield) return;
                shield->NextPreference();
                if (shieldBubble) shieldBubble->SetIconBG(shield->GetColor());
            });
        }
    }
    // Going online or offline is offered only to a user who is alone. As this runs each frame, the
    // toggle loses its action as soon as someone joins and regains it when they leave.
    if (ExperienceSession::GetIsAlone() && !tutorial)
        OnlineOptionBubble->SetAction([](BubbleNode2*) { SystemMenu::ToggleOnlineState(); });
    else
        OnlineOptionBubble->SetAction(nullptr);
    Colour(OnlineOptionBubble.get(), NetSessions::m_online() ? "OnlineColorOn" : "UniversalColorOff");
    Colour(BusyOptionBubble.get(), SystemMenu::userBusy() != 0 ? "BusyColorOn" : "UniversalColorOff");
    if (NetSessions::m_randomMatches()) {
        Icon(RandomOptionBubble.get(), "RandomIcon");
        Colour(RandomOptionBubble.get(), "RandomColorOn");
    } else {
        Colour(RandomOptionBubble.get(), "UniversalColorOff");
    }
    if (NetVoiceTransmit::muteMicrophone()) {
        Colour(MuteOptionBubble.get(), "UniversalColorOff");
    } else {
        Icon(MuteOptionBubble.get(), "MuteIcon");
        Colour(MuteOptionBubble.get(), "MuteColorOn");
    }
}

void SystemBubbleMenu::UpdateSpectatorCount() {
    // There is no label if the spectate feature was off when the level was built, and then nothing
    // is done.
    BubbleLabel* label = m_center ? m_center->bubblelabel.get() : nullptr;
    if (!label) return;
    if (IsHost() && SpectatingAllowed()) {
        label->gameObject()->SetActive(true);
        // Without an active session the label stays visible with its last text, which is empty
        // until a first count arrives.
        if (NetSession* session = NetObjects::ActiveSession()) label->SetText(std::to_string(session->GetSpectatorCount()));
    } else {
        label->gameObject()->SetActive(false);
    }
}

}  // namespace Zorvik
