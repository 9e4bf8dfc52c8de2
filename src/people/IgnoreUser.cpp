#include "people/IgnoreUser.h"

#include "backend/Analytics.h"
#include "people/FriendRequests.h"
#include "people/Friends.h"

namespace Zorvik {

namespace {

constexpr const char* kCategory = "Social";

}  // namespace

IgnoreUser* IgnoreUser::Ignore(const std::string& accountID) {
    if (Refused(accountID, "Cannot ignore yourself")) return nullptr;
    return Create<IgnoreUser>([&](IgnoreUser* a) { return a->StartIgnoreUser(accountID); });
}

Engine::Coroutine IgnoreUser::StartIgnoreUser(std::string accountID) {
    succeeded = false;
    Analytics::LogEvent(kCategory, "IgnoreUser", accountID);
    FriendRequests::RequestAccepted(accountID);
    if (Online()) {
        auto live = IgnoreUserLive(accountID);
        co_await std::move(live);
    }
    QueueUnlessSucceeded(accountID, FriendState::IGNORED);
    if (!succeeded) Friends::SetState(accountID, FriendState::IGNORED);
    End();
}

Engine::Coroutine IgnoreUser::IgnoreUserLive(std::string accountID) {
    auto live = SetStateLive(accountID, FriendState::IGNORED);
    co_await std::move(live);
}

}  // namespace Zorvik
