#pragma once
// The messaging manager. So far it takes the "message" events of the user's
// server event stream: it remembers each sender's thread as that sender's
// friend-request message and tells the user of a message from a friend with
// a notification, unless the conversation with the sender is open, the user
// is busy, an unread message from the sender is already pending or the
// messaging feature is off.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/Singleton.h"
#include "platform/engine/Coroutine.h"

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

    // The one-to-one thread with the account: "1." and both ids in order.
    static std::string GetThreadID(const std::string& accountID);
    void RemoveUnreadMessagesForUser(const std::string& accountID);

    enum class MessageStatus { None, Queued, Success, Failed };
    using ErrorCallback = std::function<void()>;
    // Sends the text to the account's thread; a rate-limited send is tried
    // again every second, any other failure is told with a notification.
    void PostMessage(const std::string& text, const std::string& accountID, ErrorCallback onError = {});
    Engine::Coroutine PostMessageTask(std::string text, std::string accountID, ErrorCallback onError);
    MessageStatus m_messageStatus = MessageStatus::None;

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
