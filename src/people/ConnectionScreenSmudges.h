#pragma once
// Marks on the connections screen for friend requests the user has not
// answered and for unread mail, checked when enabled and every 2 s.

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
class GameObject;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class ConnectionScreenSmudges : public BaseComponent {
public:
    static constexpr double kCheckEvery_s = 2.0;

    // Scene data; either may be absent.
    Engine::Ref<Engine::GameObject> m_pendingFriend;
    Engine::Ref<Engine::GameObject> m_unreadMail;

    void OnEnable() override;
    void OnDisable() override;
    void Check();
    static void RegisterFields(Engine::ComponentFields<ConnectionScreenSmudges>& f);
};

}  // namespace Zorvik
