/*
 * Copies the look of a label setting by setting, with one overload for each of the two label
 * classes. The lists are written out by hand, so a setting missing from them keeps the target's
 * own value.
 */
#include "foundation/TextExt.h"

#include "platform/ui/RichTextBase.h"
#include "platform/ui/Text.h"

namespace Zorvik {

void TextExt::CopyParams(Engine::RichTextBase& to, const Engine::RichTextBase& from) {
    // Copying a label onto itself returns before any assignment.
    if (&to == &from) return;
    to.text = from.text;
    to.color = from.color;
    to.fontSharedMaterial = from.fontSharedMaterial;
    to.font = from.font;
    to.fontSize = from.fontSize;
    // The size limits are copied along with the switch, so an auto-sized target works within the
    // same bounds.
    to.enableAutoSizing = from.enableAutoSizing;
    to.fontSizeMin = from.fontSizeMin;
    to.fontSizeMax = from.fontSizeMax;
    to.enableWordWrapping = from.enableWordWrapping;
    to.alignment = from.alignment;
    to.fontStyle = from.fontStyle;
    to.overflowMode = from.overflowMode;
    to.margin = from.margin;
    to.richText = from.richText;
    to.characterSpacing = from.characterSpacing;
    to.wordSpacing = from.wordSpacing;
    to.lineSpacing = from.lineSpacing;
    to.paragraphSpacing = from.paragraphSpacing;
}

// This class has its own set of settings: best-fit sizes instead of auto-sizing, separate
// horizontal and vertical overflow, and line spacing only.
void TextExt::CopyParams(Engine::Text& to, const Engine::Text& from) {
    if (&to == &from) return;
    to.text = from.text;
    to.color = from.color;
    to.material = from.material;
    to.font = from.font;
    to.fontSize = from.fontSize;
    to.fontStyle = from.fontStyle;
    to.lineSpacing = from.lineSpacing;
    to.supportRichText = from.supportRichText;
    to.alignment = from.alignment;
    to.alignByGeometry = from.alignByGeometry;
    to.horizontalOverflow = from.horizontalOverflow;
    to.verticalOverflow = from.verticalOverflow;
    to.resizeTextForBestFit = from.resizeTextForBestFit;
    to.resizeTextMinSize = from.resizeTextMinSize;
    to.resizeTextMaxSize = from.resizeTextMaxSize;
}

}  // namespace Zorvik
