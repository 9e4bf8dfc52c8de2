/*
 * Opens a selection wheel with either gestures or the actions for a seat, and keeps the seats' tap
 * boxes in step with who sits where. Show settles currentInteraction and selectedMember, asks
 * CanOpen and passes on to BuildMenu, which places and fills the wheel. menuType marks a menu as
 * open, and Close resets it together with the other two. Update closes the menu of a member who
 * has left, watches for the hold or double tap that asks for gestures, and switches seat boxes off
 * while a pane is open. Avatar and loading events end in Close, SetInteractionBoxes or
 * RefreshInteractionBoxes.
 */
#include "menus/MiniMenu.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/live/AvatarGestures.h"
#include "avatar/live/AvatarRezFx.h"
#include "avatar/live/ZorvikAvatar.h"
#include "backend/Analytics.h"
#include "backend/ServerStatus.h"
#include "backend/Users.h"
#include "experiences/ExperienceEvents.h"
#include "experiences/ExperienceLibrary.h"
#include "experiences/SceneDefinition.h"
#include "foundation/DetectedDevice.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "foundation/ObjectSync.h"
#include "menus/MiniMenuSeatInteraction.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/ExperienceSession.h"
#include "xr/tracking/HandsTracked.h"
#include "people/BlockUser.h"
#include "people/ConnectionScreenPersonMenu.h"
#include "people/Friends.h"
#include "people/MessageHandler.h"
#include "people/UnblockUser.h"
#include "people/UnfriendUser.h"
#include "platform/engine/Application.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextBase.h"
#include "platform/ui/RichTextLabel.h"
#include "recording/RelayRecord.h"
#include "storage/SQLite.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/input/GazeInputModule.h"
#include "ui/input/InputHandler.h"
#include "ui/input/InteractionController.h"
#include "ui/input/OutlineInteractable.h"
#include "ui/panes/DialogBox.h"
#include "ui/panes/Grid.h"
#include "ui/panes/UIStack.h"
#include "xr/head/Head.h"
#include "xr/placement/LockToWorldSpaceInMagicWindow.h"
#include "xr/placement/MagicWindowSwitch.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MiniMenu, "Zorvik.MiniMenu");

namespace Zorvik {

namespace {

// An absent translation becomes an empty label.
std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

std::shared_ptr<Engine::Sprite> Icon(const char* name) { return NodeUI::GlobalSprite(name); }

// The lenses draw after the outline's queues, 3001 and 3002.
constexpr int kLensRenderQueue = 3003;
// Edge of the cube that OnStitched gives to the collider on a seated person's body.
constexpr float kAvatarBoxSide = 0.5f;

}  // namespace

void MiniMenu::RegisterFields(Engine::ComponentFields<MiniMenu>& f) { f.Add("gestureGridRows", &MiniMenu::gestureGridRows); }

// Makes the single instance on an object that outlives scene loads. Since it stays while the seats
// change, OnPostLoad has to collect the seats of the new scene.
void MiniMenu::Create() {
    if (exists()) {
        Engine::Debug::LogError("Mini Menu already exists.");
        return;
    }
    Engine::GameObject* go = Engine::GameObject::Create("MiniMenu");
    go->AddComponent<MiniMenu>();
    Engine::Object::DontDestroyOnLoad(go);
}

bool MiniMenu::isOpen() { return exists() && instance()->menuType != None; }

// Turning gestures off closes an open gesture wheel but leaves a seat's menu alone, because that
// has other bits in menuType.
void MiniMenu::EnableGestures(bool enable) {
    if (!exists()) return;
    MiniMenu* m = instance();
    m->gesturesEnabled = enable;
    if (!enable && (m->menuType & Gestures)) m->Close();
}

// --- life ---

void MiniMenu::SubscribeAll(bool on) {
    // Makes repeated calls harmless: OnDisable and Teardown both unsubscribe, and a second pass
    // would otherwise remove handlers twice. A handler added below needs its counterpart in the
    // other branch.
    if (on == m_subscribed) return;
    m_subscribed = on;
    if (on) {
        EventHandlers::Add(MakeHandler(this, &MiniMenu::OnMenuOpenedClosed));
        EventHandlers::Add(MakeHandler(this, &MiniMenu::OnAvatarSpawned));
        EventHandlers::Add(MakeHandler(this, &MiniMenu::OnAvatarLeft));
        EventHandlers::Add(MakeHandler(this, &MiniMenu::OnRemoteAvatarMoved));
        EventHandlers::Add(MakeHandler(this, &MiniMenu::OnLocalAvatarMoved));
        EventHandlers::Add(MakeHandler(this, &MiniMenu::OnPreLoad));
        EventHandlers::Add(MakeHandler(this, &MiniMenu::OnPostLoad));
        EventHandlers::Add(MakeHandler(this, &MiniMenu::OnStitched));
        ObjectSync::Subscribe(MakeHandler(this, &MiniMenu::OnHandsTracked));
    } else {
        EventHandlers::Remove(MakeHandler(this, &MiniMenu::OnMenuOpenedClosed));
        EventHandlers::Remove(MakeHandler(this, &MiniMenu::OnAvatarSpawned));
        EventHandlers::Remove(MakeHandler(this, &MiniMenu::OnAvatarLeft));
        EventHandlers::Remove(MakeHandler(this, &MiniMenu::OnRemoteAvatarMoved));
        EventHandlers::Remove(MakeHandler(this, &MiniMenu::OnLocalAvatarMoved));
        EventHandlers::Remove(MakeHandler(this, &MiniMenu::OnPreLoad));
        EventHandlers::Remove(MakeHandler(this, &MiniMenu::OnPostLoad));
        EventHandlers::Remove(MakeHandler(this, &MiniMenu::OnStitched));
        ObjectSync::UnSubscribe(MakeHandler(this, &MiniMenu::OnHandsTracked));
    }
}

void MiniMenu::OnEnable() { SubscribeAll(true); }
void MiniMenu::OnDisable() { SubscribeAll(false); }

void MiniMenu::Start() {
    BuildGestures();
    RefreshInteractionBoxes();
    // The wheel keeps this callback, so it holds a reference that can be tested instead of a bare
    // this. Position and scale are placeholders here; BuildMenu sets the real ones at each
    // opening.
    Engine::Ref<MiniMenu> self(this);
    selectionWheel = SelectionWheel::Create(Engine::Vector3::zero, 0, [self] {
        if (self) self->Close();
    });
    if (SelectionWheel* w = selectionWheel.get()) w->transform()->SetParent(transform(), true);
    SetInteractionBoxes();
}

void MiniMenu::Teardown() {
    Singleton<MiniMenu>::Teardown();
    SubscribeAll(false);
    if (SelectionWheel* w = selectionWheel.get()) w->Close(true);
}

// The event arrives for opening and closing alike, and its content is not read: either change of
// the system menu ends this one.
void MiniMenu::OnMenuOpenedClosed(const void*, SystemMenu::OpenedClosed&) { Close(); }
void MiniMenu::OnAvatarSpawned(const void*, NetBehaviourAvatar::AvatarSpawned&) { OnAvatarChanged(); }
void MiniMenu::OnAvatarLeft(const void*, NetBehaviourAvatar::AvatarLeft&) { OnAvatarChanged(); }
void MiniMenu::OnRemoteAvatarMoved(const void*, NetBehaviourAvatar::RemoteAvatarMoved&) { OnAvatarChanged(); }
void MiniMenu::OnLocalAvatarMoved(const void*, NetBehaviourAvatar::LocalAvatarMoved&) {
    // During loading the seat list still belongs to the scene being left; OnPostLoad rebuilds it
    // and refreshes the boxes afterwards.
    if (ExperienceLibrary::exists() && ExperienceLibrary::instance()->IsLoading()) return;
    RefreshInteractionBoxes();
}
void MiniMenu::OnPreLoad(const void*, PreLoadExperience&) { Close(); }
void MiniMenu::OnPostLoad(const void*, PostLoadExperience&) { SetInteractionBoxes(); }
// The gesture wheel is offered only while no hand is tracked.
void MiniMenu::OnHandsTracked(const std::shared_ptr<HandsTracked>& tracked) {
    if (tracked) EnableGestures(!tracked->m_value);
}

// --- gestures ---

std::vector<std::optional<MiniMenu::GestureEntry>> MiniMenu::GestureCells(const std::vector<GestureEntry>& list,
                                                                          int rows, int& columns) {
    // Turns the gesture list into grid cells with blanks between them. pending holds list indices
    // before which a blank goes, starting with 2. With three rows and a large entry at index 1,
    // index 4 is added, so five entries become 0, 1, blank, 2, 3, blank, 4.
    std::vector<std::optional<GestureEntry>> cells;
    std::set<std::size_t> pending{2};
    std::size_t count = list.size();
    for (std::size_t i = 0; i < list.size();) {
        // Erasing the index while i stays put means the next pass places the entry itself, so a
        // blank delays an entry but does not replace it.
        if (pending.erase(i)) {
            cells.emplace_back();
            continue;
        }
        cells.emplace_back(list[i]);
        if (list[i].large) {
            // The blank is requested one grid column further on, counted in list entries. A
            // request for an index already pending merges with it in the set, and one past the end
            // of the list yields no cell.
            pending.insert(i + static_cast<std::size_t>(rows));
            // A large entry counts twice towards the number of columns.
            ++count;
        }
        ++i;
    }
    // With three rows a count of 8 gives 8 / 3 + 8 % 3 = 2 + 2 = 4 columns. Zero rows give zero
    // columns instead of a division by zero.
    const int n = static_cast<int>(count);
    // Whole columns plus the remainder: one too many on purpose, the grid
    // leaves the spare column empty.
    columns = rows > 0 ? n / rows + n % rows : 0;
    return cells;
}

// Fills gestures and, through the reference argument of GestureCells, gestureGridColumns. The two
// belong together, since BuildMenu hands both to the grid. Without the database the list stays
// empty.
void MiniMenu::BuildGestures() {
    gestures.clear();
    std::vector<GestureEntry> list;
    if (AvatarCustomizationDatabase::exists())
        for (const auto& g : AvatarCustomizationDatabase::instance()->GetAvatarGesturesList()) {
            auto deco = g;
            list.push_back({g.m_name, g.m_index, deco.getIcon(), g.m_isLarge});
        }
    Engine::Ref<MiniMenu> self(this);
    for (const auto& cell : GestureCells(list, gestureGridRows, gestureGridColumns)) {
        if (!cell) {
            // A blank stays in the list as an empty option, because the position in the list
            // decides the place in the grid.
            gestures.emplace_back();
            continue;
        }
        const std::string name = cell->name;
        const int index = cell->index;
        gestures.emplace_back(SelectionWheel::Option{name, cell->icon, [self, name, index] {
                                                         if (self) self->PlayGesture(name, index);
                                                     }});
    }
}

// The index comes from two places: the catalogue's m_index in BuildGestures and the position in
// m_gestures in ShowAllGestures. Both must mean the same to playGesture.
void MiniMenu::PlayGesture(const std::string& name, int index) {
    Analytics::BrimoSent(name);
    Close();
    // Found on first use and then kept, since the local avatar may not be there yet when the menu
    // is made. It is looked up again if the reference has become empty.
    if (!localGestures)
        if (NetBehaviourAvatar* local = NetBehaviourAvatar::localInstance())
            localGestures = Engine::Ref<AvatarGestures>(local->gameObject()->GetComponentInChildren<AvatarGestures>());
    if (AvatarGestures* g = localGestures.get()) g->playGesture(index);
}

// --- opening ---

bool MiniMenu::CanOpen() const {
    if (SystemMenu::IsHidden()) return false;
    // An open menu blocks another opening, so Show has to call Close before this test when it
    // switches to a different seat.
    if (menuType != None) return false;
    if (boxesDisabled) return false;
    if (RelayRecord::IsPlayingRecording()) return false;
    if (UIStack::exists() && UIStack::instance()->IsActive()) return false;
    return true;
}

// Returns a copy of the first member with the seat's index. No session, no seat and an empty seat
// give the same empty result, so callers cannot tell them apart.
std::optional<NetSession::MemberInfo> MiniMenu::GetMemberFromInteraction(const MiniMenuSeatInteraction* seat) const {
    NetSession* session = NetObjects::ActiveSession();
    if (!seat || !session) return std::nullopt;
    for (const auto& m : session->info.m_members)
        if (m.m_seatingIndex == seat->seatIndex) return m;
    return std::nullopt;
}

// Entrance for seat taps and for the gesture request. A call without a seat while a menu is open
// fails in CanOpen and closes that menu, so the same gesture works as a toggle.
void MiniMenu::Show(MiniMenuSeatInteraction* interaction, bool gestureMenu) {
    Engine::Debug::Log(std::string("MiniMenu.Show    - gestureMenu:") + (gestureMenu ? "True" : "False"));
    if (interaction) {
        // Close has to come first, because it clears currentInteraction and selectedMember, which
        // are set right after it.
        Close();
        currentInteraction = interaction;
        selectedMember = GetMemberFromInteraction(interaction);
    }
    if (!CanOpen()) {
        // Also undoes the selection made just above and tells the seat through OnCancel that
        // nothing opened.
        Close();
        return;
    }
    Engine::Transform* target = interaction ? interaction->transform() : nullptr;
    if (gestureMenu) {
        if (!gesturesEnabled) {
            if (!ZorvikDynamicReality::isMagicWindow()) Close();
            return;
        }
        BuildMenu(Gestures, target, std::nullopt);
        return;
    }
    const bool host = ExperienceSession::GetIsHost();
    // The kinds are bits that BuildMenu tests one by one, so a host on an occupied seat gets the
    // host's options followed by the ones a member gets.
    int kind = 0;
    if (selectedMember)
        kind = host ? (HostOnMember | MemberOnMember) : MemberOnMember;
    else
        kind = host ? (HostOnEmptySeat | MemberOnEmptySeat) : MemberOnEmptySeat;
    BuildMenu(kind, target, selectedMember);
}

// Puts the wheel on the line from the user to the target, short of it, or ahead of the user when
// there is no target. It reads selectedMember, so Show must have settled that before.
MiniMenu::SizePos MiniMenu::GetMenuSizePos(Engine::Transform* target) const {
    SizePos out;
    Head* head = Head::exists() ? Head::instance() : nullptr;
    Engine::Transform* anchor = nullptr;
    if (head) anchor = ZorvikDynamicReality::isMagicWindow() ? head->transform() : head->Body();
    const Engine::Vector3 origin = anchor ? anchor->position() : Engine::Vector3::zero;
    Engine::Vector3 direction;
    if (target) {
        direction = target->position() - origin;
    } else {
        Engine::Transform* camera = head ? head->ActiveCameraTransform() : nullptr;
        Engine::Vector3 f = camera ? camera->forward() : Engine::Vector3(0, 0, 1);
        f.y = 0;
        // Looking straight up or down leaves no level part to normalize, so a fixed forward is
        // used.
        f = f.magnitude() > 0 ? f.normalized() : Engine::Vector3(0, 0, 1);
        direction = f * 2.0f;
    }
    // The wheel comes nearer for a person than for an empty seat or the gestures.
    const float factor = selectedMember ? 0.7f : 0.9f;
    const Engine::Vector3 p = origin + direction * factor;
    // The scale grows with distance, so the wheel looks about equally large from where the user
    // is. Without a target the point is 2 * 0.9 = 1.8 away, giving 1.8 / 1.5 = 1.2 before the
    // clamp.
    out.scale = std::clamp(Engine::Vector3::Distance(p, origin) / 1.5f, kMinScale, kMaxScale);
    // The height is taken from the user and not from the target. The scale above was computed
    // before this levelling, so a height difference still counts in it.
    out.pos = Engine::Vector3(p.x, origin.y - 0.2f, p.z);
    return out;
}

void MiniMenu::BuildMenu(int kind, Engine::Transform* target, const std::optional<NetSession::MemberInfo>& member) {
    // From here on isOpen is true and CanOpen refuses a further opening until Close.
    menuType = kind;
    const SizePos placement = GetMenuSizePos(target);
    // The wheel from Start may be gone by now, so it is made anew with the same closing callback.
    if (!selectionWheel) {
        Engine::Debug::Log("MiniMenu.BuildMenu - selectionWheel is null, recreating and setting scale");
        Engine::Ref<MiniMenu> self(this);
        selectionWheel = SelectionWheel::Create(placement.pos, placement.scale, [self] {
            if (self) self->Close();
        });
    }
    SelectionWheel* wheel = selectionWheel.get();
    if (!wheel) return;
    if (MagicWindowSwitch* sw = wheel->magicWindowSwitch.get()) sw->SetScale(kMagicWindowScale, placement.scale);
    if (auto* lock = wheel->GetComponentInChildren<LockToWorldSpaceInMagicWindow>()) lock->setLock(placement.pos);
    // Started before the wheel opens, which works because the coroutine itself waits for the
    // centre bubble.
    StartCoroutine(DecorateCenter(member));
    // Gestures are shown as a grid without a ring of options; the seat menus below are a ring
    // without a grid.
    if (kind == Gestures) {
        SelectionWheel::GridParams grid;
        grid.Options = gestures;
        grid.NumColumns = gestureGridColumns;
        grid.NumRows = gestureGridRows;
        grid.CloseTier = true;
        wheel->OpenAt(placement.pos, std::nullopt, std::move(grid), std::nullopt);
        return;
    }
    std::vector<SelectionWheel::Option> options;
    Engine::Ref<MiniMenu> self(this);
    // Each option runs its action, then closes the mini menu.
    auto add = [&](std::string label, std::shared_ptr<Engine::Sprite> icon, std::function<void()> action) {
        options.push_back({std::move(label), std::move(icon), [self, action] {
                               if (action) action();
                               if (self) self->Close();
                           }});
    };
    // The kick and host actions copy this bare pointer, so what it points to has to last until
    // they have run.
    ClientGUID* client = member ? member->m_clientID : nullptr;
    // Copied by value: Show passes selectedMember itself as member, and Close empties that while
    // actions or a confirmation dialog still need the account.
    const std::string account = member ? member->m_accountID.value_or(std::string()) : std::string();
    if ((kind & HostOnMember) && member) {
        add(Text(LocalizedStrings::Connections_Kick), Icon("IconKick"), [client] {
            // The session is looked up when the option is chosen, since it may have ended while
            // the menu was open.
            if (NetSession* s = NetObjects::ActiveSession()) s->ForceClientLeave(client, NetSession::ForceLeaveReason::ManualKick);
        });
        add(Text(LocalizedStrings::Connections_MakeHost), Icon("IconMakeHost"), [client] {
            if (NetSession* s = NetObjects::ActiveSession()) s->MakeHost(client);
        });
    }
    if ((kind & MemberOnMember) && member) {
        // Read once, so the label, the question and the action agree even if the blocked state
        // changes while the menu is open.
        const bool blocked = Friends::IsBlocked(account);
        const std::string label = Text(blocked ? LocalizedStrings::Connections_Unblock : LocalizedStrings::Connections_Block);
        add(label, Icon("IconBlock"), [self, label, blocked, account] {
            if (!self) return;
            self->AreYouSure(label, [blocked, account] {
                if (blocked)
                    UnblockUser::Unblock(account);
                else
                    BlockUser::Block(account);
            });
        });
        if (Friends::IsFriend(account)) {
            add(Text(LocalizedStrings::Connections_Unfriend), Icon("IconUnfriend"), [self, account] {
                if (!self) return;
                self->AreYouSure(Text(LocalizedStrings::Connections_Unfriend), [account] { UnfriendUser::Unfriend(account); });
            });
        } else {
            // A full copy for the dialog's action, which runs after the menu and its
            // selectedMember are gone.
            const NetSession::MemberInfo seated = *member;
            add(Text(LocalizedStrings::Connections_AddFriend), Icon("IconFriend"), [self, seated] {
                if (!self) return;
                self->AreYouSure(Text(LocalizedStrings::Connections_Friend),
                                 [seated] { ConnectionScreenPersonMenu::DoAddFriendWithMessage(seated); });
            });
        }
        if (Friends::IsFriend(account)) {
            add(Text(LocalizedStrings::Connections_Message), Icon("IconMessage"), [account] {
                if (MessageHandler::exists()) MessageHandler::instance()->OpenConversation(account);
            });
        }
    }
    if (kind & MemberOnEmptySeat) {
        // The number is captured rather than the seat, because Close clears currentInteraction. -1
        // stands for no seat, and the action then does nothing.
        const std::int32_t seat = currentInteraction ? currentInteraction->seatIndex : -1;
        add(Text(LocalizedStrings::Menu_ChangeSeatBubble), Icon("IconRotateSeat"), [seat] {
            NetBehaviourAvatar* local = NetBehaviourAvatar::localInstance();
            if (local && NetObjects::exists() && seat >= 0) NetObjects::instance()->NetworkMoveSeat(local->gameObject(), seat);
        });
    }
    // An empty account is passed on as no person at all.
    std::optional<std::string> person;
    if (member && !account.empty()) person = account;
    if (Engine::Application::isDevelopmentBuild() && ServerStatus::exists() && ServerStatus::instance()->InStudio())
        options.push_back(AllGesturesOption(placement.pos, options, person));
    wheel->OpenAt(placement.pos, std::move(options), std::nullopt, person);
}

SelectionWheel::Option MiniMenu::AllGesturesOption(const Engine::Vector3& pos, std::vector<SelectionWheel::Option> ring,
                                                   std::optional<std::string> person) {
    Engine::Ref<MiniMenu> self(this);
    // It leaves the mini menu open: the wheel opens again once it has closed.
    return {kAllGesturesLabel, Icon("AvatarGestures"), [self, pos, ring = std::move(ring), person] {
                if (self) self->ShowAllGestures(pos, ring, person);
            }};
}

// Reopens the wheel at the same place with the same ring plus a grid of the local avatar's
// gestures. Without a local avatar or its AvatarGestures the grid has no entries.
void MiniMenu::ShowAllGestures(const Engine::Vector3& pos, const std::vector<SelectionWheel::Option>& ring,
                               const std::optional<std::string>& person) {
    SelectionWheel* wheel = selectionWheel.get();
    if (!wheel) return;
    std::vector<SelectionWheel::Option> tier = ring;
    tier.push_back(AllGesturesOption(pos, ring, person));
    SelectionWheel::GridParams grid;
    NetBehaviourAvatar* local = NetBehaviourAvatar::localInstance();
    AvatarGestures* g = local ? local->gameObject()->GetComponentInChildren<AvatarGestures>() : nullptr;
    Engine::Ref<MiniMenu> self(this);
    if (g)
        for (int i = 0; i < static_cast<int>(g->m_gestures.size()); ++i) {
            const std::string name = g->m_gestures[static_cast<std::size_t>(i)].m_animation_name;
            grid.Options.emplace_back(SelectionWheel::Option{name, nullptr, [self, name, i] {
                                                                 // PlayGesture receives the position in m_gestures,
                                                                 // so the loop must not skip or reorder entries.
                                                                 if (self) self->PlayGesture(name, i);
                                                             }});
        }
    grid.NumColumns = kAllGesturesColumns;
    grid.NumRows = kAllGesturesRows;
    grid.CloseTier = true;
    // The wheel closes itself and opens again once closed; the mini menu stays.
    wheel->Close(false);
    wheel->OpenAt(pos, std::move(tier), std::move(grid), person);
    // The grid does not exist yet at this point, so its scrolling is set by a coroutine once it
    // does.
    StartCoroutine(TuneAllGesturesGrid());
}

Engine::Coroutine MiniMenu::TuneAllGesturesGrid() {
    // The wheel makes its grid once the earlier opening has closed.
    for (int frames = 0; frames < 600; ++frames) {
        // Fetched anew in each round, because the wheel can go away between frames. After 600
        // frames without a grid the coroutine gives up and the scroll values stay as they were.
        SelectionWheel* wheel = selectionWheel.get();
        if (!wheel) co_return;
        if (Grid* grid = wheel->m_grid.get()) {
            grid->scrollSpeedZone = kAllGesturesScrollSpeedZone;
            grid->scrollSpeed = kAllGesturesScrollSpeed;
            co_return;
        }
        co_await Engine::NextFrame();
    }
}

// Asks before running the action. Without a dialog surface the action does not run. An action is
// bound to yes alone, so answering no changes nothing.
void MiniMenu::AreYouSure(const std::string& labelText, std::function<void()> action) {
    NodeUI* ui = DialogBox::ui();
    if (!ui) return;
    // Read while the menu is still open: the option's wrapper calls Close after this returns, and
    // Close clears selectedMember.
    const std::string name = selectedMember ? selectedMember->m_displayName.value_or(std::string()) : std::string();
    // The name is escaped so that markup characters in it show as text instead of formatting the
    // question.
    DialogBoxParams params(labelText + " " + Engine::RichTextBase::EscapeRichText(name) + "?");
    params.WithButtons(DialogButtons::yesNo).WithButtonAction(DialogButtons::yes, [action](DialogButtons) {
        if (action) action();
    });
    ui->Dialog(params);
}

// Takes the member by value, because the coroutine may resume frames later, when the caller's
// selectedMember has been cleared or replaced.
Engine::Coroutine MiniMenu::DecorateCenter(std::optional<NetSession::MemberInfo> member) {
    while (selectionWheel && !selectionWheel->centerBubble) co_await Engine::NextFrame();
    // Fetched after the wait, since the loop also ends when the wheel has gone.
    SelectionWheel* wheel = selectionWheel.get();
    if (!wheel) co_return;
    BubbleNode2* centre = wheel->centerBubble.get();
    if (!centre) co_return;
    if (member) {
        if (Engine::Image* icon = centre->icon.get()) icon->rectTransform()->SetSizeDelta(Engine::Vector2(75, 75));
        std::string name = member->m_displayName.value_or(std::string());
        if (Users::exists())
            if (auto user = Users::instance()->Get(member->m_accountID)) name = user->name;
        centre->SetLabelText(Engine::RichTextBase::EscapeRichText(name));
        centre->SetLabelAlwaysVisible(true);
        if (Engine::RichTextLabel* label = centre->label()) label->fontSize = 45;
        wheel->SetLabelCloseOffset(2, -46.5f);
    } else {
        // The centre bubble may still carry the name from an earlier opening, so it is removed for
        // gestures and empty seats.
        centre->RemoveLabelText();
        wheel->SetLabelCloseOffset(1.5f, -40);
    }
}

// Works with no menu open too, which lets events and Show call it without asking. The seat gets
// OnCancel before it is forgotten. Code holding a reference to selectedMember must not use its
// value after this.
void MiniMenu::Close() {
    if (SelectionWheel* w = selectionWheel.get()) w->Close(false);
    if (MiniMenuSeatInteraction* seat = currentInteraction.get()) seat->OnCancel();
    currentInteraction = {};
    selectedMember.reset();
    menuType = None;
}

// --- each frame ---

void MiniMenu::Update() {
    // Catches a member who left while their menu was open; a lost session counts the same. Menus
    // without a member are not affected.
    if (menuType != None && selectedMember) {
        NetSession* session = NetObjects::ActiveSession();
        if (!session || !session->GetMember(selectedMember->m_clientID)) Close();
    }
    UpdateSelfShow();
    InteractionController* ic = InteractionController::exists() ? InteractionController::instance() : nullptr;
    const bool held = ic && ic->SelectHeld();
    if (SelectionWheel* w = selectionWheel.get())
        if (!w->IsSelectable() && !held) w->SetIsSelectable(true);
    const bool paneOpen = UIStack::exists() && UIStack::instance()->IsActive();
    // boxesDisabled makes this act on changes alone. The flag does not record who set it: with no
    // pane open the next Update turns the boxes back on, even after a direct call of
    // DisableInteractionBoxes.
    if (paneOpen && !boxesDisabled)
        DisableInteractionBoxes();
    else if (!paneOpen && boxesDisabled) {
        boxesDisabled = false;
        RefreshInteractionBoxes();
    }
    // Stored last, so that UpdateSelfShow still sees the previous frame's value and can recognize
    // the release.
    m_wasSelectHeld = held;
}

// Detects the request for the gesture wheel away from objects and UI. selfOpenDuration counts the
// hold in seconds; 0 means ready and -1 means this hold has already been used.
void MiniMenu::UpdateSelfShow() {
    InteractionController* ic = InteractionController::exists() ? InteractionController::instance() : nullptr;
    if (!ic) return;
    const bool held = ic->SelectHeld();
    // Must stand before the returns below: with the pointer on the open wheel they would skip the
    // reset and leave the value at -1.
    if (menuType != None && m_wasSelectHeld && !held) selfOpenDuration = 0;
    if (ic->LastHitObj()) return;
    GazeInputModule* gaze = GazeInputModule::exists() ? GazeInputModule::instance() : nullptr;
    // In a cardboard magic window a double tap takes the place of the hold, so this branch returns
    // without touching the hold timer.
    if (ZorvikDynamicReality::isMagicWindow() && DetectedDevice::isCardboard) {
        if (InputHandler::exists() && InputHandler::instance()->GetUIBelowClick()) return;
        if (!ic->doubleTapped()) return;
        if (!gaze) {
            Engine::Debug::Log("MiniMenu.UpdateSelfShow - was no GazeInputModule.instance to check");
            Show(nullptr, true);
            return;
        }
        // Called for its effect, its result unused, and before lookingAt is asked.
        gaze->GetLookPointerEventDataNow();
        if (gaze->lookingAt()) return;
        Engine::Debug::Log("MiniMenu.UpdateSelfShow -There is no UI under the pointer so showing.");
        Show(nullptr, true);
        return;
    }
    // UI under the gaze pauses the count without resetting it, as a hit object does above.
    if (gaze && gaze->lookingAt()) return;
    if (!held) {
        selfOpenDuration = 0;
        return;
    }
    if (selfOpenDuration < 0) return;
    selfOpenDuration += Engine::Time::deltaTime();
    if (selfOpenDuration > HOLD_TIME) {
        // Marks the hold as used before showing. Otherwise holding on would call Show again in the
        // next frame, and that call would close the menu.
        selfOpenDuration = -1;
        Engine::Debug::Log("MiniMenu.updateSelfShow -> (selfOpenDuration > HOLD_TIME) -> going to show ");
        Show(nullptr, true);
    }
}

// --- seats ---

void MiniMenu::registerSeatInteraction(MiniMenuSeatInteraction* seat) {
    // Null and already listed seats are ignored, so a seat can register here as well as be added
    // by SetInteractionBoxes.
    if (!seat) return;
    for (const auto& s : interactionObjects)
        if (s.get() == seat) return;
    interactionObjects.emplace_back(seat);
    if (NetBehaviourAvatar* local = NetBehaviourAvatar::localInstance())
        seat->SetBoxEnabled(!boxesDisabled && seat->seatIndex != local->m_mySeatingIndex);
}

void MiniMenu::unregisterSeatInteraction(MiniMenuSeatInteraction* seat) {
    // Also drops references whose seat has already gone.
    std::erase_if(interactionObjects, [seat](const Engine::Ref<MiniMenuSeatInteraction>& s) { return !s || s.get() == seat; });
}

// Rebuilds the seat list from the scene's spawn points and gives a seat component to those that
// have none. Without a SceneDefinition the earlier list is kept.
void MiniMenu::SetInteractionBoxes() {
    SceneDefinition* def = SceneDefinition::Find();
    sceneDef = def;
    if (!def) return;
    interactionObjects.clear();
    for (std::size_t i = 0; i < def->spawnPoints.size(); ++i) {
        Engine::Transform* centre = def->spawnPoints[i].centerOfSpawnPoint.get();
        // A spawn point without a centre is skipped but still uses up its index, so seat numbers
        // keep matching spawn points.
        if (!centre) continue;
        Engine::GameObject* go = centre->gameObject();
        go->SetLayer(kSeatLayer);
        MiniMenuSeatInteraction* seat = go->GetComponent<MiniMenuSeatInteraction>();
        if (!seat) {
            if (!go->GetComponent<Engine::BoxCollider>()) go->AddComponent<Engine::BoxCollider>();
            // Its index is set before it starts and checks it.
            seat = go->AddComponent<MiniMenuSeatInteraction>();
        }
        // Set for reused seats as well. A seat that registered itself while being added was judged
        // by the index it had then; the refresh at the end corrects its box.
        seat->seatIndex = static_cast<std::int32_t>(i);
        // A new seat may have registered itself as it woke.
        if (std::none_of(interactionObjects.begin(), interactionObjects.end(),
                         [seat](const Engine::Ref<MiniMenuSeatInteraction>& s) { return s.get() == seat; }))
            interactionObjects.emplace_back(seat);
        seat->EnsureBox();
        // Enables the user's own seat too. The refresh below switches that off, but does nothing
        // without a local avatar, so this setting has to stand by itself.
        seat->SetBoxEnabled(!boxesDisabled);
    }
    RefreshInteractionBoxes();
}

// Leaves on the boxes of seats other than the user's own, or none while boxesDisabled is set. It
// needs the local avatar to know which seat that is.
void MiniMenu::RefreshInteractionBoxes() {
    NetBehaviourAvatar* local = NetBehaviourAvatar::localInstance();
    if (!local) return;
    for (const auto& s : interactionObjects)
        if (MiniMenuSeatInteraction* seat = s.get()) seat->SetBoxEnabled(!boxesDisabled && seat->seatIndex != local->m_mySeatingIndex);
}

void MiniMenu::DisableInteractionBoxes() {
    if (SQLite::ShuttingDown() || boxesDisabled) return;
    // Besides the boxes this blocks CanOpen, so no menu opens while the flag is set, gestures
    // included.
    boxesDisabled = true;
    for (const auto& s : interactionObjects)
        if (MiniMenuSeatInteraction* seat = s.get()) seat->SetBoxEnabled(false);
}

// Holds while no pane is open; with one open, the next Update disables the boxes again.
void MiniMenu::EnableInteractionBoxes() {
    if (!boxesDisabled) return;
    boxesDisabled = false;
    RefreshInteractionBoxes();
}

// Closes the menu; the seat list and the boxes stay as they are.
void MiniMenu::ClearInteractionBoxes() { Close(); }

// A person's menu stays open while the same account sits on the chosen seat, and closes if the
// seat is empty or someone else's. The account is compared, so a refreshed member record does not
// close it.
void MiniMenu::OnAvatarChanged() {
    if (menuType != None && currentInteraction && selectedMember) {
        const auto now = GetMemberFromInteraction(currentInteraction.get());
        if (!now || now->m_accountID != selectedMember->m_accountID) Close();
    }
    RefreshInteractionBoxes();
}

// --- a seated person as the tap target of their seat ---

void MiniMenu::OnStitched(const void*, AvatarStitcher::Stitched& e) {
    // Makes the body of another person's avatar a target that forwards to their seat's handlers.
    // The seat must already be listed, otherwise the avatar is left as it is.
    ZorvikAvatar* avatar = e.m_avatar.get();
    if (!avatar) return;
    NetBehaviourAvatar* behaviour = avatar->GetNetBehaviourAvatar();
    if (!behaviour || behaviour == NetBehaviourAvatar::localInstance()) return;
    MiniMenuSeatInteraction* seat = nullptr;
    for (const auto& s : interactionObjects)
        if (s && s->seatIndex == behaviour->m_mySeatingIndex) {
            seat = s.get();
            break;
        }
    if (!seat) return;
    auto* clothes = dynamic_cast<ChangeClothes*>(avatar->GetChangeClothes());
    if (!clothes) return;
    if (Engine::SkinnedMeshRenderer* lenses = clothes->m_stitching.GlassesLenses())
        for (const auto& m : lenses->materials())
            if (m) m->renderQueue = kLensRenderQueue;
    Engine::SkinnedMeshRenderer* body = clothes->m_stitching.Body();
    if (!body) return;
    Engine::GameObject* bodyObject = body->gameObject();
    // Reuses an outline from an earlier stitching. The callbacks below are assigned anew, so they
    // point to the seat the person has now.
    OutlineInteractable* outline = bodyObject->GetComponent<OutlineInteractable>();
    if (!outline) outline = bodyObject->AddComponent<OutlineInteractable>();
    Engine::BoxCollider* box = outline->prep<Engine::BoxCollider>(false);
    outline->m_type = Outline::SelectionType::ThisObject;
    // The avatar can outlive the seat, so the callbacks hold a reference and test it at each call.
    Engine::Ref<MiniMenuSeatInteraction> target(seat);
    outline->m_on_enter = [target] {
        if (target) target->OnEnter();
    };
    outline->m_on_exit = [target] {
        if (target) target->OnExit();
    };
    outline->m_on_cancel = [target] {
        if (target) target->OnCancel();
    };
    outline->m_on_tap = [target] {
        if (target) target->OnTap();
    };
    outline->m_on_back = [target] {
        if (target) target->OnBack();
    };
    Engine::Ref<AvatarRezFx> rez(avatar->GetComponentInChildren<AvatarRezFx>());
    // Registration waits until the avatar has fully appeared. Without an AvatarRezFx the condition
    // stays false.
    outline->selfRegisterWhen([rez] { return rez && rez->isRezzedIn(); });
    if (box) {
        box->center = MiniMenuSeatInteraction::kBoxCentre;
        box->size = Engine::Vector3(kAvatarBoxSide, kAvatarBoxSide, kAvatarBoxSide);
    }
    // The body now takes the taps for this seat, so the seat's own box is switched off to avoid
    // two overlapping targets.
    seat->SetBoxEnabled(false);
}

}  // namespace Zorvik
