#include "people/MessageView.h"

#include <algorithm>
#include <limits>

#include "backend/Account.h"
#include "backend/Server.h"
#include "backend/ServerUtils.h"
#include "backend/Users.h"
#include "facts/ExperienceLoadEvents.h"
#include "facts/MenuSources.h"
#include "foundation/EventHandlers.h"
#include "foundation/LocalString.h"
#include "foundation/StrongRandom.h"
#include "people/Friends.h"
#include "people/MessageBubble.h"
#include "people/MessageEvents.h"
#include "people/MessageHandler.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/input/TouchScreenKeyboard.h"
#include "platform/ui/RichTextBase.h"
#include "platform/ui/RichTextLabel.h"
#include "ui/bubbles/MenuChoice.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/bubbles/UISFX.h"
#include "ui/panes/FlatKeyboard.h"
#include "ui/panes/Grid.h"
#include "ui/panes/VRSlider.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MessageView, "Zorvik.MessageView",
                          Engine::Field("m_bubbleTemplate", &Zorvik::MessageView::m_bubbleTemplate),
                          Engine::Field("m_background", &Zorvik::MessageView::m_background),
                          Engine::Field("m_serverMessage", &Zorvik::MessageView::m_serverMessage),
                          Engine::Field("m_messageEvents", &Zorvik::MessageView::m_messageEvents),
                          Engine::Field("m_typingText", &Zorvik::MessageView::m_typingText),
                          Engine::Field("m_gridTransform", &Zorvik::MessageView::m_gridTransform),
                          Engine::Field("m_writeIcon", &Zorvik::MessageView::m_writeIcon),
                          Engine::Field("m_clearIcon", &Zorvik::MessageView::m_clearIcon),
                          Engine::Field("m_backIcon", &Zorvik::MessageView::m_backIcon),
                          Engine::Field("m_sliderTransform", &Zorvik::MessageView::m_sliderTransform));

namespace Zorvik {

namespace {

// The enabled view of the runtime.
struct MessagingState {
    explicit MessagingState(Engine::Runtime&) {}
    Engine::Ref<MessageView> view;
};

MessagingState& State() { return Engine::Runtime::Get().Service<MessagingState>(); }

std::int32_t Int32(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return 0;
    const double v = it->get<double>();
    if (!(v == v)) return 0;
    return static_cast<std::int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

std::string Text(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::int32_t Slot(std::int64_t n) {
    const std::int64_t m = n % MessageView::numBubbles;
    return static_cast<std::int32_t>(m < 0 ? m + MessageView::numBubbles : m);
}

}  // namespace

// --- MessageData ---

MessageData::MessageData(const nlohmann::json& element, std::int32_t ringIndex) : m_myIndex(ringIndex) {
    m_senderID = Text(element, "from");
    auto [text, object] = MessageHandler::StripJSONFromMessage(Text(element, "text"));
    m_text = std::move(text);
    m_jsonObject = std::move(object);
    m_id = Int32(element, "id");
    m_myTimeStamp = Int32(element, "sent");
    if (Users::exists() && !m_senderID.empty())
        if (auto user = Users::instance()->Get(m_senderID)) m_pictureID = user->picture;
    m_mine = Account::exists() && Account::instance()->id == m_senderID;
    MessageView* view = MessageView::current();
    if (view && m_id > view->m_highestReadID) {
        view->m_highestReadID = m_id;
        view->StartCoroutine(view->UpdateDataFields());
    }
}

MessageBubble* MessageData::Bubble(std::int32_t position) {
    MessageView* view = MessageView::current();
    return view ? view->RingBubble(position) : nullptr;
}

MessageBubble* MessageData::Bubble() const {
    MessageView* view = MessageView::current();
    if (!view || view->bubbles().empty()) return nullptr;
    return view->bubbles()[static_cast<std::size_t>(Slot(m_myIndex))].get();
}

// --- MessageView ---

bool MessageView::isMessaging() { return static_cast<bool>(State().view); }
MessageView* MessageView::current() { return State().view.get(); }

std::string MessageView::OwnID() const {
    return Account::exists() ? Account::instance()->id.value_or("") : std::string();
}

void MessageView::OnEnable() {
    State().view = Engine::Ref<MessageView>(this);
    if (!m_subscribed) {
        m_subscribed = true;
        EventHandlers::Add(MakeHandler(this, &MessageView::OnPreLoadExperience));
        EventHandlers::Add(MakeHandler(this, &MessageView::OnServerStatusChanged));
    }
    m_wasOnline = !ServerStatus::exists() || ServerStatus::Online();
    StartCoroutine(TimeStampTask());
}

void MessageView::OnDisable() {
    if (State().view.get() == this) State().view = {};
    if (m_messageEvents) m_messageEvents->StopEvents();
    if (m_subscribed) {
        m_subscribed = false;
        EventHandlers::Remove(MakeHandler(this, &MessageView::OnPreLoadExperience));
        EventHandlers::Remove(MakeHandler(this, &MessageView::OnServerStatusChanged));
    }
    StopAllCoroutines();
    RemoveMenu();
    DestroyBubbles();
    m_messages.clear();
    m_fetchingMessages = false;
    if (m_slider) Engine::Object::Destroy(m_slider->gameObject());
    m_slider = {};
}

void MessageView::Init(NodeUI* nodeUI, const std::string& accountID, const std::string& threadID) {
    m_threadID = threadID;
    m_accountID = accountID;
    m_nodeUI = Engine::Ref<NodeUI>(nodeUI);
    m_numMessages = MessageHandler::exists() ? MessageHandler::instance()->NumMessages(accountID) : 0;
    m_clearedTo = m_highestReadID = 0;
    // A view opened again starts over.
    StopAllCoroutines();
    StartCoroutine(TimeStampTask());
    RemoveMenu();
    DestroyBubbles();
    m_messages.clear();
    m_fetchingMessages = false;
    MakeBubbles();
    if (m_serverMessage) m_serverMessage->SetActive(false);
    std::optional<User> user = Users::exists() ? Users::instance()->Get(accountID) : std::nullopt;
    m_userName = user ? user->name : LocalString::Get(LocalizedStrings::Messaging_Someone).value_or("Someone");
    SetTyping(false);
    StartCoroutine(UpdateWriting());
    CreateSlider();
    ResetScroll();
    ShowMenu();
    if (m_messageEvents) m_messageEvents->StartEvents(this, threadID);
}

void MessageView::MakeBubbles() {
    m_bubbles.clear();
    Engine::Transform* parent = m_background ? m_background.get() : transform();
    for (int i = 0; i < numBubbles; ++i) {
        Engine::GameObject* object = m_bubbleTemplate ? Engine::Instantiate(m_bubbleTemplate, parent)
                                                      : Engine::GameObject::Create("MessageBubble", parent);
        object->transform()->SetLocalScale(Engine::Vector3(1, 1, 1));
        object->transform()->SetLocalRotation(Engine::Quaternion::identity);
        MessageBubble* bubble = object->GetComponent<MessageBubble>();
        if (!bubble) bubble = object->AddComponent<MessageBubble>();
        bubble->m_messageIndex = std::numeric_limits<std::int32_t>::min();
        bubble->m_nodeUI = m_nodeUI;
        object->SetActive(false);
        m_bubbles.emplace_back(bubble);
    }
}

void MessageView::DestroyBubbles() {
    for (auto& bubble : m_bubbles) {
        if (!bubble) continue;
        if (bubble->m_head) Engine::Object::Destroy(bubble->m_head->gameObject());
        Engine::Object::Destroy(bubble->gameObject());
    }
    m_bubbles.clear();
}

void MessageView::CreateSlider() {
    if (m_slider || !m_nodeUI) return;
    Engine::Ref<MessageView> self(this);
    VRSlider* slider = m_nodeUI->CreateSlider(
        "MessageScroll", 0,
        [self](VRSlider* s, float, bool) {
            if (!self || !s) return;
            const float span = static_cast<float>(std::max(1, self->m_numMessages - 1));
            s->value = static_cast<float>(self->m_currentIndex) / span * 100.0f;
        },
        false, true, 0, 100);
    if (!slider) return;
    if (m_sliderTransform) {
        slider->transform()->SetParent(m_sliderTransform->parent(), false);
        slider->transform()->SetLocalPosition(m_sliderTransform->localPosition());
        slider->transform()->SetLocalRotation(m_sliderTransform->localRotation());
        slider->transform()->SetLocalScale(m_sliderTransform->localScale());
    }
    slider->startRatePerSecond = 80;
    slider->finalRatePerSecond = 320;
    m_slider = Engine::Ref<VRSlider>(slider);
}

void MessageView::ResetScroll() {
    m_currentIndex = 0;
    m_pixelOffset = 0;
    if (m_slider) m_slider->value = 0;
    m_scrollDir = 0;
}

MessageBubble* MessageView::RingBubble(std::int32_t position) const {
    if (m_bubbles.empty()) return nullptr;
    const std::int64_t base = m_messages.empty() ? 0 : m_messages.front()->m_myIndex;
    return m_bubbles[static_cast<std::size_t>(Slot(base + position))].get();
}

MessageBubble* MessageView::GetBubble(std::int32_t position) {
    MessageBubble* bubble = RingBubble(position);
    if (!bubble) return nullptr;
    const bool loaded = position >= 0 && static_cast<std::size_t>(position) < m_messages.size();
    const std::int32_t wanted = loaded ? m_messages[static_cast<std::size_t>(position)]->m_id : -1;
    if (bubble->m_messageID != wanted || bubble->m_messageIndex != position) {
        bubble->m_messageID = wanted;
        bubble->m_messageIndex = position;
        bubble->SetPlaceholder("Retrieving message...");
        bubble->gameObject()->SetActive(true);
        bubble->SetHeight(MessageBubble::kMinHeight);
        StartCoroutine(FillBubble(Engine::Ref<MessageBubble>(bubble), position));
    }
    bubble->gameObject()->SetActive(true);
    return bubble;
}

Engine::Coroutine MessageView::FillBubble(Engine::Ref<MessageBubble> bubble, std::int32_t position) {
    auto get = GetMessage(position);
    co_await std::move(get);
    while (m_fetchingMessages) co_await Engine::NextFrame();
    if (!bubble || bubble->m_messageIndex != position) co_return;
    if (position < 0 || static_cast<std::size_t>(position) >= m_messages.size()) co_return;
    const auto data = m_messages[static_cast<std::size_t>(position)];
    bubble->gameObject()->SetActive(true);
    bubble->SetText(data->m_mine, data->m_text);
    bubble->SetHead(data->m_mine, data->m_pictureID);
    bubble->m_messageID = data->m_id;
    bubble->m_data = data;
    bubble->SetTimeStamp(data->m_myTimeStamp);
}

Engine::Coroutine MessageView::GetMessage(std::int32_t position) {
    while (m_fetchingMessages) co_await Engine::NextFrame();
    if (position < 0 || static_cast<std::size_t>(position) < m_messages.size()) co_return;
    m_fetchingMessages = true;
    StartCoroutine(FetchNextPage());
    while (m_fetchingMessages) co_await Engine::NextFrame();
}

Engine::Coroutine MessageView::FetchNextPage() {
    const std::string own = OwnID();
    std::string url = Server::URL() + "/user/" + ServerUtils::EscapePathParam(own) + "/thread/" +
                      ServerUtils::EscapePathParam(m_threadID) + "/messages/";
    if (!m_messages.empty())
        url += "before?before=" + std::to_string(m_messages.back()->m_id) + "&pageSize=" + std::to_string(kPageSize);
    else
        url += "?page=0&pageSize=" + std::to_string(kPageSize);
    auto request = Server::GET(url, true);
    co_await request->Send();
    if (Server::OK(*request)) {
        const auto body = nlohmann::json::parse(request->response.Text().value_or(""), nullptr, false);
        const auto messages = body.is_object() ? body.find("messages") : body.end();
        if (body.is_object() && messages != body.end() && messages->is_array()) {
            m_clearedTo = 0;
            if (const auto data = body.find("data"); data != body.end() && data->is_object())
                if (const auto mine = data->find(own); mine != data->end() && mine->is_object())
                    m_clearedTo = Int32(*mine, "clearTo");
            std::size_t added = 0;
            for (const auto& element : *messages) {
                if (!element.is_object()) continue;
                // Counted from the newest's slot, so that messages that came
                // in at the bottom meanwhile keep every slot where it is.
                const std::int32_t base = m_messages.empty() ? 0 : m_messages.front()->m_myIndex;
                const auto ring = base + static_cast<std::int32_t>(m_messages.size());
                m_messages.push_back(std::make_shared<MessageData>(element, ring));
                ++added;
            }
            if (added + 1 <= static_cast<std::size_t>(kPageSize))
                m_numMessages = static_cast<std::int32_t>(m_messages.size());
        } else {
            Engine::Debug::LogWarning("Failed to download:\nunreadable page");
        }
    } else {
        Engine::Debug::LogWarning("Failed to download:\n" + Server::DescribeError(*request));
    }
    m_fetchingMessages = false;
}

Engine::Coroutine MessageView::UpdateDataFields() {
    if (m_highestReadID == 0 && m_clearedTo == 0) co_return;
    nlohmann::json data = nlohmann::json::object();
    if (m_highestReadID > 0) data["lastReadID"] = m_highestReadID;
    if (m_clearedTo > 0) data["clearTo"] = m_clearedTo;
    const std::string url = Server::URL() + "/user/" + ServerUtils::EscapePathParam(OwnID()) + "/thread/" +
                            ServerUtils::EscapePathParam(m_threadID) + "/data";
    auto request = Server::PUT(url, data);
    co_await request->Send();
    if (!Server::OK(*request)) Engine::Debug::LogWarning("UpdateDateFields: " + Server::DescribeError(*request));
}

void MessageView::InsertNewMessage(const nlohmann::json& event) {
    if (!event.is_object()) return;
    const auto message = event.find("message");
    if (message == event.end() || !message->is_object() || !message->contains("text") ||
        !(*message)["text"].is_string())
        return;
    const std::string from = Text(*message, "from");
    if (from.empty() || (from != OwnID() && from != m_accountID) || m_bubbles.empty()) return;
    const std::int32_t ring = m_messages.empty() ? 0 : m_messages.front()->m_myIndex - 1;
    auto data = std::make_shared<MessageData>(*message, ring);
    m_messages.insert(m_messages.begin(), data);
    if (m_numMessages < static_cast<std::int32_t>(m_messages.size()))
        m_numMessages = static_cast<std::int32_t>(m_messages.size());
    m_highestReadID = data->m_id;
    StartCoroutine(UpdateDataFields());
    ResetScroll();
    StartCoroutine(InsertNewMessageTask());
    if (!data->m_mine && UISFX::exists() && MenuSources::exists())
        MenuSources::Play(UISFX::Pick(UISFX::instance()->notify));
}

Engine::Coroutine MessageView::InsertNewMessageTask() {
    if (m_currentIndex != 0) co_return;
    if (MessageBubble* bubble = GetBubble(0)) bubble->position(Engine::Vector3(0, -1000, 0));
    m_currentIndex = 1;
    co_await Engine::NextFrame();
    m_currentIndex = 0;
    if (MessageBubble* bubble = RingBubble(0)) m_pixelOffset = -bubble->height();
}

void MessageView::UpdateSmoothScroll(float d) {
    if (d > 0) {
        if (m_currentIndex < m_numMessages - 1) {
            m_pixelOffset -= d;
            MessageBubble* b = RingBubble(m_currentIndex);
            const float h = b ? b->height() : MessageBubble::kMinHeight;
            if (m_pixelOffset < -(h + m_messageGap)) {
                m_pixelOffset += h + m_messageGap;
                ++m_currentIndex;
                if (m_currentIndex >= m_numMessages - 1) m_pixelOffset = 0;
            }
        } else {
            d = 0;
        }
    } else if (d < 0) {
        if (m_currentIndex > 0 || m_pixelOffset > 0) {
            m_pixelOffset -= d;
            MessageBubble* b = RingBubble(m_currentIndex - 1);
            const float h = b ? b->height() : MessageBubble::kMinHeight;
            if (m_pixelOffset >= h + m_messageGap) {
                m_pixelOffset -= h + m_messageGap;
                --m_currentIndex;
                if (m_currentIndex <= 0) {
                    m_currentIndex = 0;
                    m_pixelOffset = 0;
                }
            }
        } else {
            d = 0;
        }
    }
    if (d == 0 && m_currentIndex == 0 && m_pixelOffset < 0) m_pixelOffset = std::min(0.0f, m_pixelOffset + 2);
    m_scrollDir = d;
}

void MessageView::Update() {
    if (m_bubbles.empty()) return;
    if (m_slider) m_slider->gameObject()->SetActive(m_numMessages > 1);
    UpdateSmoothScroll(m_slider ? m_slider->deltaValue : 0);
    float y = m_pixelOffset - m_messageGap + m_messageYShift;
    const std::int32_t p = m_currentIndex;
    std::vector<MessageBubble*> below;
    const auto loaded = [this](std::int32_t q) { return q >= 0 && static_cast<std::size_t>(q) < m_messages.size(); };
    if (loaded(p - 1)) {
        MessageBubble* b1 = GetBubble(p - 1);
        float y1 = y - (m_messageGap + b1->height());
        b1->position(Engine::Vector3(0, y1, 0));
        below.push_back(b1);
        if (p - 2 >= 0) {
            MessageBubble* b2 = GetBubble(p - 2);
            y1 -= m_messageGap + b2->height();
            b2->position(Engine::Vector3(0, y1, 0));
            below.push_back(b2);
        }
    }
    const int count = numBubbles - static_cast<int>(below.size());
    for (int k = 0; k < count; ++k) {
        const std::int32_t q = p + k;
        if (k > maxVisibleBubbles - 1 || q >= m_numMessages) {
            MessageBubble* b = RingBubble(q);
            if (b && std::find(below.begin(), below.end(), b) == below.end()) b->gameObject()->SetActive(false);
            continue;
        }
        MessageBubble* b = GetBubble(q);
        b->position(Engine::Vector3(0, y, 0));
        y += m_messageGap + b->height();
    }
}

void MessageView::SetTyping(bool typing) {
    if (!m_typingText) return;
    std::string line = Engine::RichTextBase::EscapeRichText(m_userName);
    if (typing) line += " " + LocalString::Get(LocalizedStrings::Messaging_IsTyping).value_or("");
    m_typingText->SetText(line);
}

std::string MessageView::typingLine() const { return m_typingText ? m_typingText->text : std::string(); }

void MessageView::RemoveMenu() {
    if (m_menu) Engine::Object::Destroy(m_menu->gameObject());
    m_menu = {};
}

void MessageView::ShowMenu() {
    RemoveMenu();
    std::vector<MenuChoice> choices;
    Engine::Ref<MessageView> self(this);
    if (Friends::IsFriend(m_accountID))
        choices.emplace_back("Write", m_writeIcon,
                             [self] {
                                 if (self) self->BeginWriting();
                             });
    choices.emplace_back("Clear", m_clearIcon, [self] {
        if (self) self->ClearThread();
    });
    choices.emplace_back("Close", m_backIcon, [self] {
        if (!self) return;
        self->QuitMessageView();
        if (UISFX::exists() && MenuSources::exists()) MenuSources::Play(UISFX::instance()->bubbleContract);
    });
    if (!m_nodeUI) return;
    Grid* grid = m_nodeUI->CreateGrid("MessageMenu");
    if (!grid) return;
    grid->Build<MenuChoice>(
        choices, static_cast<int>(choices.size()), 1, 80, 80, 30,
        [](const MenuChoice& choice, BubbleNode2*) {
            if (choice.action) choice.action();
        },
        Engine::Vector2(0, 0), MenuChoice::decorator());
    if (m_gridTransform) grid->transform()->SetParent(m_gridTransform.get(), true);
    grid->transform()->SetLocalScale(Engine::Vector3(0.75f, 0.75f, 1));
    grid->transform()->SetLocalPosition(m_menuPosition);
    m_menu = Engine::Ref<Grid>(grid);
}

void MessageView::BeginWriting() {
    RemoveMenu();
    StartCoroutine(WriteTask());
}

Engine::Coroutine MessageView::WriteTask() {
    const bool loop = !Engine::TouchScreenKeyboard::isSupported() || !ZorvikDynamicReality::isMagicWindow();
    Engine::Ref<MessageView> self(this);
    const std::string account = m_accountID;
    FlatKeyboard* keyboard = MessageHandler::DoKeyboard(
        [self, account, loop](const std::string& text) {
            if (!self || !MessageHandler::exists()) return;
            MessageHandler* handler = MessageHandler::instance();
            handler->m_messageStatus = MessageHandler::MessageStatus::Queued;
            handler->StartCoroutine(handler->PostMessageTask(text, account, [self] {
                if (self) self->ShowMenu();
            }));
            if (!loop) self->ShowMenu();
        },
        [self] {
            if (self) self->ShowMenu();
        },
        !loop);
    if (!keyboard) {
        ShowMenu();
        co_return;
    }
    while (FlatKeyboard::IsActive()) {
        if (FlatKeyboard* open = FlatKeyboard::Current(); open && !open->InputString.empty()) m_isWriting = true;
        co_await Engine::WaitForSeconds(kKeyboardCheck_s);
    }
    m_isWriting = false;
}

Engine::Coroutine MessageView::UpdateWriting() {
    const std::string url = Server::URL() + "/user/" + ServerUtils::EscapePathParam(OwnID()) + "/thread/" +
                            ServerUtils::EscapePathParam(m_threadID) + "/writing";
    const HTTP_Request::Form form{{"writing", "true"}};
    while (true) {
        if (m_isWriting) {
            m_isWriting = false;
            auto request = Server::POST(url, form, true);
            co_await request->Send();
            if (!Server::OK(*request)) {
                Engine::Debug::LogWarning("Failed to send:\n" + Server::DescribeError(*request));
                co_return;
            }
            co_await Engine::WaitForSeconds(kWritingPause_s);
            co_await Engine::WaitForSeconds(kWritingCheck_s);
        } else {
            co_await Engine::WaitForSeconds(kWritingCheck_s);
        }
    }
}

void MessageView::ClearAllMessages() {
    for (auto& b : m_bubbles)
        if (b) b->gameObject()->SetActive(false);
    m_numMessages = 0;
    m_currentIndex = 0;
    m_pixelOffset = 0;
    m_messages.clear();
}

void MessageView::ClearThread() {
    m_clearedTo = m_highestReadID;
    StartCoroutine(UpdateDataFields());
    ClearAllMessages();
    if (MessageHandler::exists()) MessageHandler::instance()->ClearMessages(m_accountID);
}

void MessageView::QuitMessageView() {
    RemoveMenu();
    if (MessageHandler::exists()) MessageHandler::instance()->CloseConversation();
}

void MessageView::OnPreLoadExperience(const void*, PreLoadExperience&) { QuitMessageView(); }

void MessageView::OnServerStatusChanged(const void*, ServerStatus::Changed&) { OnOnlineChanged(ServerStatus::Online()); }

void MessageView::OnOnlineChanged(bool online) {
    if (online == m_wasOnline) return;
    m_wasOnline = online;
    if (online) {
        if (m_serverMessage) m_serverMessage->SetActive(false);
        for (auto& b : m_bubbles)
            if (b) b->m_messageID = kRefillID;
    } else if (m_serverMessage) {
        m_serverMessage->SetActive(true);
    }
}

Engine::Coroutine MessageView::TimeStampTask() {
    std::size_t next = 0;
    while (true) {
        if (m_bubbles.empty()) {
            co_await Engine::WaitForSeconds(1.0);
            continue;
        }
        next %= m_bubbles.size();
        if (MessageBubble* b = m_bubbles[next].get(); b && b->gameObject()->activeSelf()) b->UpdateTimeStamp();
        ++next;
        co_await Engine::WaitForSeconds(1.0);
    }
}

}  // namespace Zorvik
