#pragma once
// The messaging manager, one per run on the messaging object (Create). It
// keeps the user's one-to-one threads from the polled threads document
// ("/user/<own>/threads", while the account's e-mail address is verified):
// how many messages each thread holds and which accounts wrote something the
// user has not read (blocked accounts never count). It takes the "message"
// events of the user's server event stream: the sender and thread go to the
// friend requests, and a message from a friend is told with a notification
// unless its conversation is open, the user is busy, the sender is already
// unread or messaging is off. It opens and closes the conversation pane (the
// MessageView of the same object), sends messages (a rate-limited send is
// tried again a bounded number of times with growing waits, honouring the
// backend's Retry-After), and offers the message keyboard and the prompt
// that writes a friend request's first message. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/Account.h"
#include "foundation/Singleton.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

namespace Engine {
class GameObject;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class FlatKeyboard;
class HTTP_Request;
class MessageView;
class UIPaneAnimator;
struct DocumentState;

class MessageHandler : public Singleton<MessageHandler> {
public:
    // How long a message notification stays up.
    static constexpr float kNotificationTime_s = 3.0f;
    static constexpr std::int32_t kSyncIntervalSecs = 300;
    // The message keyboard's length limit.
    static constexpr int kAndroidLimit_chars = 140;
    static constexpr int kOtherLimit_chars = 150;
    static constexpr int kWindowCount_chars = 140;
    static constexpr const char* kPreText = "Parlos";
    // A rate-limited send is posted again at most this many times, waiting
    // kFirstRetry_s, then twice as long each time up to kLongestRetry_s; a
    // Retry-After of the backend wins when it asks for longer (up to
    // kLongestRetryAfter_s, so a hostile answer cannot park a send for ever).
    static constexpr int kMaxRateLimitedRetries = 8;
    static constexpr double kFirstRetry_s = 1.0;
    static constexpr double kLongestRetry_s = 30.0;
    static constexpr double kLongestRetryAfter_s = 120.0;

    enum class MessageStatus { Queued = 0, Success = 1, Failed = 2 };
    using ErrorCallback = std::function<void()>;
    using TextCallback = std::function<void(std::optional<std::string>)>;

    // Set in the messaging template.
    Engine::Ref<MessageView> m_messageView;
    Engine::Ref<UIPaneAnimator> m_anim;

    // Instantiates the messaging template once and returns its object (the
    // same object on later calls); none without the template.
    static Engine::GameObject* Create();

    // The server event {"type": "message", "sender", "thread"}; throws on a
    // missing or mistyped member (the event stream logs it).
    void ReceivedMessage(const nlohmann::json& event);
    // An "add" event of the open thread, for the view while the pane is open.
    void InsertMessageEvent(const nlohmann::json& event);

    // The one-to-one thread with the account: "1." and both ids in order.
    static std::string GetThreadID(const std::string& accountID);
    std::string GetThreadID() const { return GetThreadID(m_personAccount.value_or("")); }

    bool HaveWeMessagedUser(const std::string& accountID) const;
    std::int32_t NumMessages(const std::string& accountID) const;
    void ClearMessages(const std::string& accountID);
    bool HaveWeUnreadMessages() const;
    bool HasUserGotUnreadMessages(const std::string& accountID) const;
    void RemoveUnreadMessagesForUser(const std::string& accountID);
    const std::vector<std::string>& unreadMessages() const { return m_unreadMessages; }

    // The conversation pane: pushed on the pane stack and opened on the
    // account's thread; closing pops it.
    void OpenConversation(const std::string& accountID);
    void CloseConversation();
    const std::optional<std::string>& correspondee() const { return m_personAccount; }

    // The text with its first "{" to last "}" cut out when that part is a
    // JSON object, with the object; else the text unchanged and none.
    static std::pair<std::string, std::optional<nlohmann::json>> StripJSONFromMessage(const std::string& text);

    // Sends the text to the account's thread (m_messageStatus Queued until it ends).
    void PostMessage(const std::string& text, const std::string& accountID, ErrorCallback onError = {});
    Engine::Coroutine PostMessageTask(std::string text, std::string accountID, ErrorCallback onError);
    MessageStatus messageStatus() const { return m_messageStatus; }

    // The message prompt: a dialog and the keyboard; the callback gets the
    // text, or none when cancelled.
    void WriteMessage(TextCallback completion);
    // The message keyboard: enter with text calls success with the emoji
    // converted; an empty enter or back calls cancel.
    static FlatKeyboard* DoKeyboard(std::function<void(const std::string&)> success, std::function<void()> cancel,
                                    bool hideOnEnter);
    static int KeyboardLimit();

    // Applies a threads document.
    void OnThreadsChanged(const nlohmann::json& document);

    nlohmann::json m_threadsJSON;
    std::vector<std::string> m_unreadMessages;
    std::map<std::string, std::int32_t> m_accountsWeHaveMessaged;
    // A conversation pane or the message prompt is open.
    bool ConversationOpen = false;
    MessageStatus m_messageStatus = MessageStatus::Success;
    std::optional<std::string> syncpath;
    std::int32_t syncIntervalSecs = kSyncIntervalSecs;
    std::optional<std::string> m_personAccount;

protected:
    // While registered, the server event stream hands its messages here.
    void Wake() override;
    void Teardown() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnAccountUpdated(const std::shared_ptr<Account::VerifiedEmail>& email);
    void OnDocument(const void* sender, DocumentState& state);
    void Unsubscribe();
    bool PaneOpen() const;
    static double RetryWait_s(const HTTP_Request& request, int retry);

    bool m_hubSubscribed = false;
};

}  // namespace Zorvik
