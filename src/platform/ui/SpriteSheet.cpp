/*
 * Keeps one process-wide, mutex-guarded table of sprite grids, filled by Describe and read by Find
 * and Cell.
 */
#include "platform/ui/SpriteSheet.h"

#include <array>
#include <mutex>

namespace Engine {

namespace {

struct Sheets {
    std::mutex lock;
    std::array<SpriteSheetGrid, SpriteSheet::kMaxSheets> grids{};
    int size = 0;
};

Sheets& All() {
    static Sheets sheets;
    return sheets;
}

}  // namespace

bool SpriteSheet::Describe(const SpriteSheetGrid& grid) {
    if (grid.name.empty() || grid.cellPixels <= 0 || grid.columns <= 0 || grid.count < 0) return false;
    Sheets& s = All();
    std::lock_guard<std::mutex> hold(s.lock);
    for (int i = 0; i < s.size; ++i)
        if (s.grids[static_cast<std::size_t>(i)].name == grid.name) return true;
    if (s.size == kMaxSheets) return false;
    // Copies the name's view, not its characters, so the text behind it must outlive the table.
    s.grids[static_cast<std::size_t>(s.size++)] = grid;
    return true;
}

const SpriteSheetGrid* SpriteSheet::Find(std::string_view name) {
    Sheets& s = All();
    std::lock_guard<std::mutex> hold(s.lock);
    for (int i = 0; i < s.size; ++i)
        if (s.grids[static_cast<std::size_t>(i)].name == name) return &s.grids[static_cast<std::size_t>(i)];
    return nullptr;
}

std::optional<SpriteSheetCell> SpriteSheet::Cell(std::string_view name, int index) {
    const SpriteSheetGrid* grid = Find(name);
    if (!grid || index < 0 || index >= grid->count) return std::nullopt;
    SpriteSheetCell cell;
    // Describe admits only positive column counts. Index 7 with 3 columns of 10 pixels gives
    // column 1, row 2, pixel (10, 20).
    cell.column = index % grid->columns;
    cell.row = index / grid->columns;
    cell.x = cell.column * grid->cellPixels;
    cell.y = cell.row * grid->cellPixels;
    return cell;
}

}  // namespace Engine
