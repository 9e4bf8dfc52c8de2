#pragma once
// Names a hostile peer might choose: each would fill the view, hide text,
// draw a picture or restyle what follows if a rich-text label took its tags.
// ShowsAsTyped checks that a label shows such a name as typed, every
// character in the label's own size and colour, with no picture.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/RichTextBase.h"
#include "platform/ui/Text.h"

namespace ZorvikTest {

inline const std::vector<std::string>& HostileNames() {
    static const std::vector<std::string> names = {
        "<size=400>Huge",
        "<color=#00000000>Hidden",
        "<alpha=#00>Ghost",
        "<sprite=3>",
        "<sprite name=\"x\"><br><br>Eve",
        "<b><i><u>Unclosed",
        "</noparse><size=+200>Out",
        "<noparse>",
        "a<",
        "<<size=1>>",
    };
    return names;
}

// Every character of the label at its size, colour and style, no picture.
template <class Label>
::testing::AssertionResult ShowsAsTypedIn(const Label* label, const std::string& typed, Engine::FontStyles style) {
    if (!label) return ::testing::AssertionFailure() << "no label";
    const std::string shown = label->ReadBackText();
    if (shown.find(typed) == std::string::npos)
        return ::testing::AssertionFailure() << "shows \"" << shown << "\", not \"" << typed << "\"";
    const Engine::TextInfo& info = label->textInfo();
    if (info.spriteCount != 0) return ::testing::AssertionFailure() << info.spriteCount << " picture(s) in \"" << shown << "\"";
    for (const Engine::TextCharacterInfo& c : info.characterInfo) {
        if (c.pointSize != info.fontSize)
            return ::testing::AssertionFailure() << "a character at size " << c.pointSize << ", the label's is " << info.fontSize;
        if (!(c.color == label->color))
            return ::testing::AssertionFailure() << "a character of another colour in \"" << shown << "\"";
        if (c.style != style) return ::testing::AssertionFailure() << "a character of another style in \"" << shown << "\"";
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult ShowsAsTyped(const Engine::RichTextBase* label, const std::string& typed) {
    return label ? ShowsAsTypedIn(label, typed, label->fontStyle) : ::testing::AssertionFailure() << "no label";
}

// The plain text component.
inline ::testing::AssertionResult ShowsAsTyped(const Engine::Text* label, const std::string& typed) {
    if (!label) return ::testing::AssertionFailure() << "no label";
    const Engine::FontStyle s = label->fontStyle;
    const Engine::FontStyles style = s == Engine::FontStyle::Bold     ? Engine::FontStyles::Bold
                                     : s == Engine::FontStyle::Italic ? Engine::FontStyles::Italic
                                     : s == Engine::FontStyle::BoldAndItalic
                                         ? Engine::FontStyles::Bold | Engine::FontStyles::Italic
                                         : Engine::FontStyles::Normal;
    return ShowsAsTypedIn(label, typed, style);
}

}  // namespace ZorvikTest
