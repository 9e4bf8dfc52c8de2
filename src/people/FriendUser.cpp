/*
 * Runs one friend request from start to finish: it notes the answer locally, tries the backend
 * when online, and queues what did not go through. Friend refuses or creates the action,
 * StartFriendUser steers it, and the succeeded flag decides between posting and queueing.
 */
#include "people/FriendUser.h"

#include "backend/Analytics.h"
#include "backend/ProfilePending.h"
#include "people/FriendRequests.h"
#include "people/MessageHandler.h"

namespace Zorvik {

namespace {

constexpr const char* kCategory = "Social";

}  // namespace

FriendUser* FriendUser::Friend(const std::string& accountID, const std::optional<std::string>& message) {
    if (Refused(accountID, "Cannot add yourself as a friend")) return nullptr;
    return Create<FriendUser>([&](FriendUser* a) { return a->StartFriendUser(accountID, message); });
}

Engine::Coroutine FriendUser::StartFriendUser(std::string accountID, std::optional<std::string> message) {
    succeeded = false;
    // Read before the live call, because a document synced during that wait may no longer list the
    // request. Accepting sends the same REQUESTED state as asking and differs only in showing no
    // notification.
    theyRequested = FriendRequests::IsRequested(accountID);
    FriendRequests::RequestAccepted(accountID);
    Analytics::LogEvent(kCategory, "FriendUser", accountID);
    if (Online()) {
        auto live = FriendUserLive(accountID);
        co_await std::move(live);
    }
    // Offline, succeeded is still false from the start, so that case and a failed call share this
    // path.
    QueueUnlessSucceeded(accountID, FriendState::REQUESTED);
    if (!succeeded && message && ProfilePending::exists()) ProfilePending::instance()->AppendSendMessage(accountID, *message);
    if (succeeded) {
        if (message && MessageHandler::exists()) MessageHandler::instance()->PostMessage(*message, accountID);
        if (!theyRequested) Notify(LocalizedStrings::Notifications_FriendRequested, NameOf(accountID));
    } else if (!theyRequested) {
        Notify(LocalizedStrings::Notifications_WillFriendReq, NameOf(accountID) + " When Online");
    }
    End();
}

Engine::Coroutine FriendUser::FriendUserLive(std::string accountID) {
    auto live = SetStateLive(accountID, FriendState::REQUESTED);
    co_await std::move(live);
}

}  // namespace Zorvik
