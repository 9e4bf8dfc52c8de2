#pragma once
// What the user can do with one person of the connections screen: a header
// (a copy of the person's bubble moved to the top) over a grid of two rows
// of choices that depend on who the person is to the user and what both are
// doing (join, spectate, invite, kick, make host, message, the friend-state
// changes, the user's own toggles). The menu's object is a pane of the pane
// stack; popping it closes the menu. While it is open the view stops
// rearranging, and the person's disconnect from the active session or a
// join request from the person closes it.
//
// Joining and inviting are asked once (with going online first when the
// user is offline) and refused without headphones when the build requires
// them; an invite to a client older than the session allows only tells the
// user so. Befriending offers a first message (DoAddFriendWithMessage, also
// the seat wheel's way to befriend a seated stranger).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseComponent.h"
#include "net/sessions/NetSession.h"
#include "people/Person.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"
#include "ui/bubbles/MenuChoice.h"

namespace Engine {
class GameObject;
class Sprite;
class Template;
class Transform;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class ConnectionScreenInterface;
class Grid;
class NodeUI;
class PlayerPreferences;
class UIPaneAnimator;

class ConnectionScreenPersonMenu : public BaseComponent {
public:
    enum class RequestType : int { Join = 0, Invite = 1 };

    static constexpr int kRows = 2;
    static constexpr int kBubbleSize = 80;
    static constexpr int kBubbleGap = 30;
    static constexpr float kIconShrink = 10;
    static constexpr float kGridScale = 0.9f;
    static constexpr double kGridLinger_s = 2.0;
    static constexpr double kHeaderLinger_s = 1.0;
    // A picture id this short names no picture.
    static constexpr std::size_t kMinPictureID_chars = 8;
    static constexpr int kPictureSize = 128;
    static constexpr const char* kGridName = "PersonMenu";

    // Scene data.
    Engine::Ref<NodeUI> nodeUI;
    Engine::Ref<Engine::Transform> m_headerParent;
    Engine::Ref<Engine::Transform> m_gridParent;
    Engine::Ref<UIPaneAnimator> m_headerAnimator;
    // The profile card, by the feature flag Orbiq2: on, off.
    std::shared_ptr<Engine::Template> m_profileCardTemplateOrbiq2;
    std::shared_ptr<Engine::Template> m_profileCardTemplate;
    std::shared_ptr<Engine::Sprite> iconDisableRandom;
    std::shared_ptr<Engine::Sprite> iconEnableRandom;
    std::shared_ptr<Engine::Sprite> iconSelfMute;
    std::shared_ptr<Engine::Sprite> iconSelfUnmute;
    std::shared_ptr<Engine::Sprite> iconBusy;
    std::shared_ptr<Engine::Sprite> iconOnline;
    std::shared_ptr<Engine::Sprite> iconJoin;
    std::shared_ptr<Engine::Sprite> iconSpectate;
    std::shared_ptr<Engine::Sprite> iconInvite;
    std::shared_ptr<Engine::Sprite> iconKick;
    std::shared_ptr<Engine::Sprite> iconMakeHost;
    std::shared_ptr<Engine::Sprite> iconMessage;
    std::shared_ptr<Engine::Sprite> iconBlock;
    std::shared_ptr<Engine::Sprite> iconUnfriend;
    std::shared_ptr<Engine::Sprite> iconFriend;
    std::shared_ptr<Engine::Sprite> iconIgnore;
    std::shared_ptr<Engine::Sprite> iconPublish;
    std::shared_ptr<Engine::Sprite> iconClose;
    Engine::Vector3 bubbleViewHeaderEnd{0, 140, 0};
    Engine::Vector3 listViewHeaderEnd{0, 135, 0};
    Engine::Vector3 ownSpectateHeaderEnd{0, 10, 0};

    ConnectionScreenInterface* currentView() const { return m_view; }
    const PersonPtr& currentPerson() const { return m_currentPerson; }
    BubbleNode2* header() const { return m_header.get(); }
    Grid* grid() const { return m_grid.get(); }
    PlayerPreferences* profileCard() const { return m_profileCard.get(); }
    // The choices of the open grid, in order.
    const std::vector<MenuChoice>& choices() const { return m_choices; }

    void ShowPersonMenu(PersonPtr person, ConnectionScreenInterface* view);
    void DismissMenu();
    void ResetCurrentPerson() { m_currentPerson.reset(); }

    // Asks whether to send a friend request with a first message and sends
    // it, to the session member's account (the seat wheel's befriending).
    static void DoAddFriendWithMessage(const NetSession::MemberInfo& member);
    static void DoAddFriendMessage(const std::string& name, const std::string& accountID);

    static bool PersonIsJoinable(const Person& person, const ConnectionScreenInterface& view);
    static bool PersonIsInvitable(const Person& person, const ConnectionScreenInterface& view);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    static void RegisterFields(Engine::ComponentFields<ConnectionScreenPersonMenu>& f);

private:
    void BuildHeader();
    void ShowProfileCard();
    void PopulateMenu();
    std::vector<MenuChoice> CollectChoices();
    void RefreshFlags(Person& person) const;
    std::string PersonName() const;

    void AreYouSure(const std::string& actionWord, std::function<void()> action);
    void AreYouSureOnlineHeadsetCheck(RequestType type, std::function<void()> action);
    void JoinPerson();
    void InvitePerson();
    void CheckExitOrbiq();
    void SpectatePerson();
    static void Pop(int panes = 1);

    void Listen(bool on);
    void OnJoinRequest(NetSession* session, std::string accountID, std::string joinName, ClientGUID* clientID,
                       NetSession::JoinResponseFunc respondTo);
    void OnClientDisconnect(ClientGUID* clientID, std::int32_t clientIndex);
    bool IsCurrentClient(const ClientGUID* clientID) const;
    void UpdateSpectateIndicator();

    ConnectionScreenInterface* m_view = nullptr;
    PersonPtr m_currentPerson;
    Engine::Ref<BubbleNode2> m_header;
    Engine::Ref<Grid> m_grid;
    Engine::Ref<PlayerPreferences> m_profileCard;
    std::vector<MenuChoice> m_choices;
    bool m_fromBubbleView = true;
    bool m_listening = false;
    NetSession* m_disconnectSession = nullptr;
};

}  // namespace Zorvik
