#pragma once
// Copies one text label's look to another (a ticker's moving copy of its
// label, a scrolling copy of a text element): text, colour, material, font
// and layout settings. Not copied: the rectangle, the enabled flag and
// whether rays stop at it, which belong to the target's own place.

namespace Engine {
class RichTextBase;
class Text;
}  // namespace Engine

namespace Zorvik {

class TextExt {
public:
    static void CopyParams(Engine::RichTextBase& to, const Engine::RichTextBase& from);
    static void CopyParams(Engine::Text& to, const Engine::Text& from);
};

}  // namespace Zorvik
