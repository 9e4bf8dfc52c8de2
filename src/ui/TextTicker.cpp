#include "ui/TextTicker.h"

#include <exception>

#include "foundation/RectTransformExt.h"
#include "foundation/SceneObjectExt.h"
#include "foundation/TextExt.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/FontDescription.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::TextTicker, "Zorvik.TextTicker");

namespace Zorvik {

std::string ToText(TextTicker::State state) {
    switch (state) {
        case TextTicker::State::WaitLeft: return "WaitLeft";
        case TextTicker::State::ScrollRight: return "ScrollRight";
        case TextTicker::State::WaitRight: return "WaitRight";
        case TextTicker::State::ScrollLeft: return "ScrollLeft";
    }
    return "?";
}

namespace {

// A child filling its parent, at zero, unrotated.
Engine::RectTransform* Filling(Engine::GameObject* go, Engine::Transform* parent) {
    go->transform()->SetParent(parent, false);
    auto* rect = go->AddComponent<Engine::RectTransform>();
    RectTransformExt::FullSize(rect);
    go->transform()->SetLocalPosition(Engine::Vector3(0, 0, 0));
    go->transform()->SetLocalRotation(Engine::Quaternion::identity);
    return rect;
}

// The sum of the advances of the text's characters, 0 when one is missing.
float Advances(const Engine::FontDescription& font, const std::u32string& chars, int size, Engine::FontStyle style) {
    float width = 0;
    for (char32_t c : chars) {
        Engine::CharacterInfo info;
        if (!font.GetCharacterInfo(c, info, size, style)) return 0;
        width += static_cast<float>(info.advance);
    }
    return width;
}

}  // namespace

void TextTicker::Subscribe() {
    Unsubscribe();
    if (!text) return;
    if (auto font = text->activeFont()) {
        Engine::Ref<TextTicker> self(this);
        m_rebuiltId = font->AddTextureRebuilt([self](Engine::FontDescription&) {
            if (self) self->calibrated.clear();
        });
        m_subscribedTo = text;
    }
}

void TextTicker::Unsubscribe() {
    if (m_rebuiltId && m_subscribedTo)
        if (auto font = m_subscribedTo->activeFont()) font->RemoveTextureRebuilt(m_rebuiltId);
    m_rebuiltId = 0;
    m_subscribedTo.reset();
}

void TextTicker::OnEnable() {
    text = Engine::Ref<Engine::Text>(GetComponent<Engine::Text>());
    offset = 0;
    state = State::WaitLeft;
    if (text)
        if (auto font = text->activeFont()) font->RequestCharactersInTexture(text->text, text->fontSize, text->fontStyle);
    Measure();
    Subscribe();
}

void TextTicker::OnDisable() { Unsubscribe(); }

void TextTicker::Measure() {
    try {
        if (scrollText) Engine::Object::Destroy(scrollText->gameObject());
        if (scrollClip) Engine::Object::Destroy(scrollClip.get());
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
        return;
    }
    scrollText.reset();
    scrollClip.reset();
    if (!text) return;
    auto* rect = GetComponent<Engine::RectTransform>();
    maxWidth = rect ? rect->rect().width : 0;
    auto font = text->activeFont();
    if (!font) return;
    const std::u32string chars = Engine::Utf8::Decode(text->text);
    float width = Advances(*font, chars, text->fontSize, text->fontStyle);
    if (width == 0 && !chars.empty()) {
        font->RequestCharactersInTexture(text->text, text->fontSize, text->fontStyle);
        width = Advances(*font, chars, text->fontSize, text->fontStyle);
        if (width == 0) {
            Engine::Debug::LogWarning("Font width information not found, cannot scroll " +
                                      SceneObjectExt::QualifiedName(Engine::Ref<Engine::GameObject>(gameObject())));
            return;
        }
    }
    width += 1;
    if (width - maxWidth <= maxOverlap) {
        text->SetEnabled(true);
    } else {
        text->SetEnabled(false);
        auto* clip = Engine::GameObject::Create("TickerClip");
        Filling(clip, transform());
        clip->AddComponent<Engine::Image>();
        clip->AddComponent<Engine::Mask>()->showMaskGraphic = false;
        auto* label = Engine::GameObject::Create("TickerText");
        Engine::RectTransform* labelRect = Filling(label, clip->transform());
        auto* copy = label->AddComponent<Engine::Text>();
        TextExt::CopyParams(*copy, *text);
        copy->horizontalOverflow = Engine::HorizontalWrapMode::Overflow;
        RectTransformExt::SetWidth(labelRect, width);
        scrollClip = Engine::Ref<Engine::GameObject>(clip);
        scrollText = Engine::Ref<Engine::Text>(copy);
        overlap = width - maxWidth;
        state = State::WaitLeft;
    }
    calibrated = text->text;
}

void TextTicker::Update() {
    if (!text) return;
    auto* rect = GetComponent<Engine::RectTransform>();
    const float width = rect ? rect->rect().width : 0;
    if (text->text != calibrated || width != maxWidth) Measure();
    if (!scrollClip || !scrollText) return;
    auto* textRect = scrollText->gameObject()->GetComponent<Engine::RectTransform>();
    const State s = state.value();
    if (s == State::ScrollRight || s == State::ScrollLeft) {
        const float old = offset;
        offset += (s == State::ScrollRight ? 1.0f : -1.0f) * static_cast<float>(Engine::Time::deltaTime()) * scrollSpeedPPS;
        if (offset <= 0) {
            offset = 0;
            state = State::WaitLeft;
        } else if (offset >= overlap) {
            offset = overlap;
            state = State::WaitRight;
        }
        if (textRect) RectTransformExt::Move(textRect, old - offset, 0);
    } else if (state.timeInState() >= timeWaiting) {
        if (s == State::WaitRight) {
            if (textRect) RectTransformExt::Move(textRect, offset, 0);
            offset = 0;
            state = State::WaitLeft;
        } else {
            state = State::ScrollRight;
        }
    }
}

}  // namespace Zorvik
