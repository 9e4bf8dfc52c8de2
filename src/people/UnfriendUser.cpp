#include "people/UnfriendUser.h"

#include "backend/Analytics.h"
#include "people/Friends.h"

namespace Zorvik {

namespace {

constexpr const char* kCategory = "Social";

}  // namespace

UnfriendUser* UnfriendUser::Unfriend(const std::string& accountID) {
    if (Refused(accountID, "Cannot unfriend yourself")) return nullptr;
    return Create<UnfriendUser>([&](UnfriendUser* a) { return a->StartUnfriendUser(accountID); });
}

Engine::Coroutine UnfriendUser::StartUnfriendUser(std::string accountID) {
    succeeded = false;
    Analytics::LogEvent(kCategory, "UnfriendUser", accountID);
    if (Online()) {
        auto live = UnfriendUserLive(accountID);
        co_await std::move(live);
    }
    QueueUnlessSucceeded(accountID, FriendState::UNKNOWN);
    if (!succeeded) Friends::SetState(accountID, FriendState::UNKNOWN);
    Notify(succeeded ? LocalizedStrings::Notifications_Unfriended : LocalizedStrings::Notifications_WillUnfriend,
           NameOf(accountID));
    End();
}

Engine::Coroutine UnfriendUser::UnfriendUserLive(std::string accountID) {
    auto live = SetStateLive(accountID, FriendState::UNKNOWN);
    co_await std::move(live);
}

}  // namespace Zorvik
