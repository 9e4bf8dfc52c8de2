#include "platform/ui/RichTextParser.h"
#include "people/MessageHandler.h"

#include <algorithm>
#include <cctype>

#include "backend/Account.h"
#include "backend/ServerEvents.h"
#include "backend/Users.h"
#include "foundation/LocalString.h"
#include "foundation/NotificationParams.h"
#include "menus/SystemMenu.h"
#include "backend/Server.h"
#include "backend/ServerUtils.h"
#include "people/FriendRequests.h"
#include "people/Friends.h"
#include "platform/engine/ComponentRegistry.h"
#include "backend/Features.h"
#include "ui/panes/Notifications.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MessageHandler, "Zorvik.MessageHandler");

namespace Zorvik {

void MessageHandler::Wake() {
    Singleton<MessageHandler>::Wake();
    if (instance() != this) return;
    ServerEvents::SetMessageSource([](const nlohmann::json& event) {
        if (exists()) instance()->ReceivedMessage(event);
    });
}

void MessageHandler::Teardown() {
    const bool registered = exists() && instance() == this;
    Singleton<MessageHandler>::Teardown();
    if (registered) ServerEvents::SetMessageSource({});
}

void MessageHandler::ReceivedMessage(const nlohmann::json& event) {
    const std::string sender = event.at("sender").get<std::string>();
    const std::string thread = event.at("thread").get<std::string>();
    if (Account::exists() && Account::instance()->id == sender) return;
    m_friendRequestMessages[sender] = thread;
    FriendRequests::SetFriendRequestMessage(sender, thread);
    // The open conversation's own stream brings the message.
    if (ConversationOpen && m_personAccount == sender) return;

    const std::optional<User> user = Users::exists() ? Users::instance()->Get(sender) : std::nullopt;
    if (SystemMenu::IsBusy() || !Friends::IsFriend(sender)) return;
    if (std::find(m_unreadMessages.begin(), m_unreadMessages.end(), sender) != m_unreadMessages.end()) return;
    if (!Features::IsEnabled(Feature::Messaging)) return;

    std::string text;
    if (user) {
        // The name follows the text; a blank between them unless the text ends with one.
        text = LocalString::Get(LocalizedStrings::Notifications_MessageFrom).value_or("");
        if (!text.empty() && !std::isspace(static_cast<unsigned char>(text.back()))) text += ' ';
        text += Engine::RichTextParser::Escape(user->name);
    } else {
        text = LocalString::Get(LocalizedStrings::Notifications_MessageReceived).value_or("");
    }
    if (Notifications::exists()) Notifications::instance()->Show(NotificationParams(text).WithTimeout(kNotificationTime_s));
}

std::optional<std::string> MessageHandler::FriendRequestMessage(const std::string& accountID) const {
    const auto it = m_friendRequestMessages.find(accountID);
    if (it == m_friendRequestMessages.end()) return std::nullopt;
    return it->second;
}

std::string MessageHandler::GetThreadID(const std::string& accountID) {
    const std::string own = Account::exists() ? Account::instance()->id.value_or("") : std::string();
    return own < accountID ? "1." + own + "." + accountID : "1." + accountID + "." + own;
}

void MessageHandler::RemoveUnreadMessagesForUser(const std::string& accountID) {
    std::erase(m_unreadMessages, accountID);
}

void MessageHandler::PostMessage(const std::string& text, const std::string& accountID, ErrorCallback onError) {
    m_messageStatus = MessageStatus::Queued;
    StartCoroutine(PostMessageTask(text, accountID, std::move(onError)));
}

Engine::Coroutine MessageHandler::PostMessageTask(std::string text, std::string accountID, ErrorCallback onError) {
    co_await Engine::NextFrame();
    if (!Account::exists() || !Account::instance()->id) co_return;
    const std::string url = Server::URL() + "/user/" + ServerUtils::EscapePathParam(*Account::instance()->id) +
                            "/messages/send/thread/" + ServerUtils::EscapePathParam(GetThreadID(accountID));
    while (true) {
        auto request = Server::POST(url, text);
        co_await request->Send();
        if (Server::OK(*request)) {
            m_messageStatus = MessageStatus::Success;
            co_return;
        }
        if (!Server::RateLimited(*request)) {
            if (Notifications::exists()) Notifications::instance()->Show(Server::DescribeError(*request));
            m_messageStatus = MessageStatus::Failed;
            if (onError) onError();
            co_return;
        }
        co_await Engine::WaitForSecondsRealtime(1.0);
    }
}

}  // namespace Zorvik
