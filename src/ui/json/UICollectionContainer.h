#pragma once
// An element that repeats a template layout once per user object: a grid of
// cells (NumXCells across, NumYCells down, plus spare cells in the scroll
// modes), each built on demand from the UI's template layout, filled by the
// creator's callback and refilled in place when the observed list changes.
//
// Cells stack down a column by their heights; a new column starts after
// NumYCells cells, moved right by the widest cell of the column before
// ("scrollY" fills rows across instead, moved down by the tallest cell).

#include <cstdint>
#include <string>
#include <vector>

#include "ui/json/UICollectionSource.h"
#include "ui/json/UIContainer.h"

namespace Zorvik {

class UICollectionContainer : public UIContainer {
public:
    enum class ScrollDirection : std::int32_t { none = 0, scrollX = 1, scrollY = 2, scrollBoth = 3 };

    // Caps the cells one description can ask for (each is a pooled layout
    // with its own elements).
    static constexpr std::int32_t kMaxCellsPerAxis = 64;
    static constexpr std::int32_t kMaxCells = 256;

    void Init(UIGridLayout* layout, const nlohmann::json& obj) override;
    void Parse(UIGridLayout* layout, const nlohmann::json& obj) override;
    void DoUpdate() override;
    void Close() override;
    bool BindCollectionCallback(UICollectionSource source) override;
    bool SetCollectionCallback(UICollectionSource source) override;

    void BindCallback(UICollectionSource source);
    void SetCallback(UICollectionSource source);
    std::int32_t NumCells() const;
    std::int32_t CellIndex(std::int32_t k) const;
    UIGridLayout* GetLayoutForIndex(std::int32_t i);
    void FillCell(std::int32_t k);
    void SetPositions();

    std::string m_templateName;
    std::vector<Engine::Ref<UIGridLayout>> m_cells;
    UICollectionSource m_source;
    std::int32_t m_cellsX = 1, m_cellsY = 1;
    std::int32_t m_firstVisible = 0;
    float m_scrollX = 0, m_scrollY = 0;
    ScrollDirection m_scrollDirection = ScrollDirection::none;
    UIGridLayout* m_parent = nullptr;

private:
    void ListChanged(const void* sender, const PropertyChangedEvent::Args& args);
    void Observe(PropertyChangedEvent* notifier);
    void FillRange(std::int32_t from, std::int32_t to);
    std::int32_t Count() const { return m_source.count ? m_source.count() : 0; }
};

}  // namespace Zorvik
