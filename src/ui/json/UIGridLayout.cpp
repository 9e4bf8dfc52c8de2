/*
 * Builds a layout from its JSON description and divides its area among columns, rows and regions.
 * Init creates rulers, regions, styles and elements in that order, since later ones look up
 * earlier ones. UpdateForSize then sizes the rulers, lets the regions follow and updates the
 * elements from them. Outside code reaches elements by name through Bind, Set and GetText. Focus
 * shows in the canvas sorting order, and Close tears everything down and returns the layout to
 * UIElementPool.
 */
#include "ui/json/UIGridLayout.h"

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/JsonRead.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "ui/json/UIAnimator.h"
#include "ui/json/UIBase.h"
#include "ui/json/UIContainer.h"
#include "ui/json/UIDescriptionError.h"
#include "ui/json/UIElementPool.h"
#include "ui/json/UILayoutContainer.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::UIGridLayout, "Zorvik.UIGridLayout");

namespace Zorvik {

namespace {
// Added to a canvas order to lift the focused layout: order 3 becomes 67 and passes an unfocused
// 5. Plain orders should stay below 64, because one that contains this bit would lose it when the
// focus ends.
constexpr int kFocusBit = 64;
}

UIGridLayout::UIGridLayout() = default;
UIGridLayout::~UIGridLayout() = default;

Engine::Canvas* UIGridLayout::canvas() const { return gameObject()->GetComponent<Engine::Canvas>(); }
Engine::CanvasGroup* UIGridLayout::canvasGroup() const { return gameObject()->GetComponent<Engine::CanvasGroup>(); }
UIAnimator* UIGridLayout::animator() const { return gameObject()->GetComponent<UIAnimator>(); }

// Leaves rulers, regions, styles and elements alone; Close is what empties those.
void UIGridLayout::Reset() {
    m_horizontalMargin = m_verticalMargin = 0;
    m_width = m_height = 100;
    if (auto* c = canvas()) c->overrideSorting = false;
}

// Sets up a layout without a description: no rulers, regions or elements are created here, and the
// caller decides whether it starts active.
void UIGridLayout::Init(UIBase* owner, const std::string& name, bool active) {
    m_uiGrid = owner;
    m_name = name;
    gameObject()->SetName(name);
    if (auto* c = canvas()) c->overrideSorting = false;
    transform()->SetLocalScale(Engine::Vector3(1, 1, 1));
    InitForEditor();
    gameObject()->SetActive(active);
}

// Without a "Name" nothing else of the entry is read, and the layout stays empty but is still
// activated.
void UIGridLayout::Init(UIBase* owner, const nlohmann::json& obj) {
    using Engine::JsonRead;
    m_uiGrid = owner;
    Reset();
    if (auto name = JsonRead::Text(obj, "Name")) {
        m_json = obj;
        m_name = *name;
        gameObject()->SetName(*name);
        if (auto v = JsonRead::Number(obj, "HorizontalMargin")) m_horizontalMargin = *v;
        if (auto v = JsonRead::Number(obj, "VerticalMargin")) m_verticalMargin = *v;
        if (auto v = JsonRead::Number(obj, "Width")) m_width = *v;
        if (auto v = JsonRead::Number(obj, "Height")) m_height = *v;
        if (const auto* a = JsonRead::Array(obj, "Columns"))
            for (const auto& e : *a) m_columns.push_back(std::make_shared<GridRuler>(e));
        if (const auto* a = JsonRead::Array(obj, "Rows"))
            for (const auto& e : *a) m_rows.push_back(std::make_shared<GridRuler>(e));
        // Regions receive this layout when its rulers are already in place, and they must exist
        // before the elements, which find them by name.
        if (const auto* a = JsonRead::Array(obj, "Regions"))
            for (const auto& e : *a) m_regions.push_back(std::make_unique<UIRegion>(this, e));
        if (const auto* a = JsonRead::Array(obj, "Style"))
            for (const auto& e : *a) {
                auto styleName = JsonRead::Text(e, "Name");
                // Elements refer to a style by name, so one without a name could not be used.
                if (!styleName) continue;
                // Leaves Init by exception, before an element has been created.
                if (m_styles.count(*styleName)) throw UIDescriptionError("Duplicate style name: " + *styleName);
                m_styles.emplace(*styleName, e);
            }
        if (const auto* a = JsonRead::Array(obj, "UIElement"))
            for (const auto& e : *a) {
                UIContainer* element = UIContainer::Create(this, e);
                // Null is normal here, for instance for an entry of type "Empty".
                if (!element) continue;
                if (!AddUIElement(element)) {
                    Engine::Debug::Log("Duplicate element name: " + element->gameObject()->name());
                    // The first element keeps the name, and the later one goes back to the pool
                    // instead of staying on screen unregistered.
                    element->Close();
                }
            }
    }
    transform()->SetLocalScale(Engine::Vector3(1, 1, 1));
    InitForEditor();
    gameObject()->SetActive(true);
}

// Works in two passes, because shares of the free space are known only after the fixed sizes and
// margins are taken off. Size 1000 and margin 10 with 200 pixels, 30 percent and 100 percent of
// free space: 480 is left, the sizes are 200, 300 and 480, the starts 0, 210 and 520, and the
// result is 1000.
float UIGridLayout::SetAxisSize(std::vector<std::shared_ptr<GridRuler>>& rulers, float size, float margin) {
    using T = GridRuler::SizeType;
    float free = size;
    for (std::size_t k = 0; k < rulers.size(); ++k) {
        GridRuler& r = *rulers[k];
        r.m_index = static_cast<std::int32_t>(k);
        // Margins lie between rulers, so the first one takes none.
        if (k > 0) free -= margin;
        switch (r.m_type) {
            case T::Pixel:
                r.m_size = r.m_sizeParam;
                free -= r.m_size;
                break;
            case T::Percentage:
                // The percentage is of the full size, margins included, and the ruler's minimum
                // can raise it.
                r.m_size = std::max(r.m_sizeParam * size * 0.01f, r.minSizePixels());
                free -= r.m_size;
                break;
            case T::Auto:
                // Takes its content: the largest need registered on it.
                r.m_size = r.m_minRequiredSize;
                free -= r.m_size;
                break;
            // Free-space rulers wait for the second pass.
            default:
                break;
        }
    }
    // Fixed rulers may need more than there is. Free-space rulers then shrink to their minimum,
    // and the returned extent can exceed the given size.
    free = std::max(free, 0.0f);
    float pos = 0;
    for (auto& ruler : rulers) {
        GridRuler& r = *ruler;
        r.m_startPos = pos;
        // Shares are taken from the same total, not from what the previous ruler left: two of 50
        // percent get 240 each out of 480.
        if (r.m_type == T::PercentFreeSpace) r.m_size = std::max(free * r.m_sizeParam * 0.01f, r.minSizePixels());
        pos += r.m_size + margin;
    }
    // Takes off the margin that the loop added after the last ruler.
    return pos - margin;
}

// A call made while a pass is running returns at once and its size is ignored, which stops
// elements that trigger a resize from recursing. The order is fixed: regions read the rulers and
// elements read the regions.
void UIGridLayout::UpdateForSize(float width, float height) {
    if (m_inPass) return;
    m_inPass = true;
    // A handler that throws out of an element's update ends this pass only.
    struct PassGuard {
        bool& flag;
        ~PassGuard() { flag = false; }
    } guard{m_inPass};
    m_width = width;
    m_height = height;
    m_actualWidth = SetAxisSize(m_columns, width, m_horizontalMargin);
    m_actualHeight = SetAxisSize(m_rows, height, m_verticalMargin);
    for (auto& region : m_regions) region->DoUpdate();
    // By index: an element's update may register nothing new, but a
    // handler it calls may close this layout.
    for (std::size_t i = 0; i < m_UIElements.size(); ++i)
        if (UIContainer* e = m_UIElements[i].second.get()) e->DoUpdate();
}

// Elements are closed before the regions are cleared, because they hold raw pointers to them until
// their own Close resets vars. The return to the pool comes last, when nothing of the old
// description is left for the next user.
void UIGridLayout::Close() {
    gameObject()->SetActive(false);
    // The list is emptied before the first element closes. A sizing pass still looping over it
    // sees size zero and stops, and a nested Close finds no element to close twice.
    auto elements = std::move(m_UIElements);
    m_UIElements.clear();
    for (auto& [name, element] : elements)
        if (element) element->Close();
    m_styles.clear();
    m_regions.clear();
    m_rows.clear();
    m_columns.clear();
    m_json.reset();
    m_selected = false;
    m_myObject.reset();
    m_container = nullptr;
    m_uiGrid = nullptr;
    m_cellDepth = 0;
    m_inPass = false;
    if (UIElementPool::exists()) UIElementPool::instance()->Return(this);
}

// A ruler of the same name is replaced, but the new one goes to the end, and list order is layout
// order in SetAxisSize: A, B, C with a new A becomes B, C, A.
void UIGridLayout::AddMarker(std::vector<std::shared_ptr<GridRuler>>& axis, std::shared_ptr<GridRuler> ruler) {
    auto it = std::find_if(axis.begin(), axis.end(), [&](const auto& r) { return r->m_name == ruler->m_name; });
    if (it != axis.end()) axis.erase(it);
    axis.push_back(std::move(ruler));
}

std::shared_ptr<GridRuler> UIGridLayout::GetMarker(const std::vector<std::shared_ptr<GridRuler>>& axis,
                                                   const std::string& name) {
    for (const auto& r : axis)
        if (r->m_name == name) return r;
    return nullptr;
}

// The pointer belongs to the layout and is good until Close clears the regions. If a name occurs
// twice, the first region is found.
UIRegion* UIGridLayout::FindRegion(const std::string& name) const {
    for (const auto& r : m_regions)
        if (r->m_name == name) return r.get();
    return nullptr;
}

const nlohmann::json* UIGridLayout::FindStyle(const std::string& name) const {
    auto it = m_styles.find(name);
    return it == m_styles.end() ? nullptr : &it->second;
}

// Null stands for an unknown name as well as for an element that has since been destroyed.
UIContainer* UIGridLayout::FindUIElement(const std::string& name) const {
    for (const auto& [n, e] : m_UIElements)
        if (n == name) return e.get();
    return nullptr;
}

// The object's name is stored as the key at this moment, so renaming the object later does not
// change how it is found.
bool UIGridLayout::AddUIElement(UIContainer* element) {
    const std::string& name = element->gameObject()->name();
    for (const auto& entry : m_UIElements)
        if (entry.first == name) return false;
    m_UIElements.emplace_back(name, Engine::Ref<UIContainer>(element));
    return true;
}

// Passes on the element's own answer, so false can also mean that its kind refused the value.
bool UIGridLayout::Bind(const std::string& name, UIObservable value) {
    UIContainer* e = FindUIElement(name);
    if (!e) {
        Engine::Debug::LogError("UIElement not found: " + name);
        return false;
    }
    return e->Bind(value);
}

// True means the element was found, not that it took the value: text sent to a kind that shows
// none is logged by the element and still gives true here. The other Set overloads follow the same
// rule.
bool UIGridLayout::Set(const std::string& id, const std::string& text) {
    UIContainer* e = FindUIElement(id);
    if (!e) return false;
    e->Bind(text);
    return true;
}

std::string UIGridLayout::GetText(const std::string& id) {
    UIContainer* e = FindUIElement(id);
    return e ? e->GetText() : std::string();
}

bool UIGridLayout::Set(const std::string& id, std::shared_ptr<Engine::Sprite> image) {
    UIContainer* e = FindUIElement(id);
    if (!e) return false;
    e->Bind(std::move(image));
    return true;
}

bool UIGridLayout::Set(const std::string& id, const Engine::Color& colour) {
    UIContainer* e = FindUIElement(id);
    if (!e) return false;
    e->Bind(colour);
    return true;
}

bool UIGridLayout::Set(const std::string& id, bool active) {
    UIContainer* e = FindUIElement(id);
    if (!e) return false;
    e->Bind(active);
    return true;
}

// Adds to the caller's maps without overwriting, so when a phrase or button ID occurs twice, the
// entry added first stays.
void UIGridLayout::AddInteractions(std::map<std::string, Engine::Ref<UIContainer>>& speech,
                                   std::map<std::string, Engine::Ref<UIContainer>>& buttons) const {
    for (const auto& [name, ref] : m_UIElements) {
        UIContainer* e = ref.get();
        if (!e) continue;
        if (!e->vars.m_speech.empty()) speech.emplace(e->vars.m_speech, ref);
        if (!e->vars.m_buttonID.empty()) buttons.emplace(e->vars.m_buttonID, ref);
    }
}

// The focus bit is masked out, so an order of 67 reads as 3.
int UIGridLayout::sortOrder() const {
    const auto* c = canvas();
    return c ? (c->sortingOrder & ~kFocusBit) : 0;
}

// A layout that is neither selected nor the main grid of its UIBase gives up its own sorting, and
// the value is dropped. Otherwise the canvas takes the value, or one more when selected, so 5
// becomes 6.
void UIGridLayout::sortOrder(int value) {
    auto* c = canvas();
    if (!c) return;
    const bool isMain = m_uiGrid && m_uiGrid->m_myGrid.get() == this;
    if (!m_selected && !isMain) {
        c->overrideSorting = false;
        return;
    }
    c->overrideSorting = true;
    c->sortingOrder = m_selected ? value + 1 : value;
}

// Changes just the focus bit, so the order underneath survives: 3 becomes 67 and then 3 again.
// m_selected is recorded even without a canvas.
void UIGridLayout::selected(bool value) {
    m_selected = value;
    auto* c = canvas();
    if (!c) return;
    c->overrideSorting = true;
    c->sortingOrder = value ? (c->sortingOrder | kFocusBit) : (c->sortingOrder & ~kFocusBit);
}

// Uses the extent of the last sizing pass, which can differ from the requested width, times the
// object's own scale: 1000 at scale 0.5 gives 500. Scales of parents are not included.
float UIGridLayout::calculatedWidth() const { return m_actualWidth * transform()->localScale().x; }
float UIGridLayout::calculatedHeight() const { return m_actualHeight * transform()->localScale().y; }

}  // namespace Zorvik
