#pragma once
// One layout of a JSON-declared UI: a grid of named rulers, regions spanning
// them, style presets and the elements placed in the regions. A component on
// a pooled object that also carries a canvas (its sort order), a canvas
// group and a UIAnimator.
//
// The sizing pass (UpdateForSize) sizes the columns against the width and
// the rows against the height, recomputes the regions and runs every
// element's update, where elements place themselves and register content
// needs for the next pass. A pass never re-enters itself (a description
// cannot make a layout size itself through its own elements).

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "ui/json/GridRuler.h"
#include "ui/json/UIObservable.h"
#include "ui/json/UIRegion.h"
#include "ui/json/iUIGridLayout.h"

namespace Engine {
class Canvas;
class CanvasGroup;
}  // namespace Engine

namespace Zorvik {

class UIAnimator;
class UIBase;
class UIContainer;
class UILayoutContainer;

class UIGridLayout : public BaseComponent, public iUIGridLayout {
public:
    // Caps how deep collection cells may nest inside cells, so that a
    // description whose templates name each other cannot build without end.
    static constexpr int kMaxCellDepth = 4;

    UIGridLayout();
    ~UIGridLayout() override;

    // iUIGridLayout
    const std::any& myObject() const override { return m_myObject; }
    void myObject(std::any value) override { m_myObject = std::move(value); }
    bool Set(const std::string& id, const std::string& text) override;
    std::string GetText(const std::string& id) override;
    bool Set(const std::string& id, std::shared_ptr<Engine::Sprite> image) override;
    bool Set(const std::string& id, const Engine::Color& colour) override;
    bool Set(const std::string& id, bool active) override;
    using iUIGridLayout::Set;
    virtual void InitForEditor() {}

    // Builds from a layout description (UIDescriptionError for a missing
    // required key or a style named twice).
    void Init(UIBase* owner, const nlohmann::json& obj);
    // A bare layout.
    void Init(UIBase* owner, const std::string& name, bool active);
    void UpdateForSize(float width, float height);
    static float SetAxisSize(std::vector<std::shared_ptr<GridRuler>>& rulers, float size, float margin);
    // Closes every element and returns the layout to the pool.
    void Close();

    void AddVerticalMarker(std::shared_ptr<GridRuler> ruler) { AddMarker(m_columns, std::move(ruler)); }
    void AddHorizontalMarker(std::shared_ptr<GridRuler> ruler) { AddMarker(m_rows, std::move(ruler)); }
    std::shared_ptr<GridRuler> GetVerticalMarker(const std::string& name) const { return GetMarker(m_columns, name); }
    std::shared_ptr<GridRuler> GetHorizontalMarker(const std::string& name) const { return GetMarker(m_rows, name); }
    UIRegion* FindRegion(const std::string& name) const;
    const nlohmann::json* FindStyle(const std::string& name) const;
    UIContainer* FindUIElement(const std::string& name) const;
    // Registers under the element's object name; false when it is taken.
    bool AddUIElement(UIContainer* element);
    bool Bind(const std::string& name, UIObservable value);
    void AddInteractions(std::map<std::string, Engine::Ref<UIContainer>>& speech,
                         std::map<std::string, Engine::Ref<UIContainer>>& buttons) const;

    int sortOrder() const;
    void sortOrder(int value);
    bool selected() const noexcept { return m_selected; }
    void selected(bool value);
    float calculatedWidth() const;
    float calculatedHeight() const;

    Engine::CanvasGroup* canvasGroup() const;
    UIAnimator* animator() const;
    // The elements in registration order.
    const std::vector<std::pair<std::string, Engine::Ref<UIContainer>>>& elements() const noexcept { return m_UIElements; }

    std::string m_name;
    UIBase* m_uiGrid = nullptr;
    Engine::Ref<UILayoutContainer> m_container;
    std::optional<nlohmann::json> m_json;
    float m_width = 100, m_height = 100;
    float m_actualWidth = 0, m_actualHeight = 0;
    float m_horizontalMargin = 0, m_verticalMargin = 0;
    std::vector<std::shared_ptr<GridRuler>> m_columns, m_rows;
    std::vector<std::unique_ptr<UIRegion>> m_regions;
    std::vector<std::pair<std::string, Engine::Ref<UIContainer>>> m_UIElements;
    std::map<std::string, nlohmann::json> m_styles;
    bool m_selected = false;
    std::any m_myObject;
    // How many collection cells this layout is nested in (0: a declared layout).
    int m_cellDepth = 0;

private:
    static void AddMarker(std::vector<std::shared_ptr<GridRuler>>& axis, std::shared_ptr<GridRuler> ruler);
    static std::shared_ptr<GridRuler> GetMarker(const std::vector<std::shared_ptr<GridRuler>>& axis,
                                                const std::string& name);
    Engine::Canvas* canvas() const;
    void Reset();

    bool m_inPass = false;
};

}  // namespace Zorvik
