#include "people/MessageBubble.h"

#include <algorithm>

#include "backend/ProfilePictureFetcher.h"
#include "backend/ServerTime.h"
#include "emoji/TextEmoji.h"
#include "foundation/Describe.h"
#include "foundation/LocalString.h"
#include "people/MessageView.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextBase.h"
#include "platform/ui/RichTextLabel.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/BubbleType.h"
#include "ui/bubbles/NodeUI.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MessageBubble, "Zorvik.MessageBubble",
                          Engine::Field("m_text", &Zorvik::MessageBubble::m_text),
                          Engine::Field("m_timeStamp", &Zorvik::MessageBubble::m_timeStamp),
                          Engine::Field("m_background", &Zorvik::MessageBubble::m_background),
                          Engine::Field("m_faceRing", &Zorvik::MessageBubble::m_faceRing),
                          Engine::Field("m_bubbleLeft", &Zorvik::MessageBubble::m_bubbleLeft),
                          Engine::Field("m_bubbleRight", &Zorvik::MessageBubble::m_bubbleRight),
                          Engine::Field("m_myMessageColor", &Zorvik::MessageBubble::m_myMessageColor),
                          Engine::Field("m_myTextColor", &Zorvik::MessageBubble::m_myTextColor),
                          Engine::Field("m_user1MessageColor", &Zorvik::MessageBubble::m_user1MessageColor),
                          Engine::Field("m_user1TextColor", &Zorvik::MessageBubble::m_user1TextColor));

namespace Zorvik {

void MessageBubble::SetText(bool mine, const std::string& text) {
    m_isMe = mine;
    // Whoever wrote it, the text is data: its markup shows as typed, and
    // only the emoji pictures made from it are ours.
    const std::string shown = TextEmoji::InsertSprites(Engine::RichTextBase::EscapeRichText(text));
    if (m_text) {
        m_text->SetText(shown);
        m_text->color = mine ? m_myTextColor : m_user1TextColor;
        m_layoutHeight = std::max(kMinHeight, m_text->preferredHeight() + kTextPadding);
    }
    if (m_background) {
        m_background->color = mine ? m_myMessageColor : m_user1MessageColor;
        m_background->sprite = mine ? m_bubbleRight : m_bubbleLeft;
    }
    EnsureFace();
}

void MessageBubble::SetPlaceholder(const std::string& text) {
    if (m_text) m_text->SetText(text);
    if (m_timeStamp) m_timeStamp->SetText("");
    m_data.reset();
}

std::string MessageBubble::markup() const { return m_text ? m_text->text : std::string(); }

void MessageBubble::EnsureFace() {
    if (m_head || !m_nodeUI) return;
    BubbleNode2* face = m_nodeUI->CreateBubble("Face");
    if (!face) return;
    face->InitIsolated(BubbleType::Person, Engine::Vector2(0, 0));
    Engine::Transform* parent = transform()->parent();
    face->transform()->SetParent(parent ? parent : transform(), false);
    face->transform()->SetLocalPosition(Engine::Vector3(0, 0, 0));
    if (auto* rt = dynamic_cast<Engine::RectTransform*>(face->transform())) {
        rt->SetAnchorMin(Engine::Vector2(0.5f, 0.5f));
        rt->SetAnchorMax(Engine::Vector2(0.5f, 0.5f));
    }
    if (!face->gameObject()->GetComponent<ProfilePictureFetcher>())
        face->gameObject()->AddComponent<ProfilePictureFetcher>();
    if (m_faceRing) face->SetIconBG(m_faceRing);
    face->gameObject()->SetActive(true);
    m_head = Engine::Ref<BubbleNode2>(face);
}

void MessageBubble::SetHead(bool mine, const std::optional<std::string>& pictureID) {
    if (!m_head) return;
    if (ProfilePictureFetcher::IsValidPictureID(pictureID))
        if (auto* fetcher = m_head->gameObject()->GetComponent<ProfilePictureFetcher>())
            fetcher->FetchPicture(*pictureID, 64, false);
    const Engine::Vector3 here = position();
    m_head->transform()->SetLocalPosition(Engine::Vector3(here.x + (mine ? 185.0f : -185.0f), here.y + 24.0f, 0));
    m_head->transform()->SetLocalScale(Engine::Vector3(0.7f, 0.7f, 0.7f));
    m_head->SetIconBG(mine ? m_myMessageColor : m_user1MessageColor);
}

void MessageBubble::SetTimeStamp(std::int64_t time) {
    if (m_timeStamp) {
        Engine::Transform* t = m_timeStamp->transform();
        Engine::Vector3 p = t->localPosition();
        p.x = m_isMe ? 45.0f : -45.0f;
        t->SetLocalPosition(p);
    }
    SetTimeText(time);
}

void MessageBubble::SetTimeText(std::int64_t time) {
    if (!m_timeStamp) return;
    const std::int64_t ago = static_cast<std::int64_t>(ServerTime::NowLocalUnixTime()) - time;
    if (ago < kJustNow_s) {
        m_timeStamp->SetText(LocalString::Get(LocalizedStrings::Messaging_TimeJustNow).value_or(""));
        return;
    }
    m_timeStamp->SetText(Describe::Seconds(ago) + " " +
                         LocalString::Get(LocalizedStrings::Messaging_TimeSuffix).value_or(""));
}

void MessageBubble::UpdateTimeStamp() {
    if (m_data) SetTimeText(m_data->m_myTimeStamp);
}

float MessageBubble::height() {
    float h = m_layoutHeight;
    if (m_data) {
        h = std::max(h, m_data->m_bubbleHeight);
        m_data->m_bubbleHeight = h;
    }
    return std::max(h, kMinHeight);
}

void MessageBubble::SetHeight(float h) { m_layoutHeight = h; }

Engine::Vector3 MessageBubble::position() const {
    Engine::Transform* t = transform();
    if (auto* rt = dynamic_cast<Engine::RectTransform*>(t)) return rt->anchoredPosition3D();
    return t->localPosition();
}

void MessageBubble::position(const Engine::Vector3& p) {
    const Engine::Vector3 shifted(p.x + (m_isMe ? -m_xShift : m_xShift), p.y, p.z);
    Engine::Transform* t = transform();
    if (auto* rt = dynamic_cast<Engine::RectTransform*>(t)) {
        rt->SetAnchoredPosition3D(shifted);
        return;
    }
    t->SetLocalPosition(shifted);
}

}  // namespace Zorvik
