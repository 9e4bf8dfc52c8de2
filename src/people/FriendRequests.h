#pragma once
// The incoming friend requests, synced from the backend's
// "/user/<own id>/friends/requested" once the account's e-mail address is
// verified. A request that is new in a fresh document, less than a minute
// old, from an account without a relation and while the user is in an
// experience and not busy is put to the user in a yes/no dialog: yes
// befriends, no ignores. When the requester's first message came with the
// request, the dialog shows it. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/Account.h"
#include "backend/User.h"
#include "foundation/Singleton.h"
#include "platform/engine/Coroutine.h"

namespace Zorvik {

struct DocumentState;

class FriendRequests : public Singleton<FriendRequests> {
public:
    struct FriendRequest : User {
        explicit FriendRequest(const nlohmann::json& object);
        std::int32_t since = 0;  // Unix seconds of the request
        friend bool operator<(const FriendRequest& a, const FriendRequest& b) { return a.CompareTo(b) < 0; }
    };

    std::int32_t syncIntervalSecs = 60;
    // A request older than this is never asked about.
    static constexpr std::int32_t kNewRequestWindow_s = 60;
    // How long the dialog waits for the message that came with a request.
    static constexpr double kMessageWait_s = 2.0;
    static constexpr float kDialogTime_s = 7.0f;
    static constexpr float kDialogWithMessageTime_s = 14.0f;
    // A message sent this close to the request came with it.
    static constexpr std::int64_t kMessageWindow_s = 59;
    // Preview lines are cut after the word that passes this many characters.
    static constexpr std::size_t kPreviewLine_chars = 39;

    static const char* LogPrefix() { return "FriendRequests: "; }

    const std::vector<FriendRequest>& GetRequested() const { return requested; }
    // Some requester is neither ignored nor answered on this device.
    static bool HaveOutstandingRequests();
    static bool IsRequested(const std::string& accountID);
    // The user answered the account's request here (befriended or ignored it).
    static void RequestAccepted(const std::string& accountID);
    // Befriends (no message) or ignores the request's account.
    static void Accept(const FriendRequest& request);
    static void Ignore(const FriendRequest& request);
    // The sender and thread of the last received text message.
    static void SetFriendRequestMessage(const std::string& senderID, const std::string& threadID);

    // Applies a requests document.
    void OnChanged(const nlohmann::json& document, bool fromCache, const std::string& text);
    // Words joined into lines of about 40 characters, each word followed by a space.
    static std::string SplitString(const std::string& text);

    std::optional<std::string> path;
    std::optional<std::string> m_messageUserID;
    std::optional<std::string> m_threadID;
    std::optional<std::string> m_singleMessage;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnVerifiedEmail(const std::shared_ptr<Account::VerifiedEmail>& email);
    void OnDocument(const void* sender, DocumentState& state);
    void UnsubscribeDocument();
    void NotifyIfChanged();
    void NewUserRequest(const FriendRequest& request);
    Engine::Coroutine DoFriendRequest(FriendRequest request);
    Engine::Coroutine FetchLastMessageTask(std::string threadID, std::string requesterID, std::int32_t since);

    std::vector<FriendRequest> requested;
    std::vector<FriendRequest> prevRequested;
    std::set<std::string> localState;
    // Everyone who wrote since the start, so that a third person's message
    // does not hide a requester's; cleared when it reaches the cap.
    static constexpr std::size_t kMaxMessageSenders = 256;
    std::set<std::string> m_messageSenders;
    bool m_hubSubscribed = false;
};

}  // namespace Zorvik
