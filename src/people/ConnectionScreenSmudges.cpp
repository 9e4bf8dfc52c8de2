/*
 * Shows or hides two marks by polling the friend requests and the message handler while the
 * component is enabled. A missing mark is skipped, and a missing message handler counts as no
 * unread mail.
 */
#include "people/ConnectionScreenSmudges.h"

#include "people/FriendRequests.h"
#include "people/MessageHandler.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ConnectionScreenSmudges, "Zorvik.ConnectionScreenSmudges");

namespace Zorvik {

void ConnectionScreenSmudges::RegisterFields(Engine::ComponentFields<ConnectionScreenSmudges>& f) {
    f.Add("m_pendingFriend", &ConnectionScreenSmudges::m_pendingFriend);
    f.Add("m_unreadMail", &ConnectionScreenSmudges::m_unreadMail);
}

void ConnectionScreenSmudges::Check() {
    if (Engine::GameObject* o = m_pendingFriend.get()) o->SetActive(FriendRequests::HaveOutstandingRequests());
    if (Engine::GameObject* o = m_unreadMail.get())
        o->SetActive(MessageHandler::exists() && MessageHandler::instance()->HaveWeUnreadMessages());
}

void ConnectionScreenSmudges::OnEnable() {
    Check();
    // The first repeat comes after a full interval, hence the direct Check above: checks fall at
    // 0, 2 and 4 s. OnDisable cancels by this same name.
    InvokeRepeating("Check", [this] { Check(); }, kCheckEvery_s, kCheckEvery_s);
}

void ConnectionScreenSmudges::OnDisable() { CancelInvoke("Check"); }

}  // namespace Zorvik
