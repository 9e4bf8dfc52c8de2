/*
 * Blocks another account in two stages: Block changes the local friend state at once, then
 * StartBlockUser tries the live request when online and passes the account on to
 * QueueUnlessSucceeded either way. The closing dialog does not depend on the live result, so it
 * also appears when offline.
 */
#include "people/BlockUser.h"

#include "backend/Analytics.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/LocalString.h"
#include "people/Friends.h"
#include "people/MessageHandler.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"

namespace Zorvik {

namespace {

constexpr const char* kCategory = "Social";
// How long the block dialog stays up.
constexpr float kBlockDialog_s = 8.0f;

std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

}  // namespace

BlockUser* BlockUser::Block(const std::string& accountID) {
    // Has to come first, so that a refused account leaves friend state and unread messages
    // untouched; callers must handle the null result.
    if (Refused(accountID, "Cannot block yourself")) return nullptr;
    Friends::SetState(accountID, FriendState::BLOCKED);
    if (MessageHandler::exists()) MessageHandler::instance()->RemoveUnreadMessagesForUser(accountID);
    return Create<BlockUser>([&](BlockUser* a) { return a->StartBlockUser(accountID); });
}

// Takes the ID by value because the coroutine frame must keep its own copy across the co_await,
// after the caller's string may be gone.
Engine::Coroutine BlockUser::StartBlockUser(std::string accountID) {
    succeeded = false;
    Analytics::LogEvent(kCategory, "BlockUser", accountID);
    if (Online()) {
        auto live = BlockUserLive(accountID);
        co_await std::move(live);
    }
    QueueUnlessSucceeded(accountID, FriendState::BLOCKED);
    if (NodeUI* ui = DialogBox::ui())
        ui->Dialog(DialogBoxParams(Text(LocalizedStrings::Notifications_YouHaveNowBlocked) + "\n" + NameOf(accountID) +
                                   ".\n" + Text(LocalizedStrings::Notifications_BlockedEmail))
                       .WithButtons(DialogButtons::none)
                       .WithModal(false)
                       .WithTime(kBlockDialog_s));
    End();
}

Engine::Coroutine BlockUser::BlockUserLive(std::string accountID) {
    auto live = SetStateLive(accountID, FriendState::BLOCKED);
    co_await std::move(live);
}

}  // namespace Zorvik
