#pragma once
// What a rich-text label does with text that does not fit its box
// (the engine's numbers, as scene data stores them):
//   Overflow    everything is shown, past the box
//   Ellipsis    lines that do not fit vertically are dropped; the last shown
//               line, and any line wider than the box, ends in an ellipsis
//               ("…", or "..." when the font lacks it) where it fits the width
//   Masking, ScrollRect   everything is laid out; the box clips what is drawn
//   Truncate    lines that do not fit vertically are dropped, and lines
//               wider than the box lose the characters past its edge
//   Page, Linked          laid out as Truncate (the first page; no linked label)
// A line fits vertically when its bottom lies inside the box; the first line
// is always shown.

namespace Engine {

enum class TextOverflowModes { Overflow = 0, Ellipsis = 1, Masking = 2, Truncate = 3, ScrollRect = 4, Page = 5, Linked = 6 };

}  // namespace Engine
