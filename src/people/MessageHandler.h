#pragma once
// The messaging manager. So far it takes the "message" events of the user's
// server event stream: it remembers each sender's thread as that sender's
// friend-request message and tells the user of a message from a friend with
// a notification, unless the conversation with the sender is open, the user
// is busy, an unread message from the sender is already pending or the
// messaging feature is off.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/Singleton.h"

namespace Zorvik {

class MessageHandler : public Singleton<MessageHandler> {
public:
    // How long a message notification stays up.
    static constexpr float kNotificationTime_s = 3.0f;

    // The server event {"type": "message", "sender", "thread"}; throws on a
    // missing or mistyped member (the event stream logs it).
    void ReceivedMessage(const nlohmann::json& event);

    // The thread the sender's last message came in, shown with a friend request.
    std::optional<std::string> FriendRequestMessage(const std::string& accountID) const;

    // Accounts whose thread holds unread messages.
    std::vector<std::string> m_unreadMessages;
    // A conversation pane is open, with m_personAccount.
    bool ConversationOpen = false;
    std::optional<std::string> m_personAccount;

protected:
    // While registered, the server event stream hands its messages here.
    void Wake() override;
    void Teardown() override;

private:
    std::map<std::string, std::string> m_friendRequestMessages;
};

}  // namespace Zorvik
