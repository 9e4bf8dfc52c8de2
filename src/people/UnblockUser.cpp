#include "people/UnblockUser.h"

#include "backend/Analytics.h"
#include "people/Friends.h"

namespace Zorvik {

namespace {

constexpr const char* kCategory = "Social";

}  // namespace

UnblockUser* UnblockUser::Unblock(const std::string& accountID) {
    if (Refused(accountID, "Cannot unblock yourself")) return nullptr;
    Friends::SetState(accountID, FriendState::UNKNOWN);
    return Create<UnblockUser>([&](UnblockUser* a) { return a->StartUnblockUser(accountID); });
}

Engine::Coroutine UnblockUser::StartUnblockUser(std::string accountID) {
    succeeded = false;
    Analytics::LogEvent(kCategory, "UnblockUser", accountID);
    if (Online()) {
        auto live = UnblockUserLive(accountID);
        co_await std::move(live);
    }
    QueueUnlessSucceeded(accountID, FriendState::UNKNOWN);
    Notify(succeeded ? LocalizedStrings::Notifications_Unblocked : LocalizedStrings::Notifications_WillUnblock,
           NameOf(accountID));
    End();
}

Engine::Coroutine UnblockUser::UnblockUserLive(std::string accountID) {
    auto live = SetStateLive(accountID, FriendState::UNKNOWN);
    co_await std::move(live);
}

}  // namespace Zorvik
