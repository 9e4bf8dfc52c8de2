/*
 * Resolves a region's ruler names against its layout's columns and rows, then computes the
 * rectangle those rulers span. SetFromJSON looks the names up, so the layout's rulers must exist
 * before it runs. DoUpdate reads the rulers' current positions and sizes, while SetAutoWidth and
 * SetAutoHeight pass content needs back to them. Rulers are shared with the layout and compared by
 * pointer once found.
 */
#include "ui/json/UIRegion.h"

#include "platform/engine/Debug.h"
#include "platform/engine/JsonRead.h"
#include "ui/json/UIDescriptionError.h"
#include "ui/json/UIGridLayout.h"

namespace Zorvik {

namespace {
int IndexOf(const UIRegion::Axis& axis, const GridRuler* r) {
    for (std::size_t i = 0; i < axis.size(); ++i)
        if (axis[i].get() == r) return static_cast<int>(i);
    return -1;
}
}  // namespace

UIRegion::UIRegion(UIGridLayout* layout, std::string name) : m_name(std::move(name)), m_gridLayout(layout) {}

UIRegion::UIRegion(UIGridLayout* layout, const nlohmann::json& obj) : m_gridLayout(layout) {
    auto name = Engine::JsonRead::Text(obj, "Name");
    if (!name) throw UIDescriptionError("Region without Name");
    m_name = std::move(*name);
    SetFromJSON(obj);
}

// The first ruler of that name wins. A miss gives null, which makes DoUpdate collapse the region
// to zero size if it was a span end.
UIRegion::Ruler UIRegion::Find(const Axis& axis, const std::string& name) {
    for (const auto& r : axis)
        if (r->m_name == name) return r;
    Engine::Debug::LogWarning("Missing layout: " + name);
    return nullptr;
}

void UIRegion::ReadSpan(const nlohmann::json& obj, const char* key, const Axis& axis, Ruler& start, Ruler& end) {
    auto text = Engine::JsonRead::Text(obj, key);
    if (!text) return;
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = text->find(',', from);
        // Names are taken exactly as written between commas, so a space after a comma becomes part
        // of the name.
        parts.push_back(text->substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    // A wrong count is logged but not fatal: one name sets only the start, and of three the first
    // two are used.
    if (parts.size() != 2) Engine::Debug::LogError("Span requires two elements (start,end): " + *text);
    start = Find(axis, parts[0]);
    if (parts.size() >= 2) end = Find(axis, parts[1]);
}

void UIRegion::SetFromJSON(const nlohmann::json& obj) {
    // The auto rulers are cleared on each call, whereas a span whose key is absent keeps its
    // earlier ends.
    m_columnAuto.reset();
    m_rowAuto.reset();
    const Axis& columns = m_gridLayout->m_columns;
    const Axis& rows = m_gridLayout->m_rows;
    ReadSpan(obj, "ColumnSpan", columns, m_columnStart, m_columnEnd);
    ReadSpan(obj, "RowSpan", rows, m_rowStart, m_rowEnd);
    if (auto name = Engine::JsonRead::Text(obj, "AutosizeColumn")) m_columnAuto = Find(columns, *name);
    if (auto name = Engine::JsonRead::Text(obj, "AutosizeRow")) m_rowAuto = Find(rows, *name);
}

void UIRegion::DoUpdate() {
    if (!m_columnStart || !m_columnEnd || !m_rowStart || !m_rowEnd) {
        m_position = Engine::Vector3(0, 0, 0);
        xStart = yStart = width = height = 0;
        return;
    }
    xStart = m_columnStart->m_startPos;
    yStart = m_rowStart->m_startPos;
    // A start at 10 and an end ruler at 60 with size 40 give 40 + (60 - 10) = 90. In a layout 200
    // wide the centre is then 10 + 45 - 100 = -45.
    width = m_columnEnd->m_size + (m_columnEnd->m_startPos - xStart);
    height = m_rowEnd->m_size + (m_rowEnd->m_startPos - yStart);
    m_position = Engine::Vector3(xStart + width / 2 - m_gridLayout->calculatedWidth() / 2,
                                 m_gridLayout->calculatedHeight() / 2 - yStart - height / 2, 0);
}

bool UIRegion::SetAutoLayout(const Axis& axis, const Ruler& start, const Ruler& end, const Ruler& autoRuler,
                             float value) {
    if (!start || !end || !autoRuler) return false;
    const int i0 = IndexOf(axis, start.get());
    const int i1 = IndexOf(axis, end.get());
    const int ia = IndexOf(axis, autoRuler.get());
    if (i0 < 0 || i1 < 0) return false;
    // The auto ruler takes what the others leave: with sizes 50 and 20 beside it, a value of 120
    // requests 120 - 70 = 50. Its own present size is not counted.
    float sum = 0;
    for (int i = i0; i <= i1; ++i)
        if (i != ia) sum += axis[static_cast<std::size_t>(i)]->m_size;
    if (value <= sum) return false;
    autoRuler->SetRequiredSize(value - sum);
    return true;
}

bool UIRegion::SetAutoWidth(float w) {
    return SetAutoLayout(m_gridLayout->m_columns, m_columnStart, m_columnEnd, m_columnAuto, w);
}

bool UIRegion::SetAutoHeight(float h) { return SetAutoLayout(m_gridLayout->m_rows, m_rowStart, m_rowEnd, m_rowAuto, h); }

// Must run while the ruler is still in the axis, since its index picks the neighbour: the previous
// ruler, or the next one for the first. With A, B, C, both A and C give way to B; a sole ruler
// leaves null.
void UIRegion::Remove(const Axis& axis, const Ruler& ruler) {
    const int a = IndexOf(axis, ruler.get());
    if (a < 0) return;
    int n = a == 0 ? 1 : a - 1;
    const int last = static_cast<int>(axis.size()) - 1;
    if (n > last) n = last;
    Ruler neighbour = n != a ? axis[static_cast<std::size_t>(n)] : nullptr;
    for (Ruler* end : {&m_columnStart, &m_columnEnd, &m_rowStart, &m_rowEnd})
        if (*end == ruler) *end = neighbour;
}

}  // namespace Zorvik
