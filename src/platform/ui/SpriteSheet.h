#pragma once
// The sprite sheets that rich-text picture tags name: a sheet is an image
// resource laid out as a grid of square cells, its sprite k being the cell at
// column k mod columns and row k div columns. The module that ships a sheet
// describes it once (a sheet is a constant of the shipped resources, the same
// in every runtime); a label resolves a tag's index to its cell, and its
// read-back names the sheet and cell.
//
//   SpriteSheet::Describe({"emojione.sprites2048", 65, 43, 1832});
//   SpriteSheet::Cell("emojione.sprites2048", 336)  // column 35, row 7

#include <optional>
#include <string_view>

namespace Engine {

struct SpriteSheetGrid {
    std::string_view name;  // the tag's sheet name, also the image resource's
    int cellPixels = 0;
    int columns = 0;
    int count = 0;  // sprites 0 to count - 1 have a cell
};

struct SpriteSheetCell {
    int column = 0;
    int row = 0;
    int x = 0;  // top-left pixel
    int y = 0;
};

class SpriteSheet {
public:
    // Caps the described sheets; a repeated name keeps its first description.
    static constexpr int kMaxSheets = 8;

    // False when the grid is not sound or the table is full.
    static bool Describe(const SpriteSheetGrid& grid);
    static const SpriteSheetGrid* Find(std::string_view name);
    // Sprite `index` of the sheet; none for an unknown sheet or an index past its count.
    static std::optional<SpriteSheetCell> Cell(std::string_view name, int index);
};

}  // namespace Engine
