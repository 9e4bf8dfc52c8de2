#pragma once
// A text element: the rich-text label of its template. Text that does not
// fit its region may scroll (up, down, left or right) with a copy of itself
// following one text length (plus a gap) behind. The label's preferred size
// is registered as a content need on the region every frame.

#include <cstdint>

#include "platform/math/Vector2.h"
#include "platform/ui/TextAlignmentOptions.h"
#include "ui/json/UIContainer.h"

namespace Engine {
class RichTextLabel;
}

namespace Zorvik {

class UITextContainer : public UIContainer {
public:
    enum class ScrollDir : std::int32_t { None = 0, Up = 1, Down = 2, Left = 3, Right = 4 };

    void Close() override;
    void Init(UIGridLayout* layout, const nlohmann::json& obj) override;
    void Parse(UIGridLayout* layout, const nlohmann::json& obj) override;
    bool BindText(zString* text) override;
    void DoUpdate() override;
    using UIContainer::Bind;
    bool Bind(const std::string& text) override;
    std::string GetText() override;

    // Sets the label's text and decides on scrolling.
    void text(const std::string& value);
    void UpdateForScroller();
    // Copies the label's settings, text, colour, pivot and anchors to other.
    void Clone(UITextContainer& other) const;

    Engine::RichTextLabel* label() const;

    zString* m_zString = nullptr;
    float m_scrollSpeed = 50;
    float m_scrollPosition = 0;
    float m_scrollPolarity = 1;
    bool m_isScrolling = false;
    bool m_scrollVertically = false;
    float m_scrollGap = 20;
    ScrollDir m_scrollDir = ScrollDir::None;
    Engine::TextAlignmentOptions m_savedAlignment = Engine::TextAlignmentOptions::Center;
    Engine::Ref<UITextContainer> m_secondary;
    Engine::Vector2 m_preferredSize;

private:
    void OnTextChanged(const void* sender, const PropertyChangedEvent::Args& args);
    void DropTextBinding();
    void SetPivotAndAnchors(const Engine::Vector2& v);
};

}  // namespace Zorvik
