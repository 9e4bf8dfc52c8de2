/*
 * Runs the options part of the system menu as levels of bubbles: main, quality, account and about.
 * A level sets the back action, clears the graph down to the pressed bubble, which becomes its
 * centre, adds the items that apply at that moment, and lays them out last. Called with null, it
 * makes its own centre instead. Questions and results go through the dialog layer, and server
 * requests and account linking run as coroutines. Callbacks can run long after the level was
 * built, so those that need this menu hold an Engine::Ref and test it first.
 */
#include "menus/OptionsMenu.h"

#include <memory>

#include "avatar/live/AvatarSpawner.h"
#include "backend/Account.h"
#include "backend/Features.h"
#include "backend/HTTP_Request.h"
#include "backend/Server.h"
#include "backend/ServerStatus.h"
#include "backend/ServerUtils.h"
#include "backend/Subdomain.h"
#include "experiences/ExperienceLibrary.h"
#include "experiences/GraphicsQuality.h"
#include "experiences/MultiSceneLite.h"
#include "facts/ARSources.h"
#include "facts/DevToolSources.h"
#include "foundation/BuildInfo.h"
#include "foundation/DetectedDevice.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/LocalString.h"
#include "foundation/NotificationParams.h"
#include "menus/DeveloperOptions.h"
#include "menus/SystemBubbleMenu.h"
#include "menus/SystemMenu.h"
#include "menus/VolumeControls.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/NetSession.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/ui/Image.h"
#include "recording/RelayRecord.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/BackAndClose.h"
#include "ui/panes/DialogBox.h"
#include "ui/panes/Notifications.h"
#include "ui/panes/UIPaneAnimator.h"
#include "ui/panes/UIStack.h"
#include "xr/XRSystemControl.h"
#include "xr/input/DragToLook.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/tracking/PositionalTrackingSupport.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::OptionsMenu, "Zorvik.OptionsMenu");

namespace Zorvik {

namespace {

// A string that cannot be found becomes empty. AddItem then leaves the label unset, while
// OwnCentre sets the empty text.
std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

std::shared_ptr<Engine::Sprite> Icon(const char* name) { return NodeUI::GlobalSprite(name); }

// A null or unknown colour name leaves the bubble's background as it is, so callers may pass null
// and set a colour themselves, as the account link item does.
void Colour(BubbleNode2* b, const char* name) {
    if (!b || !name) return;
    if (auto colour = NodeUI::GlobalColour(name)) b->SetIconBG(*colour);
}

// A yes/no question on the modal dialog layer; only yes runs the action.
void Confirm(LocalizedStrings message, std::function<void()> onYes) {
    // Without a dialog layer the question cannot be asked, so the action is dropped rather than
    // run unconfirmed.
    NodeUI* ui = DialogBox::ui();
    if (!ui) return;
    ui->Dialog(DialogBoxParams(message).WithButtons(DialogButtons::yesNo).WithButtonAction([onYes](DialogButtons pressed) {
        if (pressed == DialogButtons::yes && onYes) onYes();
    }));
}

NetSession* ActiveSession() { return NetObjects::ActiveSession(); }

}  // namespace

// The exit handler lives in a runtime service, not in the menu object, so SetExitSource works
// before any options menu exists and the handler does not depend on one instance.
OptionsMenu::ClassState& OptionsMenu::Class() { return Engine::Runtime::Get().Service<ClassState>(); }

void OptionsMenu::SetExitSource(std::function<void()> exit) { Class().exit = std::move(exit); }

void OptionsMenu::RegisterFields(Engine::ComponentFields<OptionsMenu>& f) {
    f.Add("m_bubbles", &OptionsMenu::m_bubbles);
    f.Add("animator", &OptionsMenu::animator);
}

// --- Level frame ---

NodeUI* OptionsMenu::Bubbles() {
    // The levels grow out of the open main menu's bubbles.
    if (SystemBubbleMenu* main = SystemBubbleMenu::ActiveSystemBubbleMenu())
        if (NodeUI* ui = main->m_bubbles2.get()) return ui;
    // Used when no main menu is open. The system menu's NodeUI is looked up only while m_bubbles
    // is empty and is then kept. Because an open main menu wins on each call, the result can
    // change between calls, so callers ask again instead of storing the pointer across callbacks.
    if (!m_bubbles && SystemMenu::exists() && SystemMenu::instance()->nodeUI)
        m_bubbles = Engine::Ref<NodeUI>(SystemMenu::instance()->nodeUI.get());
    return m_bubbles.get();
}

// Same order of preference as Bubbles, so that the animator belongs to the same menu as the
// bubbles it moves.
UIPaneAnimator* OptionsMenu::Animator() {
    if (SystemBubbleMenu* main = SystemBubbleMenu::ActiveSystemBubbleMenu())
        if (UIPaneAnimator* a = main->Animator.get()) return a;
    return animator.get();
}

void OptionsMenu::SetBack(std::function<void(BubbleNode2*)> back) {
    if (BackAndClose::exists()) BackAndClose::instance()->Show(std::move(back));
}

// Keeps only the pressed bubble and hands it back as the centre. Null has two meanings here: there
// is no NodeUI, or op was null. That is why each level tests Bubbles() straight afterwards, and
// makes its own centre only when the NodeUI is there.
BubbleNode2* OptionsMenu::BeginLevel(BubbleNode2* op) {
    NodeUI* ui = Bubbles();
    if (!ui) return nullptr;
    ui->DestroyAllBut(op);
    return op;
}

// No parent is passed to CreateBubble, so each level makes sure of its centre before it adds
// items. The icon and colour may be null, and the action may be empty when the caller sets it
// later, as ShowQuality does. Returns null if no bubble could be made, which most callers can
// ignore.
BubbleNode2* OptionsMenu::AddItem(const std::string& name, const std::string& label, const char* icon,
                                  const char* colour, std::function<void(BubbleNode2*)> action) {
    NodeUI* ui = Bubbles();
    BubbleNode2* b = ui ? ui->CreateBubble(name) : nullptr;
    if (!b) return nullptr;
    if (!label.empty()) b->SetLabelText(label);
    if (icon) b->SetIcon(Icon(icon));
    Colour(b, colour);
    b->SetAction(std::move(action));
    b->SetSelectable(true);
    return b;
}

// Stands in for the pressed bubble when a level is opened with null, for example after a dialog or
// a back press has cleared the graph. It gets no action.
BubbleNode2* OptionsMenu::OwnCentre(const std::string& name, const char* icon, const char* colour,
                                    LocalizedStrings label) {
    NodeUI* ui = Bubbles();
    BubbleNode2* b = ui ? ui->CreateBubble(name) : nullptr;
    if (!b) return nullptr;
    b->SetIcon(Icon(icon));
    Colour(b, colour);
    b->SetLabelText(Text(label));
    b->SetLabelAlwaysVisible(true);
    return b;
}

// The graph is cleared first because ShowOptions is given no bubble to keep; BuildMain then makes
// a new centre through OptionsBubble.
void OptionsMenu::BackToOptions() {
    if (NodeUI* ui = Bubbles()) ui->DestroyGraph();
    ShowOptions(nullptr);
}

// --- Main level ---

BubbleNode2* OptionsMenu::OptionsBubble(bool inTutorial) {
    NodeUI* ui = Bubbles();
    BubbleNode2* b = ui ? ui->CreateBubble("OPTIONS") : nullptr;
    if (!b) return nullptr;
    b->SetIcon(Icon("IconOptions"));
    // Grey is the tutorial look, where the bubble has no action. Outside the tutorial the named
    // colour replaces it, and grey remains if that colour is not found.
    b->SetIconBG(Engine::Color::grey);
    b->SetLabelText(Text(LocalizedStrings::Menu_OptionsBubble));
    b->SetLabelAlwaysVisible(true);
    if (!inTutorial) {
        Colour(b, "BgColOptions");
        b->SetAction([](BubbleNode2* self) { ShowOptions(self); });
        b->SetSelectable(true);
    }
    return b;
}

void OptionsMenu::ShowOptions(BubbleNode2* op) {
    // Static entry point, usable from callbacks that hold no menu. With no instance it only logs a
    // warning.
    if (!exists()) {
        Engine::Debug::LogWarning("OptionsMenu: there is no options menu to show");
        return;
    }
    instance()->BuildMain(op);
}

void OptionsMenu::BuildMain(BubbleNode2* op) {
    // This level goes back to the main menu, while quality, account and about come back here.
    SetBack([](BubbleNode2*) { SystemBubbleMenu::ShowMainMenu(); });
    BubbleNode2* centre = BeginLevel(op);
    if (!Bubbles()) return;
    if (!centre) centre = OptionsBubble(false);
    if (!centre) return;
    Engine::Ref<OptionsMenu> self(this);
    // Turns a member function into a bubble action. The reference is tested when the bubble is
    // pressed, not when the level is built, so a press after the menu has gone does nothing.
    auto on = [self](void (OptionsMenu::*step)(BubbleNode2*)) {
        return [self, step](BubbleNode2* b) {
            if (self) (self.get()->*step)(b);
        };
    };
    // Both states are read once, so the items and labels below describe the moment the level was
    // built. The stereo and tilt toggles close the menu, so their outdated labels do not stay on
    // screen.
    const bool isAR = ZorvikDynamicReality::isAR();
    const bool xrStarted = XRSystemControl::Started();

    AddItem("Audio", Text(LocalizedStrings::Menu_OptionsAudio), "IconAudio", "BgColAudio", on(&OptionsMenu::SetCommsVolume));
    if (Features::IsEnabled(Feature::Debug)) DeveloperOptions::AddItems(*this);
    if (DetectedDevice::canChooseQuality && MultiSceneLite::SupportsQualityChange())
        AddItem("Quality", Text(LocalizedStrings::Menu_OptionsQuality), "QualityIcon", "QualityColour",
                on(&OptionsMenu::ShowQuality));
    AddItem("Account", Text(LocalizedStrings::Menu_AccountBubble), "IconAccount", "BgColAccount",
            on(&OptionsMenu::ShowAccount));
    NetSession* session = ActiveSession();
    // Offered only to the host, with an active session of at most kMaxMembersForSeatChange
    // members. RotateSeat does not repeat these tests, so any other way of reaching it has to make
    // them.
    if (ExperienceSession::GetIsHost() && session && session->GetMemberCount() <= kMaxMembersForSeatChange)
        AddItem("Change seat", Text(LocalizedStrings::Menu_ChangeSeatBubble), "IconRotateSeat", "BgColRotateSeat",
                on(&OptionsMenu::RotateSeat));
    AddItem("ABOUT", Text(LocalizedStrings::Menu_AboutBubble), "IconAbout", "BgColAbout", on(&OptionsMenu::ShowAbout));
    // Positional tracking takes precedence over AR: if both hold, the item shows the controller
    // tooltip and not the AR picture. With neither there is no controls item.
    if (PositionalTrackingSupport::exists()) {
        AddItem("Controller Mapping", Text(LocalizedStrings::Menu_Controls), "ControlsIcon", "ControlsColour",
                [](BubbleNode2*) {
                    if (PositionalTrackingSupport::exists()) PositionalTrackingSupport::instance()->DisplayControllerTooltip();
                });
    } else if (isAR) {
        AddItem("Controller Mapping", Text(LocalizedStrings::Menu_Controls), "ControlsIcon", "ControlsColour",
                on(&OptionsMenu::ShowARControls));
    }
    // The label, icon and colour name the mode a press leads to, not the present one. With XR
    // started the item offers the magic window; with XR stopped it offers Cardboard.
    if (!DetectedDevice::isTablet() && !ZorvikDynamicReality::Active())
        AddItem("Cardboard",
                Text(xrStarted ? LocalizedStrings::Menu_OptionsMagicWindow : LocalizedStrings::Menu_OptionsCardboard),
                xrStarted ? "IconMono" : "IconStereo", xrStarted ? "BgColMono" : "BgColStereo", [self](BubbleNode2*) {
                    if (self) self->ToggleCardboardStereoMono();
                });
    // Only for a running, non-stereo XR view outside AR, on devices that allow tilting. As above,
    // the item shows the other choice: with tracking on it offers drag look, with tracking off
    // tilt look.
    if (xrStarted && !XRSystemControl::IsStereo() && DetectedDevice::allowTiltLook() && !isAR) {
        const bool tracking = XRSystemControl::TrackingEnabled();
        AddItem("DragOrTilt",
                Text(tracking ? LocalizedStrings::Menu_OptionsDragLook : LocalizedStrings::Menu_OptionsTiltLook),
                tracking ? "IconLookDrag" : "IconLookTilt", tracking ? "BgColLookDrag" : "BgColLookTilt",
                [self](BubbleNode2*) {
                    if (self) self->ToggleDragTiltLook();
                });
    }
    if (DetectedDevice::EnableMenuOptionRecenter(isAR))
        AddItem("Recenter", Text(LocalizedStrings::Menu_OptionsRecentre), "IconRecentre", "BgColRecentre",
                [](BubbleNode2*) { ActionRecentreView(); });
    DevToolSources::AddStudioItems(*this);
    if (isAR)
        AddItem("MoveScene", "Move Scene", "MoveSceneIcon", "MoveSceneColour", [](BubbleNode2*) {
            // Started on SystemMenu, not on this component, and before the menu is closed, so the
            // AR routine is not tied to the options menu.
            if (SystemMenu::exists()) SystemMenu::instance()->StartCoroutine(HandleARMenu());
            SystemMenu::Close();
        });
    AddItem("Switch Reality", "Switch Reality", "SwitchRealityIcon", "SwitchRealityColour", [](BubbleNode2*) {
        if (ZorvikDynamicReality::exists()) ZorvikDynamicReality::instance()->StartFallbackRoutine();
    });
    if (DetectedDevice::isExitable)
        AddItem("Exit", Text(LocalizedStrings::Menu_Exit), "CloseIcon", "CloseColor", [](BubbleNode2*) {
            // The handler is looked up at the press, so one set after this level was built still
            // counts. Without one the application does not exit; a warning is logged.
            if (Class().exit)
                Class().exit();
            else
                Engine::Debug::LogWarning("OptionsMenu: nothing confirms the exit");
        });
    // Comes after every item, including those added by DeveloperOptions and DevToolSources, so
    // that all of them share the angle range. An item added below this line would miss the layout.
    centre->LayoutChildren(kChildrenAngleRange);
    if (UIPaneAnimator* a = Animator()) centre->SetChildrenAnimator(a);
}

void OptionsMenu::SetCommsVolume(BubbleNode2*) { VolumeControls::Show(VolumeControls::volumeFlags::sfxcomms); }

// --- Quality ---

void OptionsMenu::ShowQuality(BubbleNode2* op) {
    Engine::Ref<OptionsMenu> self(this);
    SetBack([self](BubbleNode2*) {
        if (self) self->BackToOptions();
    });
    BubbleNode2* centre = BeginLevel(op);
    if (!Bubbles()) return;
    if (!centre) centre = OwnCentre("Quality", "QualityIcon", "QualityColour", LocalizedStrings::Menu_QualityBubble);
    if (!centre) return;
    NodeUI* ui = Bubbles();
    // Both bubbles start with an empty action, because each action needs references to the pair
    // and can be set only once both exist.
    BubbleNode2* sd = AddItem("SD", Text(LocalizedStrings::Menu_QualitySD), "QualityIconSD", "QualityColour", {});
    BubbleNode2* hd = AddItem("HD", Text(LocalizedStrings::Menu_QualityHD), "QualityIconHD", "QualityColour", {});
    Engine::Ref<BubbleNode2> sdRef(sd), hdRef(hd);
    for (auto [b, tick] : {std::pair<BubbleNode2*, const char*>{sd, "SDTick"}, {hd, "HDTick"}}) {
        if (!b) continue;
        // Each choice gets its own tick. SetQualitySelect expects it as the first wart of the
        // bubble and shows or hides it, so no other wart may be added before it.
        if (BubbleNode2* wart = ui->CreateWart(tick, b, -60)) {
            wart->SetIcon(Icon("TickIcon"));
            wart->SetIconBG(Engine::Color::green);
        }
    }
    if (sd)
        sd->SetAction([self, sdRef, hdRef](BubbleNode2*) {
            if (self) self->SelectQuality(sdRef.get(), hdRef.get(), true, LocalizedStrings::Menu_ChangeQualityToSD);
        });
    if (hd)
        hd->SetAction([self, sdRef, hdRef](BubbleNode2*) {
            if (self) self->SelectQuality(sdRef.get(), hdRef.get(), false, LocalizedStrings::Menu_ChangeQualityToHD);
        });
    // Brings the new bubbles in line with the current quality. Until this call both ticks and both
    // colours are the same.
    SetQualitySelect(sd, hd, GraphicsQuality::IsSD());
    centre->LayoutChildren(kChildrenAngleRange);
}

// sel is true when SD is the current quality. Then SD turns grey, cannot be selected and shows its
// tick, while HD gets the quality colour, can be selected and hides its tick. With false the roles
// swap. Either bubble may be null.
void OptionsMenu::SetQualitySelect(BubbleNode2* sd, BubbleNode2* hd, bool sel) {
    const auto mark = [](BubbleNode2* b, bool current) {
        if (!b) return;
        b->SetSelectable(!current);
        if (current)
            b->SetIconBG(Engine::Color::grey);
        else
            Colour(b, "QualityColour");
        if (!b->warts.empty() && b->warts[0]) b->warts[0]->gameObject()->SetActive(current);
    };
    mark(sd, sel);
    mark(hd, !sel);
}

void OptionsMenu::SelectQuality(BubbleNode2* sd, BubbleNode2* hd, bool sel, LocalizedStrings message) {
    // Choosing the quality already in use asks nothing and changes nothing.
    if (sel == GraphicsQuality::IsSD()) return;
    Engine::Ref<OptionsMenu> self(this);
    Engine::Ref<BubbleNode2> sdRef(sd), hdRef(hd);
    Confirm(message, [self, sdRef, hdRef, sel] {
        // The marks move only after Set reports success, so a refused change leaves the old choice
        // ticked. Set comes first in the condition, so the confirmed quality is applied even if
        // the menu has gone by then.
        if (GraphicsQuality::Set(sel) && self) self->SetQualitySelect(sdRef.get(), hdRef.get(), sel);
    });
}

// --- Account ---

void OptionsMenu::ShowAccount(BubbleNode2* op) {
    Engine::Ref<OptionsMenu> self(this);
    SetBack([self](BubbleNode2*) {
        if (self) self->BackToOptions();
    });
    BubbleNode2* centre = BeginLevel(op);
    if (!Bubbles()) return;
    if (!centre) centre = OwnCentre("Account", "IconAccount", "BgColAccount", LocalizedStrings::Menu_AccountBubble);
    if (!centre) return;
    // Switching user is left out while a recording is being played or made, and for spectators.
    if (!RelayRecord::IsPlayingRecording() && !RelayRecord::IsMakingRecording() && !ExperienceSession::GetIsSpectator())
        AddItem("SignOut", Text(LocalizedStrings::Menu_SwitchUserBubble), "IconSignOut", "BgColSignOut",
                [](BubbleNode2*) { SystemMenu::SwitchUser(); });
    AddItem("Feedback", Text(LocalizedStrings::Menu_FeedbackBubble), "IconFeedback", "BgColFeedback",
            [self](BubbleNode2* b) {
                if (self) self->Feedback(b);
            });
    if (AccountPlatform::exists()) {
        AccountPlatform* platform = AccountPlatform::instance();
        // Three cases: with no associated account the item offers Link; with one that belongs to
        // the current user it offers Unlink; with one that does not, there is no item.
        if (!platform->HasAssociatedZorvikAccount || platform->CurrentUserIsLinked) {
            const std::string text = platform->GetLinkText();
            const AccountPlatform::LinkAction action =
                platform->HasAssociatedZorvikAccount ? AccountPlatform::LinkAction::Unlink : AccountPlatform::LinkAction::Link;
            // The action is captured along with the text, so a press does what the label said even
            // if the link state has changed since. The icon and colour are passed as null because
            // the platform supplies its own just below.
            if (BubbleNode2* b = AddItem(text, text, nullptr, nullptr, [action](BubbleNode2*) {
                    if (SystemMenu::exists() && AccountPlatform::exists())
                        SystemMenu::instance()->StartCoroutine(HandleAccountLink(AccountPlatform::instance(), action));
                })) {
                b->SetIcon(platform->LinkIcon);
                b->SetIconBG(platform->LinkIconColor);
            }
        }
    }
    centre->LayoutChildren(kChildrenAngleRange);
}

// Pushes an empty UIStack entry, hides the back and close controls and pauses notifications while
// the link request runs, then undoes all three. A step added before the wait needs its counterpart
// after it. The singletons are tested again afterwards because they may have gone during the wait.
Engine::Coroutine OptionsMenu::HandleAccountLink(AccountPlatform* account, AccountPlatform::LinkAction action) {
    if (UIStack::exists()) UIStack::instance()->Push(nullptr);
    if (BackAndClose::exists()) BackAndClose::instance()->ShowControls(false);
    if (Notifications::exists()) Notifications::instance()->Pause(true);
    if (account) co_await account->SetLinkStatus(action);
    if (Notifications::exists()) Notifications::instance()->Pause(false);
    if (UIStack::exists()) UIStack::instance()->Pop();
    if (BackAndClose::exists()) BackAndClose::instance()->ShowControls(true);
}

void OptionsMenu::Feedback(BubbleNode2*) {
    Engine::Ref<OptionsMenu> self(this);
    Confirm(LocalizedStrings::Menu_CanSendFeedback, [self] {
        if (self) self->StartCoroutine(self->SendFeedbackEmail());
    });
}

Engine::Coroutine OptionsMenu::SendFeedbackEmail() {
    return SendLinkRequest("/feedback/link", "feedback", LocalizedStrings::Menu_Feedback,
                           LocalizedStrings::Menu_FeedbackFailed, false);
}

Engine::Coroutine OptionsMenu::SendTAndCEmail() {
    return SendLinkRequest("/tandc/link", "TAndC", LocalizedStrings::Menu_TandC, LocalizedStrings::Menu_TandCFailed, true);
}

// The strings are taken by value because this is a coroutine: callers pass literals, whose
// temporary strings would be gone after the first suspension if they were taken by reference.
Engine::Coroutine OptionsMenu::SendLinkRequest(std::string path, std::string field, LocalizedStrings ok,
                                               LocalizedStrings failed, bool toAbout) {
    // Removes the bubbles before the request goes out, so the account or about items cannot be
    // pressed while it is pending.
    if (NodeUI* ui = Bubbles()) ui->DestroyGraph();
    bool succeeded = false;
    if (Account::exists() && Account::instance()->id) {
        // The id becomes one path segment, so it is escaped; a slash inside it would otherwise
        // split the path. For id 42 and path /tandc/link the address ends in /user/42/tandc/link.
        const std::string url =
            Server::URL() + "/user/" + ServerUtils::EscapePathParam(*Account::instance()->id) + path;
        // The form has a single pair, for example feedback=true.
        const HTTP_Request::Form form = {{field, "true"}};
        auto request = Server::POST(url, form, true);
        co_await request->Send();
        succeeded = Server::OK(*request);
        if (!succeeded) Engine::Debug::LogWarning("OptionsMenu: " + path + " failed: " + Server::DescribeError(*request));
    } else {
        Engine::Debug::LogWarning("OptionsMenu: no account to send " + path + " for");
    }
    NodeUI* dialogs = DialogBox::ui();
    if (!dialogs) co_return;
    Engine::Ref<OptionsMenu> self(this);
    // A missing account leaves succeeded false, so the user sees the same failure message as for a
    // failed request; only the log tells them apart.
    dialogs->Dialog(DialogBoxParams(succeeded ? ok : failed)
                        .WithButtons(DialogButtons::OK)
                        .WithButtonAction([self, toAbout](DialogButtons) {
                            if (!self) return;
                            // The dialog leads back to the level the request came from, about or
                            // account. That level is opened with null, so the graph is cleared and
                            // the level makes its own centre.
                            if (NodeUI* ui = self->Bubbles()) ui->DestroyGraph();
                            if (toAbout)
                                self->ShowAbout(nullptr);
                            else
                                self->ShowAccount(nullptr);
                        }));
}

// --- About ---

void OptionsMenu::ShowAbout(BubbleNode2* op) {
    Engine::Ref<OptionsMenu> self(this);
    SetBack([self](BubbleNode2*) {
        if (self) self->BackToOptions();
    });
    BubbleNode2* centre = BeginLevel(op);
    if (!Bubbles()) return;
    if (!centre) centre = OwnCentre("ABOUT", "IconAbout", "BgColAbout", LocalizedStrings::Menu_AboutBubble);
    if (!centre) return;
    auto on = [self](void (OptionsMenu::*step)(BubbleNode2*)) {
        return [self, step](BubbleNode2* b) {
            if (self) (self.get()->*step)(b);
        };
    };
    AddItem("Credits", Text(LocalizedStrings::Menu_CreditsBubble), "IconCredits", "BgColCredits", on(&OptionsMenu::Credits));
    AddItem("T&C", Text(LocalizedStrings::Menu_TandCBubble), "IconTAndC", "BgColTAndC",
            on(&OptionsMenu::TermsAndConditions));
    AddItem("Copyright", Text(LocalizedStrings::Menu_CopyrightBubble), "IconCopyright", "BgColCopyright",
            on(&OptionsMenu::ShowCopyright));
    AddItem("Build", Text(LocalizedStrings::Menu_BuildInfoBubble), "IconBuildNo", "BgColBuildNo",
            on(&OptionsMenu::ShowBuildInfo));
    centre->LayoutChildren(kChildrenAngleRange);
}

void OptionsMenu::Box(const char* name, float width, float height, TextElements contents) {
    Engine::Ref<OptionsMenu> self(this);
    // The back action leads to the about level, not to the options as in ShowAbout. It clears the
    // graph, and the box with it, and ShowAbout then sets its own back action again.
    SetBack([self](BubbleNode2*) {
        if (!self) return;
        if (NodeUI* ui = self->Bubbles()) ui->DestroyGraph();
        self->ShowAbout(nullptr);
    });
    NodeUI* ui = Bubbles();
    if (!ui) return;
    ui->DestroyGraph();
    ui->CreateBox(name, Engine::Vector2(0, 100), Engine::Vector2(width, height), DialogButtons::none,
                  static_cast<int>(contents), false);
}

void OptionsMenu::Credits(BubbleNode2*) { Box("CreditsBox", 680, 320, TextElements::Credits); }

void OptionsMenu::ShowCopyright(BubbleNode2*) { Box("CopyrightBox", 450, 140, TextElements::Copyright); }

void OptionsMenu::TermsAndConditions(BubbleNode2*) {
    Engine::Ref<OptionsMenu> self(this);
    Confirm(LocalizedStrings::Menu_CanSendTandC, [self] {
        if (self) self->StartCoroutine(self->SendTAndCEmail());
    });
}

std::string OptionsMenu::BuildInfoText() {
    const BuildInfo* build = BuildInfo::exists() ? BuildInfo::instance() : nullptr;
    // Reads one build fact through a pointer to its getter, or gives BuildInfo::MISSING when there
    // is no BuildInfo, so the text keeps all its lines either way.
    const auto fact = [build](std::string (BuildInfo::*get)() const) {
        return build ? (build->*get)() : std::string(BuildInfo::MISSING);
    };
    std::string version = Text(LocalizedStrings::Menu_BuildVersion);
    const std::string v = fact(&BuildInfo::GetVersion);
    // Translations may place the number themselves. "Version {0}" with 1.4 gives "Version 1.4"; a
    // text without the placeholder gets the number appended. Only the first {0} is replaced, and 3
    // is its length.
    if (const auto at = version.find("{0}"); at != std::string::npos)
        version.replace(at, 3, v);
    else
        version += v;
    std::string text = version + "\n";
    text += Text(LocalizedStrings::Menu_BuildID) + fact(&BuildInfo::GetBuildID) + "\n";
    text += Text(LocalizedStrings::Menu_BuildDate) + fact(&BuildInfo::GetDate) + " " + fact(&BuildInfo::GetTime) + "\n";
    text += Text(LocalizedStrings::Menu_ServerStatus) +
            Text(ServerStatus::Online() ? LocalizedStrings::Menu_ServerOnline : LocalizedStrings::Menu_ServerOffline);
    // Empty both when there is no Subdomain object and when its name is empty; the line then reads
    // Default.
    std::string subdomain;
    if (Subdomain::exists()) subdomain = Subdomain::instance()->CurrentSubdomain();
    text += "\nSubdomain: " + (subdomain.empty() ? std::string("Default") : subdomain);
    if (ExperienceLibrary::exists()) {
        const ExperienceLibrary* library = ExperienceLibrary::instance();
        // The bundle line appears only for a dynamic experience with a non-empty bundle name;
        // otherwise the text ends with the subdomain.
        if (library->IsDynamic(library->currentExperienceID))
            if (auto bundle = library->GetCurrentAssetBundle(); bundle && !bundle->empty()) text += "\n" + *bundle;
    }
    return text;
}

void OptionsMenu::ShowBuildInfo(BubbleNode2*) {
    NodeUI* ui = DialogBox::ui();
    if (!ui) return;
    ui->Dialog(DialogBoxParams(BuildInfoText()).WithButtons(DialogButtons::OK));
}

// --- Main-level actions ---

void OptionsMenu::RotateSeat(BubbleNode2*) {
    SystemMenu::Close();
    if (AvatarSpawner* spawner = AvatarSpawner::instance()) spawner->RotateHostSeat();
}

void OptionsMenu::ShowARControls(BubbleNode2*) {
    NodeUI* ui = DialogBox::ui();
    if (!ui) return;
    ui->Dialog(DialogBoxParams(Icon("ARControls"))
                   .WithButtons(DialogButtons::OK)
                   .WithVerticalLayoutSpacing(kARControlsSpacing)
                   .WithYOffset(0, kARControlsYOffsetPhone));
}

void OptionsMenu::ToggleCardboardStereoMono() {
    // Reads the state at the press instead of using the one the label was built from. Stopping is
    // a plain call, but starting is a coroutine and has to be run through StartCoroutine.
    if (XRSystemControl::Started())
        XRSystemControl::Stop();
    else
        StartCoroutine(XRSystemControl::Start(true, true));
    SystemMenu::Close();
}

void OptionsMenu::ToggleDragTiltLook() {
    // Two separate flips, each from its own present state. Drag look is the opposite of tracking
    // only as long as they started out opposite, so code that changes one elsewhere has to change
    // the other too.
    XRSystemControl::ToggleTrackingSubsystem();
    DragToLook::SetActive(!DragToLook::Active());
    SystemMenu::Close();
}

void OptionsMenu::ActionRecentreView() {
    // Without XR the view is recentred at once and the menu stays open. With XR the user is asked
    // first through a notification, and recentring waits for a yes.
    if (!XRSystemControl::Started()) {
        XRSystemControl::Recenter();
        return;
    }
    if (Notifications::exists())
        Notifications::instance()->Show(NotificationParams(LocalizedStrings::Notifications_Recenter)
                                             .WithResponse1Text(LocalizedStrings::Notifications_Yes)
                                             .WithResponder1([] {
                                                 SystemMenu::RecentreHere();
                                                 // Both answers bring the menu ball back, since it is
                                                 // hidden below while the question is shown. An
                                                 // answer added here has to do the same.
                                                 SystemMenu::SetMenuBallHidden(false);
                                             })
                                             .WithResponse2Text(LocalizedStrings::Notifications_No)
                                             .WithResponder2([] { SystemMenu::SetMenuBallHidden(false); })
                                             .WithTimeout(kRecentreQuestion_s));
    SystemMenu::Close();
    SystemMenu::SetMenuBallHidden(true);
}

Engine::Coroutine OptionsMenu::HandleARMenu() {
    // Set before the menu is instantiated, so that it starts with the tutorials already off.
    ARSources::SetStartupTutorials(false);
    auto menuTemplate = Engine::Resources::Load<Engine::Template>(ARSources::kStartupMenuResource);
    Engine::GameObject* menu = menuTemplate ? Engine::Instantiate(menuTemplate) : nullptr;
    if (!menu) {
        Engine::Debug::LogError("OptionsMenu: the AR start-up menu could not be made");
        co_return;
    }
    Engine::Ref<Engine::GameObject> held(menu);
    // Waits until the start-up is finished or the menu object is gone. The second test keeps the
    // coroutine from waiting for a menu that something else has destroyed.
    auto finished = Engine::WaitUntil([held] { return !held || ARSources::StartupFinished(); });
    co_await finished;
    // Destroyed after a delay of kARMenuLinger_s, and only if it still exists.
    if (held) Engine::Object::Destroy(held.get(), kARMenuLinger_s);
}

}  // namespace Zorvik
