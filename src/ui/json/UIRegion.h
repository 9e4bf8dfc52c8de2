#pragma once
// A named rectangle of a layout's grid: the span of rulers from a start to an
// end column and row. Recomputed from the rulers every sizing pass; its
// centre is relative to the layout's centre (y up). A region may name a
// column and a row that grow to fit what is placed in it.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/math/Vector3.h"
#include "ui/json/GridRuler.h"

namespace Zorvik {

class UIGridLayout;

class UIRegion {
public:
    using Ruler = std::shared_ptr<GridRuler>;
    using Axis = std::vector<Ruler>;

    UIRegion(UIGridLayout* layout, std::string name);
    // Takes "Name" (missing: UIDescriptionError) and SetFromJSON.
    UIRegion(UIGridLayout* layout, const nlohmann::json& obj);

    void SetFromJSON(const nlohmann::json& obj);
    void DoUpdate();
    // Registers a content need on the auto-size column (row); false when the
    // region names none or the span's rulers already hold it.
    bool SetAutoWidth(float width);
    bool SetAutoHeight(float height);
    static bool SetAutoLayout(const Axis& axis, const Ruler& start, const Ruler& end, const Ruler& autoRuler,
                              float value);
    // Re-points span ends that are `ruler` at its neighbour in `axis`.
    void Remove(const Axis& axis, const Ruler& ruler);

    std::string m_name;
    UIGridLayout* m_gridLayout = nullptr;
    Engine::Vector3 m_position;
    Ruler m_columnStart, m_columnEnd, m_rowStart, m_rowEnd;
    Ruler m_columnAuto, m_rowAuto;
    float xStart = 0, yStart = 0, width = 0, height = 0;

private:
    void ReadSpan(const nlohmann::json& obj, const char* key, const Axis& axis, Ruler& start, Ruler& end);
    static Ruler Find(const Axis& axis, const std::string& name);
};

}  // namespace Zorvik
