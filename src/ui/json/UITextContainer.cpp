/*
 * Shows text in a rich-text label and scrolls it when it is too large for its region. New text
 * passes through text(), which measures it and calls UpdateForScroller to choose between a resting
 * label and a moving one with a pooled copy. DoUpdate then advances the scroll offset by frame
 * time and places both. Init, Parse and Close must leave the label and scroll state fit for reuse,
 * because elements come from a pool. The bound string is a plain pointer, not owned, and has to
 * outlive its binding.
 */
#include "ui/json/UITextContainer.h"

#include <cmath>

#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/EnumParse.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/JsonRead.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextLabel.h"
#include "ui/json/UIElementPool.h"
#include "ui/json/UIRegion.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::UITextContainer, "Zorvik.UITextContainer");

namespace Zorvik {

namespace {
using A = Engine::TextAlignmentOptions;
constexpr Engine::EnumName<A> kAlignments[] = {
    {"TopLeft", A::TopLeft},
    {"Top", A::Top},
    {"TopRight", A::TopRight},
    {"TopJustified", A::TopJustified},
    {"TopFlush", A::TopFlush},
    {"TopGeoAligned", A::TopGeoAligned},
    {"Left", A::Left},
    {"Center", A::Center},
    {"Right", A::Right},
    {"Justified", A::Justified},
    {"Flush", A::Flush},
    {"CenterGeoAligned", A::CenterGeoAligned},
    {"BottomLeft", A::BottomLeft},
    {"Bottom", A::Bottom},
    {"BottomRight", A::BottomRight},
    {"BottomJustified", A::BottomJustified},
    {"BottomFlush", A::BottomFlush},
    {"BottomGeoAligned", A::BottomGeoAligned},
    {"BaselineLeft", A::BaselineLeft},
    {"Baseline", A::Baseline},
    {"BaselineRight", A::BaselineRight},
    {"BaselineJustified", A::BaselineJustified},
    {"BaselineFlush", A::BaselineFlush},
    {"BaselineGeoAligned", A::BaselineGeoAligned},
    {"MidlineLeft", A::MidlineLeft},
    {"Midline", A::Midline},
    {"MidlineRight", A::MidlineRight},
    {"MidlineJustified", A::MidlineJustified},
    {"MidlineFlush", A::MidlineFlush},
    {"MidlineGeoAligned", A::MidlineGeoAligned},
    {"CaplineLeft", A::CaplineLeft},
    {"Capline", A::Capline},
    {"CaplineRight", A::CaplineRight},
    {"CaplineJustified", A::CaplineJustified},
    {"CaplineFlush", A::CaplineFlush},
    {"CaplineGeoAligned", A::CaplineGeoAligned},
    {"Converted", A::Converted},
};
constexpr Engine::EnumName<UITextContainer::ScrollDir> kScrolls[] = {
    {"None", UITextContainer::ScrollDir::None}, {"Up", UITextContainer::ScrollDir::Up},
    {"Down", UITextContainer::ScrollDir::Down}, {"Left", UITextContainer::ScrollDir::Left},
    {"Right", UITextContainer::ScrollDir::Right},
};
}  // namespace

Engine::RichTextLabel* UITextContainer::label() const { return gameObject()->GetComponent<Engine::RichTextLabel>(); }

void UITextContainer::Init(UIGridLayout* layout, const nlohmann::json& obj) {
    // Defaults are restored before the base Init so that values parsed within it win and nothing
    // carries over from an earlier use.
    if (auto* l = label()) {
        l->fontSize = 24;
        l->fontSizeMin = 24;
        l->fontSizeMax = 24;
        l->enableWordWrapping = false;
        l->alignment = A::Center;
        l->fontStyle = Engine::FontStyles::Normal;
    }
    DropTextBinding();
    m_isScrolling = false;
    m_scrollVertically = false;
    m_scrollSpeed = 50;
    m_scrollGap = 20;
    m_scrollDir = ScrollDir::None;
    m_scrollPolarity = 1;
    m_scrollPosition = 0;
    UIContainer::Init(layout, obj);
    DoUpdate();
}

void UITextContainer::Parse(UIGridLayout* layout, const nlohmann::json& obj) {
    using Engine::JsonRead;
    UIContainer::Parse(layout, obj);
    Engine::RichTextLabel* l = label();
    if (!l) return;
    if (auto v = JsonRead::Number(obj, "FontSize")) l->fontSize = *v;
    if (auto v = JsonRead::Number(obj, "FontSizeMin")) l->fontSizeMin = *v;
    if (auto v = JsonRead::Number(obj, "FontSizeMax")) l->fontSizeMax = *v;
    if (auto v = JsonRead::Bool(obj, "TextOverflow")) l->enableWordWrapping = *v;
    if (auto v = JsonRead::Text(obj, "TextAlignment")) {
        A a = l->alignment;
        if (Engine::EnumParse::TryParse(*v, kAlignments, a))
            l->alignment = a;
        else
            Engine::Debug::LogError("Unknown TextAlignment: " + *v);
    }
    if (auto v = JsonRead::Text(obj, "FontStyle")) {
        std::size_t from = 0;
        while (true) {
            const std::size_t plus = v->find('+', from);
            const std::string name = v->substr(from, plus == std::string::npos ? std::string::npos : plus - from);
            // Styles are ORed onto the label's present style, so "A+B" sets both; this relies on
            // Init having reset it to Normal. An unknown name is logged and the others still
            // apply.
            if (auto style = Engine::FontStyleFromName(name))
                l->fontStyle |= *style;
            else
                Engine::Debug::LogError("Unknown FontStyle: " + name);
            if (plus == std::string::npos) break;
            from = plus + 1;
        }
    }
    // The sign is dropped, so a speed of -30 acts as 30; direction comes from "Scroll" alone. A
    // speed of 0 turns scrolling off.
    if (auto v = JsonRead::Number(obj, "ScrollGap")) m_scrollGap = std::fabs(*v);
    if (auto v = JsonRead::Number(obj, "ScrollSpeed")) m_scrollSpeed = std::fabs(*v);
    if (auto v = JsonRead::Text(obj, "Scroll")) {
        ScrollDir d = m_scrollDir;
        if (Engine::EnumParse::TryParse(*v, kScrolls, d))
            m_scrollDir = d;
        else
            Engine::Debug::LogError("Unknown Scroll Direction: " + *v);
    }
    // Saved before any text is set, because text() may switch the label to Left for scrolling and
    // UpdateForScroller later restores this value.
    m_savedAlignment = l->alignment;
    // Text comes after the font and scroll settings, since text() measures with them at once.
    // "LocalisedText" is read last and so replaces "Text" when both are given.
    if (auto v = JsonRead::Text(obj, "Text")) text(*v);
    if (auto v = JsonRead::Text(obj, "LocalisedText")) {
        auto id = LocalizedStringsFromName(*v);
        if (id) {
            text(LocalString::Get(*id).value_or(std::string()));
        } else {
            Engine::Debug::LogError("Unknown localisation string: " + *v);
            text("Bad ID: " + *v);
        }
    }
    l->color = vars.m_uiColor;
}

void UITextContainer::SetPivotAndAnchors(const Engine::Vector2& v) {
    if (auto* rt = gameObject()->GetComponent<Engine::RectTransform>()) {
        rt->SetPivot(v);
        rt->SetAnchorMin(v);
        rt->SetAnchorMax(v);
    }
}

void UITextContainer::text(const std::string& value) {
    Engine::RichTextLabel* l = label();
    // Setting the same text again does nothing, so a running scroll is not thrown back to its
    // start.
    if (!l || l->text == value) return;
    l->text = value;
    // The gap is part of the stored width: text 300 wide with a gap of 20 is kept as 320. The
    // height is stored without it.
    m_preferredSize = Engine::Vector2(l->preferredWidth() + m_scrollGap, l->preferredHeight());
    m_scrollPosition = 0;
    UpdateForScroller();
}

void UITextContainer::UpdateForScroller() {
    Engine::RichTextLabel* l = label();
    // With no direction or no speed, the label's alignment, pivot and anchors are left alone.
    if (!l || m_scrollSpeed <= 0 || m_scrollDir == ScrollDir::None) return;
    bool scroll = false;
    if (vars.m_region) {
        if (m_scrollDir == ScrollDir::Up || m_scrollDir == ScrollDir::Down) {
            m_scrollVertically = true;
            m_scrollPolarity = m_scrollDir == ScrollDir::Up ? 1.0f : -1.0f;
            // Fit is judged against the region's size at this moment, not again each frame.
            scroll = m_preferredSize.y > vars.m_region->height;
        } else {
            m_scrollVertically = false;
            m_scrollPolarity = m_scrollDir == ScrollDir::Right ? 1.0f : -1.0f;
            // The width includes the gap, so text 290 wide with a gap of 20 counts as 310 and
            // scrolls in a region of 300.
            scroll = m_preferredSize.x > vars.m_region->width;
            if (scroll) l->alignment = A::Left;
        }
    }
    m_isScrolling = scroll;
    if (scroll) {
        // The pivot moves to the left edge, from which DoUpdate measures its offset. This and the
        // alignment are set before Clone so that the copy receives them.
        SetPivotAndAnchors(Engine::Vector2(0, 0.5f));
        UITextContainer* copy = m_secondary.get();
        // The copy is fetched once and kept; when scrolling stops it is only deactivated, and
        // Close gives it back to the pool.
        if (!copy && UIElementPool::exists()) {
            copy = dynamic_cast<UITextContainer*>(UIElementPool::instance()->Text(transform()));
            if (copy) copy->Type = UIType::Text;
            m_secondary = Engine::Ref<UITextContainer>(copy);
        }
        if (copy) {
            Clone(*copy);
            copy->gameObject()->SetActive(true);
        }
    } else {
        l->alignment = m_savedAlignment;
        SetPivotAndAnchors(Engine::Vector2(0.5f, 0.5f));
        if (UITextContainer* copy = m_secondary.get()) copy->gameObject()->SetActive(false);
    }
}

void UITextContainer::Clone(UITextContainer& other) const {
    Engine::RichTextLabel* from = label();
    Engine::RichTextLabel* to = other.label();
    if (!from || !to) return;
    to->fontSize = from->fontSize;
    to->fontSizeMin = from->fontSizeMin;
    to->fontSizeMax = from->fontSizeMax;
    to->enableWordWrapping = from->enableWordWrapping;
    to->alignment = from->alignment;
    to->fontStyle = from->fontStyle;
    // Written straight to the label, not through text(), so the copy never starts scrolling or
    // fetches a copy of its own.
    to->text = from->text;
    to->color = from->color;
    if (auto* rt = gameObject()->GetComponent<Engine::RectTransform>()) other.SetPivotAndAnchors(rt->pivot());
}

// The base DoUpdate is not called: its steps are run from here because the scroll offset has to be
// worked into the position before Place.
void UITextContainer::DoUpdate() {
    Engine::RichTextLabel* l = label();
    if (l) l->color = vars.m_uiColor;
    RunFocusTimers();
    if (vars.m_region && l) {
        Engine::Vector3 p = GetPosition();
        Engine::Vector2 size = GetSize();
        const auto& m = vars.m_margin;
        // Margins are added to the label's preferred size, entries 2 and 3 to the height, 0 and 1
        // to the width. The calls have an effect only where the region names an auto-size row or
        // column.
        vars.m_region->SetAutoHeight(l->preferredHeight() + m[2] + m[3]);
        vars.m_region->SetAutoWidth(l->preferredWidth() + m[0] + m[1]);
        if (m_isScrolling) {
            m_scrollPosition += static_cast<float>(Engine::Time::deltaTime()) * m_scrollSpeed;
            UITextContainer* copy = m_secondary.get();
            if (m_scrollVertically) {
                // One length is subtracted instead of resetting to 0, which keeps the overshoot
                // and avoids a jump.
                if (m_scrollPosition > m_preferredSize.y) m_scrollPosition -= m_preferredSize.y;
                p.y = p.y + size.y / 2 + m_scrollPosition * m_scrollPolarity;
                size.y = m_preferredSize.y;
                if (copy) copy->Place(Engine::Vector3(0, m_preferredSize.y, 0), Engine::Vector2(size.x, m_preferredSize.y));
            } else {
                if (m_scrollPosition > m_preferredSize.x) m_scrollPosition -= m_preferredSize.x;
                // For Left, with p.x 0, size.x 300 and a scroll position of 50, the label starts
                // at 0 - 150 - 50 = -200. With a stored width of 320 the copy is offset by 320,
                // and a scroll position of 325 wraps to 5.
                p.x = p.x - size.x / 2 + m_scrollPosition * m_scrollPolarity;
                size.x = m_preferredSize.x;
                if (copy) copy->Place(Engine::Vector3(m_preferredSize.x, 0, 0), Engine::Vector2(m_preferredSize.x, size.y));
            }
        }
        Place(p, size);
    }
    RunTimeoutAndVisibility();
}

void UITextContainer::DropTextBinding() {
    if (m_zString) m_zString->PropertyChanged.Remove(MakeHandler(this, &UITextContainer::OnTextChanged));
    m_zString = nullptr;
}

void UITextContainer::Close() {
    UIContainer::Close();
    if (UITextContainer* copy = m_secondary.get()) {
        // The copy is stripped of position, variables and text before it returns to the pool, so
        // its next user finds none of them.
        copy->transform()->SetLocalPosition(Engine::Vector3(0, 0, 0));
        copy->ResetVars();
        if (auto* cl = copy->label()) cl->text.clear();
        copy->ReturnToPool();
    }
    m_secondary = nullptr;
    m_isScrolling = false;
    DropTextBinding();
    // The label must end up empty: text() skips equal text, so a leftover string would stop the
    // next use from measuring it.
    if (auto* l = label()) l->text.clear();
    SetPivotAndAnchors(Engine::Vector2(0.5f, 0.5f));
}

bool UITextContainer::BindText(zString* value) {
    // A rebind drops the earlier value's handler: a pooled text must not
    // follow a value of the UI it served before.
    DropTextBinding();
    // The value must not be null. Its present text is shown at once, as the event covers later
    // changes only; a value without text shows as empty.
    m_zString = value;
    value->PropertyChanged.Add(MakeHandler(this, &UITextContainer::OnTextChanged));
    text(value->value().value_or(std::string()));
    return true;
}

void UITextContainer::OnTextChanged(const void*, const PropertyChangedEvent::Args&) {
    if (!m_zString) return;
    const std::string v = m_zString->value().value_or(std::string());
    text(v);
    // The copy's label is written directly because text() on this element returns early or may
    // leave an existing copy untouched.
    if (UITextContainer* copy = m_secondary.get())
        if (auto* cl = copy->label()) cl->text = v;
}

bool UITextContainer::Bind(const std::string& value) {
    // A bound string is changed at its source, and the label follows through OnTextChanged.
    if (m_zString)
        m_zString->value(value);
    else
        text(value);
    return true;
}

std::string UITextContainer::GetText() {
    // The bound value takes precedence over what the label holds.
    if (m_zString) return m_zString->value().value_or(std::string());
    auto* l = label();
    return l ? l->text : std::string();
}

}  // namespace Zorvik
