#pragma once
// Names a hostile peer might choose: each would fill the view, hide text,
// draw a picture or restyle what follows if a rich-text label took its tags.
// ShowsAsTyped checks that a label shows such a name as typed, every
// character in the label's own size and colour, with no picture.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/RichTextBase.h"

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

inline ::testing::AssertionResult ShowsAsTyped(const Engine::RichTextBase* label, const std::string& typed) {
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
        if (c.style != label->fontStyle) return ::testing::AssertionFailure() << "a character of another style in \"" << shown << "\"";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace ZorvikTest
