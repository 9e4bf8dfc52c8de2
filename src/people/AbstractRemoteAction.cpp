/*
 * Carries one friend state to the backend and keeps its outcome for whoever asks. Refused screens
 * the account id, SetStateLive sends the request, and HandleResponse stores the result in
 * succeeded and the error fields. QueueUnlessSucceeded reads succeeded, so it has to run after the
 * request has finished.
 */
#include "people/AbstractRemoteAction.h"

#include <nlohmann/json.hpp>

#include "backend/Account.h"
#include "backend/BackendID.h"
#include "backend/ProfilePending.h"
#include "backend/Server.h"
#include "backend/ServerStatus.h"
#include "backend/ServerUtils.h"
#include "backend/Users.h"
#include "foundation/NotificationParams.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/ui/RichTextBase.h"
#include "ui/panes/Notifications.h"

namespace Zorvik {

// Success leaves the error fields as they were, so read succeeded before relying on them.
void AbstractRemoteAction::HandleResponse(const HTTP_Request& request) {
    succeeded = Server::OK(request);
    if (succeeded) return;
    errorCode(Server::GetStatusCode(request));
    errorMessage(Server::GetErrorMessage(request));
    if (errorCode() == Server::ERROR_METHOD_NOT_ACCEPTABLE) DisplayNotification(errorMessage());
}

void AbstractRemoteAction::DisplayNotification(const std::optional<std::string>& message) {
    // An absent message also differs from the constant, so it shows nothing.
    if (message != ERROR_TOO_MANY_FRIENDSHIP_STATES || !Notifications::exists()) return;
    Notifications::instance()->Show(NotificationParams(LocalizedStrings::Notifications_Too_Many_Friendship_States)
                                        .WithTimeout(kNotificationTime_s));
}

bool AbstractRemoteAction::IsOwnAccount(const std::string& accountID, const char* refusal) {
    // With no account, or an account without an id, nothing matches and the answer is false.
    if (!Account::exists() || Account::instance()->id != accountID) return false;
    Engine::Debug::LogError(refusal);
    return true;
}

bool AbstractRemoteAction::Refused(const std::string& accountID, const char* ownRefusal) {
    return !BackendID::Check(accountID, "a friend action") || IsOwnAccount(accountID, ownRefusal);
}

bool AbstractRemoteAction::Online() { return ServerStatus::exists() && ServerStatus::instance()->online; }

// The id is taken by value because the coroutine outlives the call, and the caller's string may be
// gone when it resumes.
Engine::Coroutine AbstractRemoteAction::SetStateLive(std::string accountID, FriendState state) {
    // Leaving without a request keeps succeeded unchanged; on a new action it is false, so
    // QueueUnlessSucceeded would then queue the state.
    if (!Account::exists() || !Account::instance()->id) co_return;
    if (!BackendID::Check(accountID, "a friend state")) co_return;
    const std::string url = Server::URL() + "/user/" + ServerUtils::EscapePathParam(*Account::instance()->id) +
                            "/friends/" + ServerUtils::EscapePathParam(accountID);
    const nlohmann::json body = {{"state", ToString(state)}};
    auto request = Server::PUT(url, body);
    co_await request->Send();
    HandleResponse(*request);
}

// Removal comes first in both cases: after a success no older state stays queued, and after a
// failure the new state replaces it instead of joining it.
void AbstractRemoteAction::QueueUnlessSucceeded(const std::string& accountID, FriendState state) {
    if (!ProfilePending::exists()) return;
    ProfilePending::instance()->RemoveSetFriendState(accountID);
    if (!succeeded) ProfilePending::instance()->AppendSetFriendState(accountID, state);
}

std::string AbstractRemoteAction::NameOf(const std::string& accountID) {
    const std::optional<User> user = Users::exists() ? Users::instance()->Get(accountID) : std::nullopt;
    // An unknown account shows as "User " plus its id; escaping covers the name and this fallback
    // alike.
    return Engine::RichTextBase::EscapeRichText(user ? user->name : "User " + accountID);
}

void AbstractRemoteAction::Notify(LocalizedStrings text, const std::string& suffix) {
    if (!Notifications::exists()) return;
    Notifications::instance()->Show(NotificationParams(text).WithSuffix(suffix).WithTimeout(kNotificationTime_s));
}

void AbstractRemoteAction::End() { Engine::Object::Destroy(gameObject()); }

}  // namespace Zorvik
