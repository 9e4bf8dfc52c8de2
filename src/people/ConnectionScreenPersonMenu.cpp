/*
 * Opens a menu of actions on one person, made up of a header copied from the person's bubble, a
 * grid of choices and a profile card. ShowPersonMenu stores person and view, builds these parts
 * and pushes the menu on the UI stack; closing goes through Pop, and the callback given to the
 * stack runs DismissMenu. CollectChoices turns the person's flags and the session state into
 * choices, many of which ask a yes/no question before they act. While enabled, the menu pauses the
 * view and listens for the person joining or disconnecting.
 */
#include "people/ConnectionScreenPersonMenu.h"

#include <algorithm>
#include <exception>
#include <functional>

#include "backend/Analytics.h"
#include "backend/Features.h"
#include "facts/PeopleSources.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/GUID.h"
#include "foundation/GUIDS.h"
#include "foundation/LocalString.h"
#include "foundation/ProductVersion.h"
#include "foundation/SceneObjectExt.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "net/sessions/SessionRecorder.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/SessionGUID.h"
#include "people/BlockUser.h"
#include "people/ConnectionScreenInterface.h"
#include "people/ConnectionScreenSelfie.h"
#include "people/FriendRequests.h"
#include "people/FriendUser.h"
#include "people/Friends.h"
#include "people/IgnoreUser.h"
#include "people/MessageHandler.h"
#include "people/People.h"
#include "people/PlayerPreferenceCard.h"
#include "people/PlayerPreferences.h"
#include "people/SpectatePreferences.h"
#include "people/PersonView.h"
#include "people/UnblockUser.h"
#include "people/UnfriendUser.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextBase.h"
#include "ui/bubbles/BubbleLabel.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/BackAndClose.h"
#include "ui/panes/DialogBox.h"
#include "ui/panes/Grid.h"
#include "ui/panes/Notifications.h"
#include "ui/panes/UIPaneAnimator.h"
#include "ui/panes/UIStack.h"
#include "voice/NetVoiceTransmit.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ConnectionScreenPersonMenu, "Zorvik.ConnectionScreenPersonMenu");

namespace Zorvik {

namespace {

using L = LocalizedStrings;

// An absent text becomes an empty string, so callers can join the result into a question without a
// test.
std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

// A default GuidData counts as absent too. Callers use this test before they dereference an id.
bool IsNull(const std::optional<GuidData>& id) { return !id || *id == GuidData{}; }

NetSession* FindSession(const std::optional<GuidData>& id) {
    if (IsNull(id)) return nullptr;
    return NetSessions::GetSessionInfo(GUIDS<SessionGUID>::Get(*id));
}

// Compares id values, not pointers, and passes over members that have no client id yet.
bool HasClient(const NetSession& session, const std::optional<GuidData>& client) {
    if (IsNull(client)) return false;
    return std::any_of(session.info.m_members.begin(), session.info.m_members.end(),
                       [&](const NetSession::MemberInfo& m) { return m.m_clientID && m.m_clientID->GetValues() == *client; });
}

bool Hosting(const NetSession* session) { return session && session->AmHost(); }

// Names are the backend's or a peer's text: shown as typed.
std::string Shown(const std::string& name) { return Engine::RichTextBase::EscapeRichText(name); }

// The callbacks are copied into the button handler, which may run after this call has returned.
// Every button but yes leads to otherwise, if one was given. Without a dialog UI nothing is asked
// and neither callback runs.
void Ask(const std::string& question, std::function<void()> yes, std::function<void()> otherwise = {}) {
    NodeUI* ui = DialogBox::ui();
    if (!ui) return;
    DialogBoxParams params(question);
    params.WithButtons(DialogButtons::yesNo).WithButtonAction([yes, otherwise](DialogButtons pressed) {
        if (pressed == DialogButtons::yes) {
            if (yes) yes();
        } else if (otherwise) {
            otherwise();
        }
    });
    ui->Dialog(params);
}

// The text is dropped when there is no Notifications instance.
void Notify(const std::string& text) {
    if (Notifications::exists()) Notifications::instance()->Show(text);
}

}  // namespace

// The icons and header end points are registered by name here, so they come from registered data
// and not from constants in the code.
void ConnectionScreenPersonMenu::RegisterFields(Engine::ComponentFields<ConnectionScreenPersonMenu>& f) {
    using C = ConnectionScreenPersonMenu;
    f.Add("nodeUI", &C::nodeUI);
    f.Add("m_headerParent", &C::m_headerParent);
    f.Add("m_gridParent", &C::m_gridParent);
    f.Add("m_headerAnimator", &C::m_headerAnimator);
    f.Add("m_profileCardTemplateOrbiq2", &C::m_profileCardTemplateOrbiq2);
    f.Add("m_profileCardTemplate", &C::m_profileCardTemplate);
    f.Add("iconDisableRandom", &C::iconDisableRandom);
    f.Add("iconEnableRandom", &C::iconEnableRandom);
    f.Add("iconSelfMute", &C::iconSelfMute);
    f.Add("iconSelfUnmute", &C::iconSelfUnmute);
    f.Add("iconBusy", &C::iconBusy);
    f.Add("iconOnline", &C::iconOnline);
    f.Add("iconJoin", &C::iconJoin);
    f.Add("iconSpectate", &C::iconSpectate);
    f.Add("iconInvite", &C::iconInvite);
    f.Add("iconKick", &C::iconKick);
    f.Add("iconMakeHost", &C::iconMakeHost);
    f.Add("iconMessage", &C::iconMessage);
    f.Add("iconBlock", &C::iconBlock);
    f.Add("iconUnfriend", &C::iconUnfriend);
    f.Add("iconFriend", &C::iconFriend);
    f.Add("iconIgnore", &C::iconIgnore);
    f.Add("iconPublish", &C::iconPublish);
    f.Add("iconClose", &C::iconClose);
    f.Add("bubbleViewHeaderEnd", &C::bubbleViewHeaderEnd);
    f.Add("listViewHeaderEnd", &C::listViewHeaderEnd);
    f.Add("ownSpectateHeaderEnd", &C::ownSpectateHeaderEnd);
}

// --- opening ---

void ConnectionScreenPersonMenu::ShowPersonMenu(PersonPtr person, ConnectionScreenInterface* view) {
    if (!person || !view) return;
    // Person and view are set before SetActive(true), because OnEnable gives up when either is
    // absent; the view would then not be paused and no session events would be heard.
    m_view = view;
    m_currentPerson = std::move(person);
    m_fromBubbleView = view->IsBubbleView();
    // The pane's own back and close buttons are turned off, since the special case registered with
    // BackAndClose further down handles going back by popping the stack.
    if (auto* pane = GetComponent<UIPaneAnimator>()) {
        pane->m_haveBackButton = false;
        pane->m_haveCloseButton = false;
    }
    gameObject()->SetActive(true);
    BuildHeader();
    PopulateMenu();
    if (UIStack::exists()) {
        // The callback holds a Ref and tests it, as the component may be gone by the time the pane
        // is popped.
        Engine::Ref<ConnectionScreenPersonMenu> self(this);
        UIStack::instance()->Push(gameObject(), [self] {
            if (self) self->DismissMenu();
        });
    }
    if (BackAndClose::exists())
        BackAndClose::instance()->AddBackButtonSpecialCase<ConnectionScreenPersonMenu>(
            [] {
                if (UIStack::exists()) UIStack::instance()->Pop();
            },
            true);
    ShowProfileCard();
}

// Replaces any earlier header with a copy of the person's bubble. A person without a view or
// bubble gets no header, and the menu opens without one.
void ConnectionScreenPersonMenu::BuildHeader() {
    if (m_header) Engine::Object::Destroy(m_header->gameObject());
    m_header = {};
    // The person holds its view weakly, so the lock keeps it alive for as long as the bubble is
    // being copied.
    const std::shared_ptr<PersonView> personView = m_currentPerson->view.lock();
    BubbleNode2* source = personView ? personView->bubbleNode.get() : nullptr;
    if (!source || !m_headerParent) return;
    Engine::GameObject* copy = SceneObjectExt::CloneTemplate(source->gameObject(), m_headerParent.get());
    BubbleNode2* clone = copy ? copy->GetComponent<BubbleNode2>() : nullptr;
    if (!clone) return;
    copy->transform()->SetLocalPosition(Engine::Vector3::zero);
    copy->transform()->SetLocalScale(Engine::Vector3::one);
    copy->transform()->SetLocalRotation(Engine::Quaternion::identity);
    clone->skipFocussing = true;
    // The copy is for show: an empty action replaces whatever a press on the source bubble did.
    clone->SetAction({});
    clone->SetAlpha(1);
    clone->InitIsolated(BubbleType::Select, Engine::Vector2(0, 0));
    clone->SetLabelAlwaysVisible(true);
    // Bubbles nested inside the copy are hidden. The search may return the clone itself, which has
    // to stay visible.
    if (clone->scaler)
        for (BubbleNode2* inner : clone->scaler->GetComponentsInChildren<BubbleNode2>(true))
            if (inner != clone) inner->gameObject()->SetActive(false);
    m_header = Engine::Ref<BubbleNode2>(clone);
    ConnectionScreenSelfie::ShowSelfie(*m_currentPerson, clone, false);
    if (UIPaneAnimator* animator = m_headerAnimator.get()) {
        Engine::Transform* frame = m_headerParent->parent();
        // The header flies out from the place where the source bubble stands. That world position
        // is converted into the space of the header parent's own parent, or used as it is when
        // there is none. Both ends are set before Open starts the move.
        const Engine::Vector3 from = source->transform()->position();
        animator->m_startPosition = frame ? frame->InverseTransformPoint(from) : from;
        // One's own card with spectating enabled has an end point of its own; in other cases the
        // end depends on the view the menu was opened from.
        if (m_currentPerson->isSelf() && Features::IsEnabled(Feature::Spectate))
            animator->m_endPosition = ownSpectateHeaderEnd;
        else
            animator->m_endPosition = m_fromBubbleView ? bubbleViewHeaderEnd : listViewHeaderEnd;
        animator->Open();
    }
}

// The card is made once and then reused, until DismissMenu gives it up. The template depends on
// the Orbiq2 feature, which is read only when a card is made.
void ConnectionScreenPersonMenu::ShowProfileCard() {
    if (!m_profileCard) {
        const auto& tmpl = Features::IsEnabled(Feature::Orbiq2) ? m_profileCardTemplateOrbiq2 : m_profileCardTemplate;
        Engine::GameObject* card = tmpl ? SceneObjectExt::CloneTemplate(tmpl, transform(), "ProfileCard", true) : nullptr;
        if (card) m_profileCard = Engine::Ref<PlayerPreferences>(card->GetComponentInChildren<PlayerPreferences>(true));
    }
    if (PlayerPreferences* card = m_profileCard.get()) card->ShowMenu(m_currentPerson);
}

// Brings the person's flags up to date from Friends and the active session, since CollectChoices
// decides by them. Oneself never counts as being in our session, and nobody does without an active
// one.
void ConnectionScreenPersonMenu::RefreshFlags(Person& person) const {
    person.isFriend(Friends::IsFriend(person.accountID));
    person.isBlocked(Friends::IsBlocked(person.accountID));
    const NetSession* active = NetObjects::ActiveSession();
    person.isInOurSession = active && !person.isSelf() && active->GetMemberByAccount(person.accountID) != nullptr;
}

void ConnectionScreenPersonMenu::PopulateMenu() {
    // A grid that is still there is only put back into place; flags and choices are not read
    // again. DismissMenu clears m_grid, so a menu opened after a close gets a new grid.
    if (Grid* existing = m_grid.get()) {
        existing->transform()->SetLocalPosition(Engine::Vector3(0, -60, 0));
        existing->transform()->SetLocalScale(Engine::Vector3(kGridScale, kGridScale, 1));
        return;
    }
    // This has to run before CollectChoices, which reads the flags set here.
    RefreshFlags(*m_currentPerson);
    m_choices.clear();
    // The own card shows the spectate settings in place of a grid.
    if (m_currentPerson->isSelf() && Features::IsEnabled(Feature::Spectate)) return;
    m_choices = CollectChoices();
    NodeUI* ui = nodeUI.get();
    Grid* grid = ui ? ui->CreateGrid(kGridName) : nullptr;
    if (!grid) return;
    const int n = static_cast<int>(m_choices.size());
    // The column count is half the number of choices, rounded up: 7 and 8 choices both give 4.
    grid->Build<MenuChoice>(
        m_choices, (n + 1) / 2, kRows, kBubbleSize, kBubbleSize, kBubbleGap,
        [](const MenuChoice& choice, BubbleNode2*) {
            // A choice that closes the menu destroys the grid's items, the
            // chosen one with them, while its action runs: it runs from a copy.
            const std::function<void()> action = choice.action;
            if (action) action();
        },
        Engine::Vector2(0, 0),
        [](const MenuChoice& choice, BubbleNode2* bubble) {
            // The standard decoration comes first, because the icon it may set up is then made
            // smaller.
            MenuChoice::decorator()(choice, bubble);
            if (!bubble || !bubble->icon) return;
            Engine::RectTransform* rect = bubble->icon->rectTransform();
            rect->SetSizeDelta(rect->sizeDelta() - Engine::Vector2(kIconShrink, kIconShrink));
        });
    if (m_gridParent) grid->transform()->SetParent(m_gridParent.get(), true);
    grid->transform()->SetLocalPosition(Engine::Vector3(0, -60, 0));
    grid->transform()->SetLocalScale(Engine::Vector3(kGridScale, kGridScale, 1));
    m_grid = Engine::Ref<Grid>(grid);
}

// Collects the choices in the order the grid receives them. The actions run long after this
// returns, so they hold the menu as a Ref and the account as a copy, and they look up sessions and
// members afresh.
std::vector<MenuChoice> ConnectionScreenPersonMenu::CollectChoices() {
    std::vector<MenuChoice> out;
    Engine::Ref<ConnectionScreenPersonMenu> self(this);
    const PersonPtr person = m_currentPerson;
    const std::string account = person->accountID;
    auto add = [&](LocalizedStrings label, const std::shared_ptr<Engine::Sprite>& icon, std::function<void()> action) {
        out.emplace_back(Text(label), icon, std::move(action));
    };
    // An action that closes the menu after doing its part.
    auto then_pop = [](std::function<void()> action) {
        return [action] {
            if (action) action();
            Pop();
        };
    };
    // In confirm(word, then_pop(x)) the question comes first, then x, then the closing. A declined
    // question therefore leaves the menu open.
    auto confirm = [self](LocalizedStrings word, std::function<void()> action) {
        return [self, word, action] {
            if (self) self->AreYouSure(Text(word), action);
        };
    };

    // PopulateMenu gets here for oneself only while the Spectate feature is off. Labels and icons
    // name what a press will do, not the present state, so a muted microphone offers to unmute.
    if (person->isSelf()) {
        add(NetSessions::m_randomMatches() ? L::Connections_DisableRandom : L::Connections_EnableRandom,
            NetSessions::m_randomMatches() ? iconDisableRandom : iconEnableRandom,
            then_pop([] { PeopleSources::ToggleRandomMatch(); }));
        add(NetVoiceTransmit::muteMicrophone() ? L::Connections_UnmuteMicrophone : L::Connections_MuteMicrophone,
            NetVoiceTransmit::muteMicrophone() ? iconSelfUnmute : iconSelfMute,
            then_pop([] { PeopleSources::ToggleMicrophoneMute(); }));
        add(PeopleSources::BusyByUser() ? L::Connections_BusyOff : L::Connections_BusyOn,
            iconBusy, then_pop([] { PeopleSources::ToggleBusyState(); }));
        if (ExperienceSession::GetIsAlone())
            add(NetSessions::m_online() ? L::Connections_Offline : L::Connections_Online, iconOnline,
                then_pop([] { PeopleSources::ToggleOnlineState(); }));
    } else {
        NetSession* active = NetObjects::ActiveSession();
        const bool host = Hosting(active);
        // Joining, spectating and inviting are for people outside our session, and inviting also
        // needs us to be its host. Kicking and handing over the host role are for people inside
        // it, and again need us to host.
        if (!person->isInOurSession) {
            if (PersonIsJoinable(*person, *m_view))
                add(L::Connections_Join, iconJoin, [self] {
                    if (self)
                        self->AreYouSureOnlineHeadsetCheck(RequestType::Join, [self] {
                            if (self) self->JoinPerson();
                        });
                });
            if (Features::IsEnabled(Feature::Spectate) && Features::IsEnabled(Feature::Orbiq2) &&
                person->IsSpectable(m_view->pendingConnections()))
                add(L::Connections_Spectate, iconSpectate, [self] {
                    if (self) self->CheckExitOrbiq();
                });
            if (host && PersonIsInvitable(*person, *m_view))
                add(L::Connections_Invite, iconInvite, [self] {
                    if (self)
                        self->AreYouSureOnlineHeadsetCheck(RequestType::Invite, [self] {
                            if (self) self->InvitePerson();
                        });
                });
        } else if (host) {
            // The member is looked up again once the question is answered, since the person may
            // have left or the session may have changed by then. Without a client id nothing is
            // sent, but the menu still closes.
            add(L::Connections_Kick, iconKick, confirm(L::Connections_Kick, then_pop([account] {
                    NetSession* s = NetObjects::ActiveSession();
                    const NetSession::MemberInfo* m = s ? s->GetMemberByAccount(account) : nullptr;
                    if (m && m->m_clientID) s->ForceClientLeave(m->m_clientID, NetSession::ForceLeaveReason::ManualKick);
                })));
            if (!SessionRecorder::Making()) {
                // The name stands between two words here, so the question is built by hand;
                // confirm can only put one word before the name.
                const std::string question = Text(L::Connections_Make) + " " + PersonName() + " " +
                                             Text(L::Connections_Host) + "?";
                add(L::Connections_MakeHost, iconMakeHost, [question, account] {
                    Ask(question, [account] {
                        NetSession* s = NetObjects::ActiveSession();
                        const NetSession::MemberInfo* m = s ? s->GetMemberByAccount(account) : nullptr;
                        if (m && m->m_clientID) s->MakeHost(m->m_clientID);
                        Pop();
                    });
                });
            }
        }

        const bool blocked = person->isBlocked();
        const bool isFriend = person->isFriend();
        const bool wrote = MessageHandler::exists() && MessageHandler::instance()->HaveWeMessagedUser(account);
        // Somebody we have written to before can be messaged even when they are not a friend.
        if (Features::IsEnabled(Feature::Messaging) && (isFriend || wrote))
            add(L::Connections_Message, iconMessage, [account] {
                // Pop takes whatever pane is on top, so the menu has to go before the conversation
                // is opened.
                Pop();
                if (!MessageHandler::exists()) return;
                MessageHandler::instance()->OpenConversation(account);
                MessageHandler::instance()->RemoveUnreadMessagesForUser(account);
            });
        if (blocked) {
            // The person's flag is changed along with the call so that Refresh, which filters the
            // list by that flag, already works with the new state.
            add(L::Connections_Unblock, iconBlock, confirm(L::Connections_Unblock, then_pop([self, person, account] {
                    UnblockUser::Unblock(account);
                    person->isBlocked(false);
                    if (self && self->m_view) self->m_view->Refresh();
                })));
        } else {
            if (isFriend)
                add(L::Connections_Unfriend, iconUnfriend, confirm(L::Connections_Unfriend, then_pop([person, account] {
                        UnfriendUser::Unfriend(account);
                        person->isFriend(false);
                    })));
            // A request from somebody we have ignored does not count, so neither accept nor
            // decline is offered for it.
            const bool theyAsked = FriendRequests::IsRequested(account) && !Friends::IsIgnored(account);
            if (!isFriend && theyAsked) {
                add(L::Connections_AcceptFriend, iconFriend,
                    confirm(L::Connections_Accept, then_pop([account] { FriendUser::Friend(account, std::nullopt); })));
                add(L::Connections_DeclineFriend, iconIgnore,
                    confirm(L::Connections_Decline, then_pop([account] { IgnoreUser::Ignore(account); })));
            }
            // Adding is offered only while no request is open in either direction: theyAsked
            // covers theirs, and Friends::IsRequested is a separate test from the FriendRequests
            // one above.
            if (!isFriend && !theyAsked && !Friends::IsRequested(account)) {
                const std::string name = person->name;
                // Not wrapped in then_pop, because DoAddFriendMessage asks a second question and
                // closes the panes itself.
                add(L::Connections_AddFriend, iconFriend,
                    confirm(L::Connections_Friend, [name, account] { DoAddFriendMessage(name, account); }));
            }
            // Blocking clears the friend flag as well, so person and list agree before
            // RefreshFlags next reads Friends.
            add(L::Connections_BlockReport, iconBlock, confirm(L::Connections_Block, then_pop([self, person, account] {
                    BlockUser::Block(account);
                    person->isBlocked(true);
                    person->isFriend(false);
                    if (self && self->m_view) self->m_view->Refresh();
                })));
        }
    }

    // Stands outside both branches, so it applies to oneself too. It needs both features and at
    // least one published item.
    if (Features::IsEnabled(Feature::Publishing) && Features::IsEnabled(Feature::Orbiq2) && person->published > 0)
        add(L::Connections_Published, iconPublish, [account] {
            Pop();
            PeopleSources::ShowPublished(account);
        });
    add(L::Connections_Close, iconClose, [] { Pop(); });
    return out;
}

// The name comes back already escaped for rich text, so it must not be passed through Shown again.
std::string ConnectionScreenPersonMenu::PersonName() const {
    return m_currentPerson ? Shown(m_currentPerson->name) : std::string();
}

// Takes panes off the stack and tears nothing down itself; for this menu that is the job of the
// callback pushed in ShowPersonMenu. The loop tests the stack each time and ends early if it has
// gone.
void ConnectionScreenPersonMenu::Pop(int panes) {
    for (int i = 0; i < panes && UIStack::exists(); ++i) UIStack::instance()->Pop();
}

// --- confirmations ---

void ConnectionScreenPersonMenu::AreYouSure(const std::string& actionWord, std::function<void()> action) {
    Ask(actionWord + " " + PersonName() + "?", std::move(action));
}

// Puts the headset test and the online question in front of a join or an invitation. If a headset
// is required and not connected, a notice is shown, the failure is recorded for the kind of
// request, and the action never runs.
void ConnectionScreenPersonMenu::AreYouSureOnlineHeadsetCheck(RequestType type, std::function<void()> action) {
    if (!m_currentPerson) return;
    const std::string account = m_currentPerson->accountID;
    if (Features::IsEnabled(Feature::ForceHeadsetRequired) && !NetClient::HeadphonesConnected()) {
        if (NodeUI* ui = DialogBox::ui())
            ui->Dialog(DialogBoxParams(L::Connections_ConnectMicrophone).WithButtons(DialogButtons::OK));
        if (type == RequestType::Join)
            Analytics::JoinUserFailed(account, std::string("UserMic"));
        else
            Analytics::InviteUserFailed(account, std::string("UserMic"));
        return;
    }
    const std::string question =
        Text(type == RequestType::Join ? L::Connections_Join : L::Connections_Invite) + " " + PersonName() + "?";
    // The state is captured when the question is asked, so yes does what its text announced. Going
    // online comes before the action, so the join or invitation follows the change.
    const bool offline = !NetSessions::m_online();
    Ask(offline ? Text(L::Connections_GoOnlineAnd) + "\n" + question : question, [offline, action] {
        if (offline) PeopleSources::ToggleOnlineState(true);
        if (action) action();
    });
}

// --- the session actions ---

void ConnectionScreenPersonMenu::JoinPerson() {
    const PersonPtr person = m_currentPerson;
    // Without a session there is nothing to join, and the menu stays open.
    if (!person || IsNull(person->sessionGUID)) return;
    SessionGUID* session = GUIDS<SessionGUID>::Get(*person->sessionGUID);
    if (m_view) {
        // The person is marked as pending and the pulse reset before the connector is called, so
        // the view has the attempt on record without waiting for its next session pass.
        m_view->AddPendingConnection(person);
        m_view->ResetPulse();
    }
    // The model knows no handle for most people: their name stands in.
    Engine::Debug::Log("Attempting to join " + person->handle.value_or(person->name) + " (ID: " + person->accountID +
                       ") with session ID " + (session ? session->ToString() : std::string()));
    SessionConnector::Join(session);
    Pop();
}

void ConnectionScreenPersonMenu::InvitePerson() {
    const PersonPtr person = m_currentPerson;
    if (!person) return;
    const NetSession* active = NetObjects::ActiveSession();
    const std::string minimum = active ? active->info.m_sessionMinProductVersion.value_or(std::string()) : std::string();
    // A person whose version is below the session's minimum is not invited. A notification names
    // the version needed and the menu stays open.
    if (ProductVersion::CompareVersions(person->clientProductVersion, minimum) < 0) {
        Notify(Text(L::Notifications_CantInvite) + PersonName() + Text(L::Notifications_RequireVersion) + minimum);
        return;
    }
    if (m_view) {
        m_view->AddPendingConnection(person);
        m_view->ResetPulse();
    }
    // Somebody without a known client is invited by account alone, with a null client passed on.
    ClientGUID* client = IsNull(person->clientGUID) ? nullptr : GUIDS<ClientGUID>::Get(*person->clientGUID);
    SessionConnector::Invite(person->accountID, client);
    Pop();
}

// Picks the question from two states. If we allow spectating, it is the DisableOrbiq text when
// online and the DisableOrbiqGoOnline text when offline. If we do not, it is the GoOnline text
// when offline, and no question at all when online, in which case SpectatePerson runs at once.
void ConnectionScreenPersonMenu::CheckExitOrbiq() {
    const bool allows = (NetSessions::m_spectableMode() & NetSessions::AllowSpectate) != 0;
    const bool online = NetSessions::m_online();
    std::optional<LocalizedStrings> prefix;
    if (allows)
        prefix = online ? L::Connections_DisableOrbiqAnd : L::Connections_DisableOrbiqGoOnlineAnd;
    else if (!online)
        prefix = L::Connections_GoOnlineAnd;
    if (!prefix) {
        SpectatePerson();
        return;
    }
    // An empty pane is pushed for the length of the question, and a declined question takes one
    // pane off again.
    if (UIStack::exists()) UIStack::instance()->Push(nullptr);
    Engine::Ref<ConnectionScreenPersonMenu> self(this);
    Ask(
        Text(*prefix) + " " + Text(L::Connections_Spectate) + "?",
        [self] {
            if (self) self->SpectatePerson();
        },
        [] { Pop(); });
}

void ConnectionScreenPersonMenu::SpectatePerson() {
    const PersonPtr person = m_currentPerson;
    if (!person || IsNull(person->sessionGUID)) {
        Pop(2);
        return;
    }
    SessionGUID* sessionID = GUIDS<SessionGUID>::Get(*person->sessionGUID);
    // The mode is a set of bits, so it is tested with a mask: a person who wants to be asked goes
    // through the connector, anybody else is watched directly.
    if (person->personalSpectateMode & NetSessions::PermissionSpectate) {
        // The host is asked for permission.
        SessionConnector::Spectate(sessionID);
    } else {
        if (m_view) m_view->ResetPulse();
        NetSessions::WatchSession(sessionID);
        NetSession* session = NetSessions::GetSessionInfo(sessionID);
        // The lookup follows WatchSession, and a session that is still unknown gets the
        // notification. A session without a "Spectate" entry is not taken as suspended; only a
        // value with the Suspended bit set refuses.
        const auto mode = session ? NetSession::PayloadInt(session->info, "Spectate") : std::nullopt;
        if (!session || (mode && (*mode & NetSessions::Suspended))) {
            if (Notifications::exists()) Notifications::instance()->Show(L::Notifications_CantSpectate);
        } else if (ExperienceSession* experiences = ExperienceSession::Instance()) {
            experiences->SwitchActiveSession(session, {});
        }
    }
    Pop(2);
}

// --- befriending ---

void ConnectionScreenPersonMenu::DoAddFriendWithMessage(const NetSession::MemberInfo& member) {
    const std::string account = member.m_accountID.value_or(std::string());
    // Without an account there is nobody to address, so nothing is asked. An absent display name
    // merely leaves a gap in the question.
    if (account.empty()) return;
    DoAddFriendMessage(member.m_displayName.value_or(std::string()), account);
}

// Answering no does not cancel: the request is then sent without a message, while yes opens the
// message writer first. The name is escaped here, so callers pass it raw and not by way of
// PersonName().
void ConnectionScreenPersonMenu::DoAddFriendMessage(const std::string& name, const std::string& accountID) {
    const std::string question =
        Text(L::Connections_SendRequest1) + Shown(name) + "\n" + Text(L::Connections_SendRequest2);
    Ask(
        question,
        [accountID] {
            // The person menu goes, a blank pane holds the place of the message writer.
            if (UIStack::exists()) {
                UIStack* stack = UIStack::instance();
                const auto& panes = stack->GetObjectStack();
                // The top pane is popped only if it is this menu, since the question can also be
                // raised through DoAddFriendWithMessage with another pane on top. An entry in the
                // stack can be null and is tested before use.
                if (!panes.empty() && panes.back() && panes.back()->GetComponent<ConnectionScreenPersonMenu>()) stack->Pop();
                stack->PushBlank(false, 1);
            }
            // Without a message service the request still goes out, just without text, and the
            // blank pane is taken off again.
            if (!MessageHandler::exists()) {
                FriendUser::Friend(accountID, std::nullopt);
                Pop();
                return;
            }
            MessageHandler::instance()->WriteMessage([accountID](std::optional<std::string> text) {
                // An empty message is turned into none, so the request never carries a blank text.
                // The Pop below then removes the blank pane.
                if (text && text->empty()) text.reset();
                FriendUser::Friend(accountID, text);
                Pop();
            });
        },
        [accountID] {
            FriendUser::Friend(accountID, std::nullopt);
            Pop();
        });
}

// --- the tests ---

bool ConnectionScreenPersonMenu::PersonIsJoinable(const Person& person, const ConnectionScreenInterface& view) {
    // Tests on the person alone come first. They also establish that the session id is set, which
    // the comparisons below rely on when they dereference it.
    if (!person.isOnline || person.isBusy || person.isBlocked() || IsNull(person.sessionGUID)) return false;
    const PersonPtr self = view.Self();
    // With no Self in the model there is nothing to compare with, and the person counts as
    // joinable on the tests above.
    if (!self) return true;
    if (!IsNull(self->sessionGUID) && *self->sessionGUID == *person.sessionGUID) return false;
    if (self->IsConnectedToHost(&person, view.pendingConnections())) return false;
    const NetSession* session = FindSession(person.sessionGUID);
    // If the session is known here, its member list must contain the person's client; otherwise
    // the person's session id does not match what the session says. An unknown session is not held
    // against the person.
    if (session && !HasClient(*session, person.clientGUID)) return false;
    if (SessionRecorder::Making()) return false;
    if (session) {
        const NetSession::MemberInfo* host = session->GetHost();
        People* people = view.people();
        // A busy host rules out joining even when the person is free. This can be told only if the
        // host is in the view's people model; a host not found there does not stop the join.
        if (host && people && host->m_accountID)
            if (const PersonPtr hostPerson = people->GetPerson(*host->m_accountID); hostPerson && hostPerson->isBusy)
                return false;
    }
    return !Friends::IsBlocked(person.accountID);
}

bool ConnectionScreenPersonMenu::PersonIsInvitable(const Person& person, const ConnectionScreenInterface& view) {
    // Unlike joining, this needs no session id, so somebody who is online without a session can
    // still be invited.
    if (!person.isOnline || person.isBusy || person.isBlocked()) return false;
    const PersonPtr self = view.Self();
    if (!self) return true;
    // Both ids must be set before they are compared, so two people without a session do not count
    // as being together.
    if (!IsNull(self->sessionGUID) && !IsNull(person.sessionGUID) && *self->sessionGUID == *person.sessionGUID)
        return false;
    return !self->IsConnectedToHost(&person, view.pendingConnections());
}

// --- closing ---

void ConnectionScreenPersonMenu::DismissMenu() {
    if (BackAndClose::exists()) BackAndClose::instance()->RemoveBackButtonSpecialCase<ConnectionScreenPersonMenu>();
    // The items go at once, while the empty grid object lingers for kGridLinger_s. m_grid and
    // m_choices are cleared right away, so that the next opening builds them anew even within that
    // time.
    if (Grid* grid = m_grid.get()) {
        grid->DestroyItems();
        Engine::Object::Destroy(grid->gameObject(), kGridLinger_s);
    }
    m_grid = {};
    m_choices.clear();
    ResetCurrentPerson();
    // The header outlives the call by kHeaderLinger_s, which leaves it on screen while its
    // animator closes.
    if (BubbleNode2* header = m_header.get()) Engine::Object::Destroy(header->gameObject(), kHeaderLinger_s);
    m_header = {};
    if (UIPaneAnimator* animator = m_headerAnimator.get()) animator->Close();
    if (m_view) m_view->RefreshStatus();
    // If Stop(true) returns false the card is kept, and ShowProfileCard uses it again at the next
    // opening.
    if (PlayerPreferences* card = m_profileCard.get(); card && card->Stop(true)) {
        Engine::Object::Destroy(card->gameObject(), kHeaderLinger_s);
        m_profileCard = {};
    }
}

// --- while open ---

void ConnectionScreenPersonMenu::OnEnable() {
    // An activation that did not come through ShowPersonMenu has no person or view, so nothing is
    // paused and no handlers are added.
    if (!m_currentPerson || !m_view) return;
    m_view->pauseUpdate(true);
    Listen(true);
}

void ConnectionScreenPersonMenu::OnDisable() {
    // Listen compares with m_listening, so this does nothing when OnEnable returned early.
    Listen(false);
    if (m_view) m_view->pauseUpdate(false);
}

// The m_listening test keeps a handler from being added twice. The handlers are built anew on each
// call, so removal relies on two handlers made from the same object and method being equal.
void ConnectionScreenPersonMenu::Listen(bool on) {
    if (on == m_listening) return;
    m_listening = on;
    auto join = NetSession::JoinMessage::HandlerType(MakeHandler(this, &ConnectionScreenPersonMenu::OnJoinRequest));
    auto gone = NetSession::ClientDisconnectFunc::HandlerType(
        MakeHandler(this, &ConnectionScreenPersonMenu::OnClientDisconnect));
    if (on) {
        NetSession::AllSessions().OnJoinRequest.Add(join);
        if (NetSession* active = NetObjects::ActiveSession()) {
            active->OnClientDisconnect.Add(gone);
            // Remembered because another session may be the active one by the time the handler has
            // to be removed.
            m_disconnectSession = active;
        }
        return;
    }
    NetSession::AllSessions().OnJoinRequest.Remove(join);
    if (NetSession* watched = m_disconnectSession) {
        // Only while the registry still holds that session.
        const auto& all = NetSessions::AllSessions();
        // Until a match is found the remembered pointer is only compared, never dereferenced,
        // because the session may have been destroyed while the menu was open.
        const bool alive = std::any_of(all.begin(), all.end(), [&](const auto& s) { return s.get() == watched; }) ||
                           NetObjects::ActiveSession() == watched;
        if (alive) watched->OnClientDisconnect.Remove(gone);
    }
    m_disconnectSession = nullptr;
}

// Ids are compared by value, so it does not matter which ClientGUID object the event carries.
// Without a current person or a known client the answer is false.
bool ConnectionScreenPersonMenu::IsCurrentClient(const ClientGUID* clientID) const {
    return clientID && m_currentPerson && !IsNull(m_currentPerson->clientGUID) &&
           clientID->GetValues() == *m_currentPerson->clientGUID;
}

void ConnectionScreenPersonMenu::OnJoinRequest(NetSession*, std::string, std::string, ClientGUID* clientID,
                                               NetSession::JoinResponseFunc) {
    // Choices are collected once per opening, so the menu closes when its person asks to join,
    // rather than offering what no longer fits.
    if (IsCurrentClient(clientID)) Pop();
}

void ConnectionScreenPersonMenu::OnClientDisconnect(ClientGUID* clientID, std::int32_t) {
    // An exception thrown while closing is logged and ends here, so it does not pass into the
    // session code that raised the event.
    try {
        if (IsCurrentClient(clientID)) Pop();
    } catch (const std::exception& e) {
        Engine::Debug::Log(std::string("Caught HandleClientDisconnect exception : ") + e.what());
    }
}

void ConnectionScreenPersonMenu::Update() { UpdateSpectateIndicator(); }

// Runs every frame and decides whether the spectator count is shown on the person's bubble. The
// label appears only for oneself while spectating is allowed, with a profile card present and
// neither its chooser nor its spectate panel open.
void ConnectionScreenPersonMenu::UpdateSpectateIndicator() {
    if (!m_currentPerson) return;
    const std::shared_ptr<PersonView> personView = m_currentPerson->view.lock();
    if (!personView) return;
    BubbleLabel* indicator = personView->spectateIndicator.get();
    const bool ownAllowing =
        m_currentPerson->isSelf() && (NetSessions::m_spectableMode() & NetSessions::AllowSpectate) != 0;
    PlayerPreferences* card = m_profileCard.get();
    if (ownAllowing && !card) {
        // Without a profile card the person view keeps its own indicator.
        personView->RefreshSpectateIndicator(m_view ? m_view->pendingConnections() : nullptr);
        return;
    }
    const auto open = [](BaseComponent* part) { return part && part->gameObject()->activeInHierarchy(); };
    // The order of the tests matters: card can be null here only when ownAllowing is false, and
    // the first test then stops the expression before card is used.
    if (!ownAllowing || open(card->m_chooser.get()) || open(card->m_spectatePanel.get())) {
        if (indicator) indicator->gameObject()->SetActive(false);
        return;
    }
    if (!indicator) return;
    indicator->SetIcon(NodeUI::GlobalSprite("IconSpectate"));
    indicator->SetText(std::to_string(m_currentPerson->spectateCount));
    indicator->gameObject()->SetActive(true);
}

}  // namespace Zorvik
