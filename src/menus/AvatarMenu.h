#pragma once
// The second level under the main menu's "AVATAR" bubble: a group photo
// ("GROUPIE"), a 360-degree group photo ("3DGROUPIE") and the avatar editor
// ("EDIT"). It draws into the bubble UI of the main menu: the selected
// avatar bubble becomes the centre, every other bubble of the main level
// goes, and the back bubble rebuilds the main level.
//
// The component lives on the system menu's object for the whole run, so the
// edit task it starts survives the menus. While the avatar level shows
// (its centre, `currentAvatarBubble`, exists and is not a child), a client
// joining the session closes the system menu.
//
// EDIT asks first when spectators watch (Notifications_SpectateEditAvatar);
// the edit task turns spectating of the session off while the editor is
// open and on again once the editor is gone.

#include <cstdint>

#include "foundation/Singleton.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

namespace Engine {
template <class C>
class ComponentFields;
}

namespace Zorvik {

class BubbleNode2;
class ClientGUID;
class NetSession;
class NodeUI;

class AvatarMenu : public Singleton<AvatarMenu> {
public:
    static constexpr float kChildrenSpan_deg = 200.0f;
    // Where the new-customisables badge sits on the EDIT bubble.
    static constexpr float kWartAngle = 250.0f;
    static constexpr float kWartOverlap = 45.0f;
    static constexpr float kWartRadius = 20.0f;

    // --- Scene data ---
    // The bubble UI shared with the main menu; the selected bubble's own UI
    // when it has one.
    Engine::Ref<NodeUI> m_bubbles;

    // --- State ---
    // The centre of the avatar level (the bubble it was shown round, or the
    // one AvatarBubble made).
    Engine::Ref<BubbleNode2> currentAvatarBubble;

    // Builds the avatar level round av; without av round a new avatar bubble.
    void ShowAvatarOptions(BubbleNode2* av);
    // An "AVATAR" bubble like the main menu's, kept as currentAvatarBubble.
    BubbleNode2* AvatarBubble();
    // Starts the edit task on the system menu's component.
    void OpenAvatarEditor();
    // EDIT's action: asks first when spectators watch.
    void EditSelected();

    // The edit task: closes the system menu; unless the user is not alone,
    // a spectator or playing back, turns spectating off, opens the editor,
    // waits until it is gone and turns spectating on again.
    static Engine::Coroutine EditAvatarTask();

    static void RegisterFields(Engine::ComponentFields<AvatarMenu>& f);

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnClientJoin(NetSession* session, ClientGUID* clientID, std::int32_t clientIndex);
    NodeUI* Bubbles();
    bool m_subscribed = false;
};

}  // namespace Zorvik
