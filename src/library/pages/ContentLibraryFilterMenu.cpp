/*
 * Keeps one filter selected among five bubbles and reports a change through a callback. Enable
 * puts the bubbles into their unselected, clickable state; Select and Disable both start from it
 * and then apply their own differences. Awake records the panel's height and the grid's position,
 * and Update derives the current layout from these two values and the menu's present height. Open,
 * Close and Toggle drive the pane animator and then turn the arrow to match.
 */
#include "library/pages/ContentLibraryFilterMenu.h"

#include <array>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/BubbleType.h"
#include "ui/panes/UIPaneAnimator.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ContentLibraryFilterMenu, "Zorvik.ContentLibraryFilterMenu");

namespace Zorvik {

namespace {

// The colour of an expand button that no longer opens the menu.
const Engine::Color kGrey{196.0f / 255.0f, 196.0f / 255.0f, 196.0f / 255.0f, 1.0f};

// Awake, Enable and Disable walk this list. A further bubble needs an entry here, a case in
// BubbleOf and a case in Init.
constexpr std::array<ContentLibraryFilterMenu::FilterMenu, 5> kBubbleFilters{
    ContentLibraryFilterMenu::FilterAll, ContentLibraryFilterMenu::Filter2d, ContentLibraryFilterMenu::Filter3d,
    ContentLibraryFilterMenu::FilterStereo, ContentLibraryFilterMenu::FilterPanorama};

void Colour(BubbleNode2* bubble, const Engine::Color& background, const Engine::Color& icon) {
    if (!bubble) return;
    bubble->SetIconBG(background);
    if (bubble->icon) bubble->icon->color = icon;
}

}  // namespace

void ContentLibraryFilterMenu::RegisterFields(Engine::ComponentFields<ContentLibraryFilterMenu>& f) {
    f.Add("m_allFiles", &ContentLibraryFilterMenu::m_allFiles);
    f.Add("m_2dFiles", &ContentLibraryFilterMenu::m_2dFiles);
    f.Add("m_3dFiles", &ContentLibraryFilterMenu::m_3dFiles);
    f.Add("m_stereoFiles", &ContentLibraryFilterMenu::m_stereoFiles);
    f.Add("m_panoramaFiles", &ContentLibraryFilterMenu::m_panoramaFiles);
    f.Add("m_background", &ContentLibraryFilterMenu::m_background);
    f.Add("m_backgroundSelected", &ContentLibraryFilterMenu::m_backgroundSelected);
    f.Add("m_icon", &ContentLibraryFilterMenu::m_icon);
    f.Add("m_iconSelected", &ContentLibraryFilterMenu::m_iconSelected);
    f.Add("m_buttonSpriteTransform", &ContentLibraryFilterMenu::m_buttonSpriteTransform);
    f.Add("m_contentPanelTransform", &ContentLibraryFilterMenu::m_contentPanelTransform);
    f.Add("m_gridParentTransform", &ContentLibraryFilterMenu::m_gridParentTransform);
    f.Add("m_button", &ContentLibraryFilterMenu::m_button);
}

// FilterDate and FilterAlphabetical have the values 1 and 2, so they give the 2D and 3D bubbles; a
// second case label for either would not compile. A filter without a bubble gives null, which the
// callers test for.
BubbleNode2* ContentLibraryFilterMenu::BubbleOf(FilterMenu filter) const {
    switch (filter) {
        case FilterAll: return m_allFiles.get();
        case Filter2d: return m_2dFiles.get();
        case Filter3d: return m_3dFiles.get();
        case FilterStereo: return m_stereoFiles.get();
        case FilterPanorama: return m_panoramaFiles.get();
        default: return nullptr;
    }
}

void ContentLibraryFilterMenu::Awake() {
    m_panelAnim = GetComponent<UIPaneAnimator>();
    for (const FilterMenu filter : kBubbleFilters) {
        if (BubbleNode2* bubble = BubbleOf(filter)) bubble->InitIsolateAtCurrent(BubbleType::Select);
    }
    // Update adds to these starting values rather than to the last frame's result, so the offsets
    // do not pile up.
    if (m_contentPanelTransform) m_contentPanelHeight = m_contentPanelTransform->rect().height;
    if (m_gridParentTransform) m_gridPosition = m_gridParentTransform->transform()->localPosition().y;
}

void ContentLibraryFilterMenu::Start() { Select(FilterAll); }

void ContentLibraryFilterMenu::Update() {
    const float height = GetHeight();
    if (m_contentPanelTransform) {
        // With a starting height of 500, a menu 120 high and a y scale of 0.5, the panel becomes
        // 560 high and the grid sits 60 below its starting y. The panel's position is read before
        // the resize and written back after it.
        const Engine::Vector3 position = m_contentPanelTransform->transform()->localPosition();
        m_contentPanelTransform->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Vertical,
                                                           height + m_contentPanelHeight);
        m_contentPanelTransform->transform()->SetLocalPosition(position);
    }
    if (m_gridParentTransform) {
        Engine::Vector3 position = m_gridParentTransform->transform()->localPosition();
        position.y = m_gridPosition - height;
        m_gridParentTransform->transform()->SetLocalPosition(position);
    }
}

float ContentLibraryFilterMenu::GetHeight() const {
    const auto* rect = GetComponent<Engine::RectTransform>();
    if (!rect) return 0;
    return rect->rect().height * rect->transform()->localScale().y;
}

// Selecting here does not call the callback, so the caller has to list the files itself.
void ContentLibraryFilterMenu::Init(std::function<void()> onClick, FilterMenu initial) {
    m_onClick = std::move(onClick);
    if (!m_onClick) {
        Disable();
        return;
    }
    switch (initial) {
        case FilterAll:
        case Filter2d:
        case Filter3d:
        case FilterStereo:
        case FilterPanorama: Select(initial); break;
        case FilterNone: Disable(); break;
        default: break;  // a selection the screen set (video, demo videos...) stays as it is
    }
}

void ContentLibraryFilterMenu::Enable() {
    for (const FilterMenu filter : kBubbleFilters) {
        BubbleNode2* bubble = BubbleOf(filter);
        if (!bubble) continue;
        Colour(bubble, m_background, m_icon);
        // Select comes first because the page reads m_selected when it is called back.
        bubble->SetAction([this, filter](BubbleNode2*) {
            Select(filter);
            if (m_onClick) m_onClick();
        });
    }
    m_selected = FilterAll;
}

void ContentLibraryFilterMenu::Disable() {
    // Enable restores the plain colours, but also sets actions and FilterAll; both are undone
    // below.
    Enable();
    for (const FilterMenu filter : kBubbleFilters) {
        if (BubbleNode2* bubble = BubbleOf(filter)) bubble->SetAction(nullptr);
    }
    m_selected = FilterNone;
}

void ContentLibraryFilterMenu::Select(FilterMenu filter) {
    // Clears the mark of the previous bubble. A filter without a bubble, such as FilterVideo,
    // leaves all five unmarked and clickable.
    Enable();
    m_selected = filter;
    if (BubbleNode2* bubble = BubbleOf(filter)) {
        Colour(bubble, m_backgroundSelected, m_iconSelected);
        bubble->SetAction(nullptr);  // the selected filter is not selected again
    }
}

void ContentLibraryFilterMenu::Open() {
    if (m_panelAnim) m_panelAnim->Open();
    SetArrow();
}

void ContentLibraryFilterMenu::Close() {
    if (m_panelAnim) m_panelAnim->Close();
    SetArrow();
}

void ContentLibraryFilterMenu::Toggle() {
    if (IsOpen()) {
        Close();
    } else {
        Open();
    }
}

// Without an animator Toggle therefore takes the Close branch each time, and the arrow stays in
// the open position.
bool ContentLibraryFilterMenu::IsOpen() const { return !m_panelAnim || m_panelAnim->isOpen(); }

void ContentLibraryFilterMenu::SetArrow() {
    if (!m_buttonSpriteTransform) return;
    Engine::Vector3 scale = m_buttonSpriteTransform->transform()->localScale();
    scale.y = IsOpen() ? -1.0f : 1.0f;
    m_buttonSpriteTransform->transform()->SetLocalScale(scale);
}

void ContentLibraryFilterMenu::SetFilterExpandButton(BubbleNode2* button) {
    // The old button is released before the new one is set up, so passing the same button again
    // leaves it white and working.
    if (m_button) {
        m_button->SetAction(nullptr);
        if (m_button->icon) m_button->icon->color = kGrey;
    }
    m_button = button;
    if (button) {
        if (button->icon) button->icon->color = Engine::Color::white;
        button->SetAction([this](BubbleNode2*) { Toggle(); });
    } else {
        Close();
    }
}

}  // namespace Zorvik
