#include "people/MessageHandler.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "backend/BackendID.h"
#include "backend/DocumentState.h"
#include "backend/DocumentSync.h"
#include "backend/Features.h"
#include "backend/Server.h"
#include "backend/ServerEvents.h"
#include "backend/ServerUtils.h"
#include "backend/Users.h"
#include "emoji/TextEmoji.h"
#include "facts/MenuSources.h"
#include "foundation/DetectedDevice.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/LocalString.h"
#include "foundation/NotificationParams.h"
#include "foundation/ObjectSync.h"
#include "people/FriendRequests.h"
#include "people/Friends.h"
#include "people/MessageView.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/ui/RichTextParser.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"
#include "ui/panes/FlatKeyboard.h"
#include "ui/panes/KeyboardTextWindow.h"
#include "ui/panes/Notifications.h"
#include "ui/panes/UIPaneAnimator.h"
#include "ui/panes/UIStack.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MessageHandler, "Zorvik.MessageHandler",
                          Engine::Field("m_messageView", &Zorvik::MessageHandler::m_messageView),
                          Engine::Field("m_anim", &Zorvik::MessageHandler::m_anim));

namespace Zorvik {

namespace {

// The messaging object of the runtime, made once.
struct MessagingObject {
    explicit MessagingObject(Engine::Runtime&) {}
    Engine::Ref<Engine::GameObject> object;
};

std::optional<std::string> OwnID() {
    if (!Account::exists()) return std::nullopt;
    return Account::instance()->id;
}

// A number member as a 32-bit integer; fallback when absent or not a number.
std::int32_t Int32(const nlohmann::json& object, const char* key, std::int32_t fallback) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return fallback;
    const double v = it->get<double>();
    if (!std::isfinite(v)) return fallback;
    return static_cast<std::int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

std::vector<std::string> SplitDots(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t dot; (dot = text.find('.', start)) != std::string::npos; start = dot + 1)
        parts.push_back(text.substr(start, dot - start));
    parts.push_back(text.substr(start));
    return parts;
}

}  // namespace

Engine::GameObject* MessageHandler::Create() {
    auto& state = Engine::Runtime::Get().Service<MessagingObject>();
    if (state.object) return state.object.get();
    const auto tmpl = NodeUI::GlobalTemplate("TemplateMessaging");
    if (!tmpl) {
        Engine::Debug::LogWarning("MessageHandler: no messaging template");
        return nullptr;
    }
    Engine::GameObject* object = Engine::Instantiate(tmpl);
    if (!object) return nullptr;
    object->SetActive(true);
    state.object = Engine::Ref<Engine::GameObject>(object);
    return object;
}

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

void MessageHandler::OnEnable() {
    if (!m_hubSubscribed) {
        m_hubSubscribed = true;
        ObjectSync::Subscribe(MakeHandler(this, &MessageHandler::OnAccountUpdated));
    }
}

void MessageHandler::OnDisable() {
    if (ConversationOpen && m_personAccount) CloseConversation();
    if (m_hubSubscribed) {
        m_hubSubscribed = false;
        ObjectSync::UnSubscribe(MakeHandler(this, &MessageHandler::OnAccountUpdated));
    }
    Unsubscribe();
    syncpath.reset();
}

void MessageHandler::Unsubscribe() {
    if (syncpath && DocumentSync::exists())
        DocumentSync::instance()->Unsubscribe(*syncpath, MakeHandler(this, &MessageHandler::OnDocument));
}

void MessageHandler::OnAccountUpdated(const std::shared_ptr<Account::VerifiedEmail>& email) {
    if (syncpath) {
        Unsubscribe();
        syncpath.reset();
    }
    const auto own = OwnID();
    if (!email || !email->value() || !own) return;
    syncpath = "/user/" + ServerUtils::EscapePathParam(*own) + "/threads";
    if (PaneOpen()) return;
    if (DocumentSync::exists())
        DocumentSync::instance()->Subscribe(*syncpath, syncIntervalSecs, MakeHandler(this, &MessageHandler::OnDocument));
}

void MessageHandler::OnDocument(const void*, DocumentState& state) { OnThreadsChanged(state.document); }

void MessageHandler::OnThreadsChanged(const nlohmann::json& document) {
    m_threadsJSON = document;
    if (!document.is_object()) return;
    const auto threads = document.find("threads");
    if (threads == document.end() || !threads->is_array()) return;
    const auto own = OwnID();
    m_accountsWeHaveMessaged.clear();
    std::vector<std::string> unread;
    for (const auto& thread : *threads) {
        if (!thread.is_object() || !own) continue;
        const auto data = thread.find("data");
        if (data == thread.end() || !data->is_object()) continue;
        const auto mine = data->find(*own);
        if (mine == data->end() || !mine->is_object()) continue;
        const auto id = thread.find("id");
        if (id == thread.end() || !id->is_string()) continue;
        std::int32_t last = Int32(thread, "lastMessageID", 0);
        const std::int32_t lastRead = Int32(*mine, "lastReadID", 0);
        if (mine->contains("otherLastMessageID")) last = Int32(*mine, "otherLastMessageID", last);
        const std::int32_t count = Int32(thread, "numMessages", 0);
        const auto parts = SplitDots(id->get<std::string>());
        if (parts.size() < 2 || parts[0] != "1") continue;
        std::string other = parts[1];
        if (other == *own) {
            if (parts.size() < 3) continue;
            other = parts[2];
        }
        if (other.empty()) continue;
        m_accountsWeHaveMessaged[other] = count;
        if (lastRead < last && !Friends::IsBlocked(other)) {
            if (std::find(unread.begin(), unread.end(), other) == unread.end()) unread.push_back(other);
            if (Users::exists()) Users::instance()->Get(other);
        }
    }
    m_unreadMessages = std::move(unread);
}

void MessageHandler::ReceivedMessage(const nlohmann::json& event) {
    const std::string sender = event.at("sender").get<std::string>();
    const std::string thread = event.at("thread").get<std::string>();
    if (OwnID() == sender) return;
    FriendRequests::SetFriendRequestMessage(sender, thread);
    // The open conversation's own stream brings the message.
    if (ConversationOpen && m_personAccount == sender) return;

    const std::optional<User> user = Users::exists() ? Users::instance()->Get(sender) : std::nullopt;
    if (MenuSources::IsBusy() || !Friends::IsFriend(sender)) return;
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

void MessageHandler::InsertMessageEvent(const nlohmann::json& event) {
    if (PaneOpen() && m_messageView) m_messageView->InsertNewMessage(event);
}

bool MessageHandler::PaneOpen() const {
    if (!m_messageView) return false;
    return m_messageView->gameObject()->activeInHierarchy();
}

std::string MessageHandler::GetThreadID(const std::string& accountID) {
    const std::string own = OwnID().value_or("");
    return own < accountID ? "1." + own + "." + accountID : "1." + accountID + "." + own;
}

bool MessageHandler::HaveWeMessagedUser(const std::string& accountID) const {
    return m_accountsWeHaveMessaged.count(accountID) > 0;
}

std::int32_t MessageHandler::NumMessages(const std::string& accountID) const {
    const auto it = m_accountsWeHaveMessaged.find(accountID);
    return it == m_accountsWeHaveMessaged.end() ? 0 : it->second;
}

void MessageHandler::ClearMessages(const std::string& accountID) {
    if (auto it = m_accountsWeHaveMessaged.find(accountID); it != m_accountsWeHaveMessaged.end()) it->second = 0;
}

bool MessageHandler::HaveWeUnreadMessages() const {
    return Features::IsEnabled(Feature::Messaging) && !m_unreadMessages.empty();
}

bool MessageHandler::HasUserGotUnreadMessages(const std::string& accountID) const {
    return Features::IsEnabled(Feature::Messaging) &&
           std::find(m_unreadMessages.begin(), m_unreadMessages.end(), accountID) != m_unreadMessages.end();
}

void MessageHandler::RemoveUnreadMessagesForUser(const std::string& accountID) {
    std::erase(m_unreadMessages, accountID);
}

void MessageHandler::OpenConversation(const std::string& accountID) {
    if (!m_messageView) {
        Engine::Debug::LogWarning("MessageHandler: no message view");
        return;
    }
    if (!BackendID::Check(accountID, "a conversation")) return;
    // The pane's animator leaves it active while a pane above it (the
    // keyboard) is up, so the view goes on while the user types; the pane is
    // made active here and made inactive when the conversation closes.
    m_messageView->gameObject()->SetActive(true);
    if (UIStack::exists() && !UIStack::instance()->Contains(m_messageView->gameObject()))
        UIStack::instance()->Push(m_messageView->gameObject());
    m_personAccount = accountID;
    ConversationOpen = true;
    m_messageView->Init(MenuSources::MenuUI(), accountID, GetThreadID(accountID));
}

void MessageHandler::CloseConversation() {
    if (UIStack::exists() && m_messageView && UIStack::instance()->Contains(m_messageView->gameObject()))
        UIStack::instance()->Remove(m_messageView->gameObject());
    if (m_messageView) m_messageView->gameObject()->SetActive(false);
    ConversationOpen = false;
}

std::pair<std::string, std::optional<nlohmann::json>> MessageHandler::StripJSONFromMessage(const std::string& text) {
    const auto first = text.find('{');
    const auto last = text.rfind('}');
    if (first == std::string::npos || last == std::string::npos || first >= last) return {text, std::nullopt};
    auto object = nlohmann::json::parse(text.begin() + static_cast<std::ptrdiff_t>(first),
                                        text.begin() + static_cast<std::ptrdiff_t>(last) + 1, nullptr, false);
    if (!object.is_object()) return {text, std::nullopt};
    return {text.substr(0, first) + text.substr(last + 1), std::move(object)};
}

void MessageHandler::PostMessage(const std::string& text, const std::string& accountID, ErrorCallback onError) {
    m_messageStatus = MessageStatus::Queued;
    StartCoroutine(PostMessageTask(text, accountID, std::move(onError)));
}

double MessageHandler::RetryWait_s(const HTTP_Request& request, int retry) {
    double wait = std::min(kLongestRetry_s, kFirstRetry_s * std::pow(2.0, retry));
    if (const auto after = request.response.headers().Get("Retry-After")) {
        // Seconds only; a date form is left to the backoff.
        char* end = nullptr;
        const double asked = std::strtod(after->c_str(), &end);
        if (end != after->c_str() && std::isfinite(asked) && asked > wait) wait = std::min(asked, kLongestRetryAfter_s);
    }
    return wait;
}

Engine::Coroutine MessageHandler::PostMessageTask(std::string text, std::string accountID, ErrorCallback onError) {
    co_await Engine::NextFrame();
    const auto own = OwnID();
    if (!BackendID::Check(accountID, "a message")) {
        m_messageStatus = MessageStatus::Failed;
        if (onError) onError();
        co_return;
    }
    const std::string url = Server::URL() + "/user/" + ServerUtils::EscapePathParam(own.value_or("")) +
                            "/messages/send/thread/" + ServerUtils::EscapePathParam(GetThreadID(accountID));
    for (int retry = 0;; ++retry) {
        auto request = Server::POST(url, text);
        co_await request->Send();
        if (Server::OK(*request)) {
            m_messageStatus = MessageStatus::Success;
            co_return;
        }
        if (!Server::RateLimited(*request) || retry >= kMaxRateLimitedRetries) {
            if (Notifications::exists()) Notifications::instance()->Show(Server::DescribeError(*request));
            m_messageStatus = MessageStatus::Failed;
            if (onError) onError();
            co_return;
        }
        const double wait = RetryWait_s(*request, retry);
        co_await Engine::WaitForSecondsRealtime(wait);
    }
}

void MessageHandler::WriteMessage(TextCallback completion) {
    m_messageStatus = MessageStatus::Queued;
    ConversationOpen = true;
    Engine::Ref<Engine::GameObject> dialogObject;
    if (NodeUI* ui = DialogBox::ui()) {
        if (DialogBox* dialog = ui->Dialog(DialogBoxParams(LocalizedStrings::Connections_TypeMessage).WithModal(false)))
            dialogObject = Engine::Ref<Engine::GameObject>(dialog->gameObject());
    }
    if (dialogObject && UIStack::exists())
        UIStack::instance()->Push(dialogObject.get(), [dialogObject] {
            if (dialogObject) Engine::Object::Destroy(dialogObject.get());
        });
    auto finish = [this, completion, dialogObject](std::optional<std::string> text) {
        ConversationOpen = false;
        if (dialogObject && UIStack::exists()) UIStack::instance()->Pop();
        if (completion) completion(std::move(text));
    };
    DoKeyboard([finish](const std::string& text) { finish(text); }, [finish] { finish(std::nullopt); }, true);
}

int MessageHandler::KeyboardLimit() { return DetectedDevice::isAndroid ? kAndroidLimit_chars : kOtherLimit_chars; }

FlatKeyboard* MessageHandler::DoKeyboard(std::function<void(const std::string&)> success, std::function<void()> cancel,
                                         bool hideOnEnter) {
    auto enter = [success, cancel](const std::string& typed) {
        FlatKeyboard* keyboard = FlatKeyboard::Current();
        if (typed.empty()) {
            if (keyboard) keyboard->HideKeyboard();
            if (cancel) cancel();
            return;
        }
        const std::string text = TextEmoji::ParseEmojis(typed);
        if (keyboard) keyboard->setText("");
        if (success) success(text);
    };
    auto back = [cancel] {
        if (cancel) cancel();
    };
    FlatKeyboard* keyboard = FlatKeyboard::ShowKeyboard("", "", enter, back, Engine::TouchScreenKeyboardType::Default,
                                                        KeyboardLimit(), std::string(kPreText));
    if (!keyboard) return nullptr;
    keyboard->m_hideOnEnter = hideOnEnter;
    if (KeyboardTextWindow* window = keyboard->m_currentTextWindow.get()) {
        window->m_allowEmojis = true;
        window->m_showCount = true;
        window->m_maxCount = kWindowCount_chars;
    }
    return keyboard;
}

}  // namespace Zorvik
