/*
 * Pins down how RichTextLabel measures, wraps, sizes, aligns and cuts text, with expected numbers
 * derived by hand from font advances. The tests write the label's public fields and then read
 * preferred sizes, textInfo or ReadBackText. They call no rebuild in between, so a read has to
 * reflect the latest fields. ReadBackText is the check on parsing: it returns the characters
 * shown, with pictures as bracketed groups. The last tests cover layout groups, JSON templates,
 * copies and the names of the enumerations.
 */
#include "platform/ui/RichTextLabel.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FontDescription.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/LayoutUtility.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiComponents.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::Color;
using Engine::FontStyles;
using Engine::GameObject;
using Engine::RectTransform;
using Engine::RichTextLabel;
using Engine::TextAlignmentOptions;
using Engine::TextOverflowModes;
using Engine::Vector2;
using Engine::Vector4;

constexpr float kTol = 1e-3f;

// A label of the given size centred on a world canvas: its rectangle spans
// (-w/2, -h/2) .. (w/2, h/2).
RichTextLabel* MakeLabel(Vector2 size) {
    GameObject* canvas = GameObject::Create("Canvas");
    // A world-space canvas keeps the rectangle given on the next line instead of taking the
    // screen's.
    canvas->AddComponent<Engine::Canvas>()->renderMode = Engine::RenderMode::WorldSpace;
    canvas->AddComponent<RectTransform>()->SetSizeDelta({1000, 1000});
    GameObject* go = GameObject::Create("Label");
    go->transform()->SetParent(canvas->transform(), false);
    // The default anchors meet in the parent's centre, so the size delta is the label's whole
    // size.
    go->AddComponent<RectTransform>()->SetSizeDelta(size);
    return go->AddComponent<RichTextLabel>();
}

// Widths and heights worked out by hand from resources/Fonts/Default.json
// (advances at size 100: H 60, e 50, l 25, o 50, O 60 (bold 66), space 25,
// m 80, a 50, b 50, x 50, y 50; line height 120; missing 60; picture 100).
struct PreferredCase {
    const char* what;
    const char* text;
    float size;
    FontStyles style;
    // In the order left, top, right, bottom: {10, 5, 20, 15} adds 30 to the width and 20 to the
    // height.
    Vector4 margin;
    float characterSpacing;
    float lineSpacing;
    float width, height;
};

// Advances scale by size / 100: "Hello" is 210 * 0.2 = 42 wide and one line is 120 * 0.2 = 24
// high. A line is as high as its largest size, so a size tag of 200 gives 240. Small caps use the
// capital's advance at 0.8. The string with the missing character is split before its b because b
// is a hex digit and would otherwise become part of the escape.
const PreferredCase kPreferred[] = {
    {"plain word", "Hello", 20, FontStyles::Normal, {}, 0, 0, (60 + 50 + 25 + 25 + 50) * 0.2f, 24},
    {"bold table", "OO", 20, FontStyles::Bold, {}, 0, 0, (66 + 66) * 0.2f, 24},
    {"italic table equals normal", "OO", 20, FontStyles::Italic, {}, 0, 0, (60 + 60) * 0.2f, 24},
    {"widest of two lines", "a\nbbm", 10, FontStyles::Normal, {}, 0, 0, (50 + 50 + 80) * 0.1f, 24},
    {"bold tag on part", "Ho <b>OO</b>", 100, FontStyles::Normal, {}, 0, 0, 60 + 50 + 25 + 66 + 66, 120},
    {"size tag raises the line", "<size=200>a</size>a", 100, FontStyles::Normal, {}, 0, 0, 100 + 50, 240},
    {"margins add", "Hello", 20, FontStyles::Normal, {10, 5, 20, 15}, 0, 0, 42 + 30, 24 + 20},
    {"character spacing after each", "ab", 100, FontStyles::Normal, {}, 2, 0, 50 + 2 + 50 + 2, 120},
    {"trailing space left out", "x y ", 100, FontStyles::Normal, {}, 0, 0, 50 + 25 + 50, 120},
    {"picture tag", "a<sprite=3>", 50, FontStyles::Normal, {}, 0, 0, 25 + 50, 60},
    {"missing character", "a\xE4\xB8\xAD" "b", 100, FontStyles::Normal, {}, 0, 0, 50 + 60 + 50, 120},
    {"upper case style", "ab", 100, FontStyles::UpperCase, {}, 0, 0, 60 + 60, 120},
    {"small caps", "Ab", 100, FontStyles::SmallCaps, {}, 0, 0, 60 + 60 * 0.8f, 120},
    {"line spacing between lines", "a\nb", 100, FontStyles::Normal, {}, 0, 10, 50, 120 + 10 + 120},
    {"empty text is one empty line", "", 20, FontStyles::Normal, {}, 0, 0, 0, 24},
    {"a trailing line feed opens a line", "a\n", 100, FontStyles::Normal, {}, 0, 0, 50, 240},
};

TEST(RichTextLabel, PreferredSizesMatchTheFontDescription) {
    ZorvikTest::RuntimeHarness h;
    for (const auto& c : kPreferred) {
        // A fresh label for each row keeps other rows' fields out. The box is far wider than the
        // widest expected text, 267, so wrapping adds no height.
        RichTextLabel* label = MakeLabel({1000, 1000});
        label->text = c.text;
        label->fontSize = c.size;
        label->fontStyle = c.style;
        label->margin = c.margin;
        label->characterSpacing = c.characterSpacing;
        label->lineSpacing = c.lineSpacing;
        EXPECT_NEAR(label->preferredWidth(), c.width, kTol) << c.what;
        EXPECT_NEAR(label->preferredHeight(), c.height, kTol) << c.what;
        // The call without arguments must agree with the two properties.
        const Vector2 both = label->GetPreferredValues();
        EXPECT_NEAR(both.x, c.width, kTol) << c.what;
        EXPECT_NEAR(both.y, c.height, kTol) << c.what;
    }
}

// At size 20: a 10, b 10, c 10, space 5. "aaa bbb ccc" is 100 wide.
TEST(RichTextLabel, WrapsAtTheLastSpaceThatFitsAndBreaksLongWords) {
    ZorvikTest::RuntimeHarness h;
    RichTextLabel* label = MakeLabel({70, 500});
    label->text = "aaa bbb ccc";
    label->fontSize = 20;
    // This reference serves the text set above. After a change of text or box the checks ask
    // textInfo() again.
    const auto& info = label->textInfo();
    // "aaa bbb" takes 30 + 5 + 30 = 65 of the 70; with " ccc" it would take 100, so the break
    // falls at the second space.
    ASSERT_EQ(info.lineCount, 2);
    EXPECT_NEAR(info.lineInfo[0].width, 65, kTol) << "aaa bbb, the space at the break left out";
    EXPECT_NEAR(info.lineInfo[1].width, 30, kTol);
    EXPECT_NEAR(label->preferredWidth(), 100, kTol) << "preferred width is unwrapped";
    EXPECT_NEAR(label->preferredHeight(), 48, kTol) << "preferred height wraps at the box width";
    // One word is 30 wide and two need 65, so a width of 40 holds one word a line: 3 * 24 = 72. A
    // bound of 0 means none, not an empty box.
    EXPECT_NEAR(label->GetPreferredValues(40, 0).y, 72, kTol) << "three lines at width 40";
    EXPECT_NEAR(label->GetPreferredValues(0, 0).y, 24, kTol) << "unbounded width: one line";
    EXPECT_FALSE(label->isTextOverflowing());

    label->text = "aaaaaaaaaa";  // 100 wide, no space to break at
    label->rectTransform()->SetSizeDelta({35, 500});
    // Without a space the word is cut between characters: three of 10 fit in 35, a fourth does
    // not.
    EXPECT_EQ(label->textInfo().lineCount, 4) << "3 + 3 + 3 + 1 characters";
    EXPECT_NEAR(label->textInfo().lineInfo[0].width, 30, kTol);

    label->text = "aaa <nobr>bbb ccc</nobr>";
    label->rectTransform()->SetSizeDelta({70, 500});
    // Without the nobr run the first line would be "aaa bbb". With it "bbb ccc" moves down whole,
    // 65 wide.
    ASSERT_EQ(label->textInfo().lineCount, 2) << "breaks before the run, not inside it";
    EXPECT_NEAR(label->textInfo().lineInfo[1].width, 65, kTol);

    label->enableWordWrapping = false;
    label->text = "aaa bbb ccc";
    EXPECT_EQ(label->textInfo().lineCount, 1);
    EXPECT_TRUE(label->isTextOverflowing()) << "100 wide in a box 70 wide";
}

// The size found is the largest one between the bounds at which the text fits the box in both
// directions. For "Hello" in a box 24 high that is 24 / 1.2 = 20, though the width of 100 would
// allow 47. If not even the minimum fits, the minimum is used and the text sticks out. Bounds
// given as 30 and 10 act as 10 and 30.
struct AutoSizeCase {
    const char* what;
    Vector2 box;
    bool wrap;
    float min, max, expected;
};

// "Hello" is 2.1 * s wide and 1.2 * s high at size s.
const AutoSizeCase kAutoSizes[] = {
    {"height bounds it", {100, 24}, false, 10, 40, 20},
    {"width bounds it", {84, 1000}, false, 10, 72, 40},
    {"fits at the maximum", {1000, 1000}, false, 10, 30, 30},
    {"nothing fits: the minimum", {10, 10}, false, 18, 72, 18},
    {"bounds given the wrong way round", {1000, 1000}, false, 30, 10, 30},
};

TEST(RichTextLabel, AutoSizePicksTheLargestFittingSizeWithinBounds) {
    ZorvikTest::RuntimeHarness h;
    for (const auto& c : kAutoSizes) {
        RichTextLabel* label = MakeLabel(c.box);
        label->text = "Hello";
        label->enableAutoSizing = true;
        label->enableWordWrapping = c.wrap;
        label->fontSizeMin = c.min;
        label->fontSizeMax = c.max;
        // Wider than kTol, so the size found may miss the exact quotient by about a hundredth.
        EXPECT_NEAR(label->currentFontSize(), c.expected, 0.011f) << c.what;
        EXPECT_NEAR(label->textInfo().fontSize, c.expected, 0.011f) << c.what;
    }
    // Wrapping lets a larger size fit: "aa aa" (a 0.5 s, space 0.25 s) in 60 x 130.
    RichTextLabel* label = MakeLabel({60, 130});
    // On one line this is 2.25 s wide, which would stop at 60 / 2.25 = 26.67. Broken at the space
    // it can grow until the height stops it at 130 / 2.4.
    label->text = "aa aa";
    label->enableAutoSizing = true;
    label->fontSizeMin = 10;
    label->fontSizeMax = 100;
    // Two lines: 1.0 s wide <= 60 and 2.4 s high <= 130, so s = 54.16.
    EXPECT_NEAR(label->currentFontSize(), 54.16f, 0.011f);
    EXPECT_EQ(label->textInfo().lineCount, 2);
    // The maximum of 100 counts here, not the 54.16 in use; otherwise the preferred size would
    // depend on the box it is meant to help choose.
    EXPECT_NEAR(label->preferredWidth(), 2.25f * 100, kTol) << "preferred sizes measure at the maximum";
}

// Positions are in the label's space, with y up. The line is 50 wide, so its left edge is -100,
// -25 or 100 - 50 = 50. Top puts the line box against 50, so the baseline is 50 - 47.5 = 2.5. In
// the middle the box runs from 30 to -30, giving -17.5; at the bottom its top is at -50 + 60 = 10,
// giving -37.5. Baseline puts the baseline itself on the centre, and Capline centres the capitals:
// -33 / 2 = -16.5.
struct AlignCase {
    TextAlignmentOptions alignment;
    float lineX;     // left edge of the line
    float baseline;  // the line's baseline
};

// "ab" at size 50 in a box 200 x 100 centred on the origin: 50 wide; line
// box 60, ascender 47.5, descender -12.5, capitals 33.
const AlignCase kAligns[] = {
    {TextAlignmentOptions::TopLeft, -100, 50 - 47.5f},
    {TextAlignmentOptions::Top, -25, 2.5f},
    {TextAlignmentOptions::TopRight, 50, 2.5f},
    {TextAlignmentOptions::TopGeoAligned, -25, 2.5f},
    {TextAlignmentOptions::Left, -100, 30 - 47.5f},
    {TextAlignmentOptions::Center, -25, -17.5f},
    {TextAlignmentOptions::CenterGeoAligned, -25, -17.5f},
    {TextAlignmentOptions::BottomRight, 50, -50 + 60 - 47.5f},
    {TextAlignmentOptions::BaselineLeft, -100, 0},
    {TextAlignmentOptions::Baseline, -25, 0},
    {TextAlignmentOptions::MidlineLeft, -100, -(47.5f - 12.5f) / 2},
    {TextAlignmentOptions::CaplineRight, 50, -16.5f},
    {TextAlignmentOptions::Converted, -100, 2.5f},
};

TEST(RichTextLabel, AlignmentsPlaceTheLineByTheirRules) {
    ZorvikTest::RuntimeHarness h;
    RichTextLabel* label = MakeLabel({200, 100});
    label->text = "ab";
    label->fontSize = 50;
    for (const auto& c : kAligns) {
        // The alignment is the one field that changes between rounds, so it alone must be enough
        // to move the line.
        label->alignment = c.alignment;
        const auto& info = label->textInfo();
        ASSERT_EQ(info.lineCount, 1);
        const std::string name(Engine::TextAlignmentName(c.alignment));
        EXPECT_NEAR(info.lineInfo[0].x, c.lineX, kTol) << name;
        // The characters carry positions of their own, and these must agree with their line's.
        EXPECT_NEAR(info.characterInfo[0].xAdvanceStart, c.lineX, kTol) << name;
        EXPECT_NEAR(info.lineInfo[0].baseline, c.baseline, kTol) << name;
        EXPECT_NEAR(info.characterInfo[1].baseLine, c.baseline, kTol) << name;
    }
    // Margins shrink the box: left 20, right 40 leaves (-80 .. 60); centred: -35.
    label->alignment = TextAlignmentOptions::Top;
    label->margin = {20, 10, 40, 0};
    EXPECT_NEAR(label->textInfo().lineInfo[0].x, -35, kTol);
    // The top margin of 10 lowers the upper edge from 50 to 40, and the baseline goes down with
    // it.
    EXPECT_NEAR(label->textInfo().lineInfo[0].baseline, 40 - 47.5f, kTol);
}

TEST(RichTextLabel, JustifiedAndFlushSpreadLinesOverTheWidth) {
    ZorvikTest::RuntimeHarness h;
    // Size 20: "aa bb cc dd" wraps in 70 as "aa bb cc" (20 + 5 + 20 + 5 + 20 = 70) ... use 60.
    RichTextLabel* label = MakeLabel({60, 500});
    label->text = "aa bb cc dd";
    label->fontSize = 20;
    label->alignment = TextAlignmentOptions::TopJustified;
    const auto& info = label->textInfo();
    ASSERT_EQ(info.lineCount, 2);  // "aa bb" 45 wide, "cc dd" 45 wide
    // Counted from the line's first character: a, a, space, b, b.
    const auto& first = info.characterInfo[info.lineInfo[0].firstCharacterIndex + 4];  // second b
    // The line is 45 wide in a box from -30 to 30, so 15 of spare width must be spread inside it
    // for its last character to end at 30.
    EXPECT_NEAR(first.xAdvanceStart + first.advance, 30, kTol) << "the wrapped line reaches the right edge";
    const auto& last = info.characterInfo[info.lineInfo[1].lastCharacterIndex];
    EXPECT_NEAR(last.xAdvanceStart + last.advance, -30 + 45, kTol) << "the paragraph's last line stays left";

    label->alignment = TextAlignmentOptions::TopFlush;
    const auto& flush = label->textInfo();
    const auto& end = flush.characterInfo[flush.lineInfo[1].lastCharacterIndex];
    // The same line ended at 15 when justified; flush makes no exception for the end of a
    // paragraph.
    EXPECT_NEAR(end.xAdvanceStart + end.advance, 30, kTol) << "flush spreads the last line too";

    label->text = "<align=right>aa</align>";
    label->alignment = TextAlignmentOptions::TopLeft;
    // The label itself is set to the left, which would give -30. The text is 20 wide and the right
    // edge lies at 30.
    EXPECT_NEAR(label->textInfo().lineInfo[0].x, 30 - 20, kTol) << "an align tag wins for its line";
}

TEST(RichTextLabel, TagsSetColourSizeAndInlinePictures) {
    ZorvikTest::RuntimeHarness h;
    RichTextLabel* label = MakeLabel({1000, 200});
    label->fontSize = 40;
    label->color = Color(1, 1, 1, 0.5f);
    // The five letters r, g, x, y and z are what remains once the tags are taken out. The short
    // hash form opens a colour just as the long one does, and the same closing tag ends it.
    label->text = "<color=#ff0000>r</color>g<#00ff00>x</color><color=blue>y</color><alpha=#80>z";
    const auto& info = label->textInfo();
    ASSERT_EQ(info.characterCount, 5);
    EXPECT_EQ(info.characterInfo[0].color, Color(1, 0, 0, 0.5f)) << "tag colour, label alpha";
    EXPECT_EQ(info.characterInfo[1].color, Color(1, 1, 1, 0.5f)) << "the label's colour after the closing";
    EXPECT_EQ(info.characterInfo[2].color, Color(0, 1, 0, 0.5f));
    EXPECT_EQ(info.characterInfo[3].color, Color(0, 0, 1, 0.5f));
    // The alpha tag scales the label's own alpha and does not replace it: hex 80 is 128, so 0.5 *
    // 128 / 255 is about 0.251.
    EXPECT_NEAR(info.characterInfo[4].color.a, 0.5f * 128 / 255.0f, kTol);
    EXPECT_EQ(label->ReadBackText(), "rgxyz");

    // The emoji form of picture tags: one picture as wide as the size.
    label->text = "hi <sprite=\"emojione.sprites2048\" index=12> <sprite=7>";
    const auto& pics = label->textInfo();
    EXPECT_EQ(pics.spriteCount, 2);
    // A picture takes one entry in characterInfo, like a letter: h, i and the space fill 0 to 2.
    const auto& emoji = pics.characterInfo[3];
    ASSERT_TRUE(emoji.isSprite);
    EXPECT_EQ(emoji.spriteAsset, "emojione.sprites2048");
    EXPECT_EQ(emoji.spriteIndex, 12);
    EXPECT_NEAR(emoji.advance, 40, kTol);
    // At size 100: h 50, i 25, space 25, picture 100, space 25, picture 100. That is 325, or 130
    // at size 40.
    EXPECT_NEAR(label->preferredWidth(), (50 + 25 + 25 + 100 + 25 + 100) * 0.4f, kTol);
    EXPECT_EQ(label->ReadBackText(), "hi [sprite emojione.sprites2048 12] [sprite 7]");

    label->text = "<size=35>a</size><size=150%>a</size><size=+10>a</size><size=99999>a";
    const auto& sized = label->textInfo();
    // Relative sizes start from the label's 40, since the tag before is closed each time: 150%
    // gives 60 and +10 gives 50.
    EXPECT_NEAR(sized.characterInfo[0].pointSize, 35, kTol);
    EXPECT_NEAR(sized.characterInfo[1].pointSize, 60, kTol);
    EXPECT_NEAR(sized.characterInfo[2].pointSize, 50, kTol);
    EXPECT_NEAR(sized.characterInfo[3].pointSize, Engine::RichTextParser::kMaxFontSize, kTol) << "clamped";

    label->text = "<i>it</i> <u>un</u> <b>b</b>";
    const auto& styled = label->textInfo();
    // Indices count shown characters, spaces included: i is 0, u is 3 and b is 6.
    EXPECT_TRUE(Engine::HasStyle(styled.characterInfo[0].style, FontStyles::Italic));
    EXPECT_TRUE(Engine::HasStyle(styled.characterInfo[3].style, FontStyles::Underline));
    // Bold has its own advance, 55 against the normal 50, so this also shows that the tag changes
    // the measuring and not just the style bit.
    EXPECT_NEAR(styled.characterInfo[6].advance, 55 * 0.4f, kTol) << "bold b";
    EXPECT_EQ(label->ReadBackText(), "it un b");
}

TEST(RichTextLabel, TextThatIsNotATagShowsAsWritten) {
    ZorvikTest::RuntimeHarness h;
    RichTextLabel* label = MakeLabel({1000, 200});
    label->fontSize = 100;
    // In turn: an unknown name, loose signs in plain text, a size that is no number, a colour with
    // too few digits, a picture index that is no number, a tag that never closes and an empty one.
    // None may be swallowed or change the text around it.
    const char* kLiteral[] = {"a <foo> b", "1 < 2 > 0", "<size=big>x", "<color=#12>x", "<sprite=x>", "<b", "<>"};
    for (const char* text : kLiteral) {
        label->text = text;
        EXPECT_EQ(label->ReadBackText(), text);
    }
    label->text = "<noparse><b>x</b></noparse>";
    // The noparse pair itself disappears, and what stands between is kept as plain characters.
    EXPECT_EQ(label->ReadBackText(), "<b>x</b>");
    label->richText = false;
    label->text = "<b>x</b>";
    EXPECT_EQ(label->ReadBackText(), "<b>x</b>");
    // With rich text off, the three characters of the opening tag take entries 0 to 2, so x is at
    // 3 and must not be bold.
    EXPECT_FALSE(Engine::HasStyle(label->textInfo().characterInfo[3].style, FontStyles::Bold));
}

TEST(RichTextLabel, EscapedPeerTextShowsExactlyAndSetsNoTag) {
    ZorvikTest::RuntimeHarness h;
    RichTextLabel* label = MakeLabel({1000, 200});
    label->fontSize = 20;
    // The second sample closes a noparse run itself, so an escape that merely wrapped the text in
    // such a run would end early there. The last one ends in an open bracket, which must not join
    // up with whatever follows.
    const std::string kPeer[] = {
        "<b>bold</b> <color=red>x", "</noparse><size=400>big", "<sprite=1><br>", "<noparse>", "<<>>", "a<",
    };
    for (const std::string& peer : kPeer) {
        label->text = "Name: " + RichTextLabel::EscapeRichText(peer);
        EXPECT_EQ(label->ReadBackText(), "Name: " + peer);
        // A tag that still took effect would show up here: as a picture, as a second line from the
        // line break, or in the style, size or colour of a character.
        const auto& info = label->textInfo();
        EXPECT_EQ(info.spriteCount, 0) << peer;
        EXPECT_EQ(info.lineCount, 1) << peer;
        for (const auto& c : info.characterInfo) {
            EXPECT_EQ(c.style, FontStyles::Normal) << peer;
            EXPECT_NEAR(c.pointSize, 20, kTol) << peer;
            EXPECT_EQ(c.color, label->color) << peer;
        }
    }
    // Emoji pictures go in after escaping, as trusted tags; the escape leaves
    // the code-point groups they replace alone.
    const std::string escaped = RichTextLabel::EscapeRichText("hi <3 [1f604]");
    // The group is 7 characters long and must come through the escape unchanged, so that it can
    // still be found and replaced.
    EXPECT_EQ(escaped.substr(escaped.size() - 7), "[1f604]");
    // Cuts the group off and puts a picture tag in its place. Had the tag gone through the escape
    // as well, it would show as text.
    label->text = escaped.substr(0, escaped.size() - 7) + "<sprite=\"emojione.sprites2048\" index=4>";
    EXPECT_EQ(label->ReadBackText(), "hi <3 [sprite emojione.sprites2048 4]");
}

TEST(RichTextLabel, OverflowModesDropLinesAndEndInAnEllipsis) {
    ZorvikTest::RuntimeHarness h;
    // Size 50: lines 60 high, so two fit in 130.
    RichTextLabel* label = MakeLabel({200, 130});
    label->fontSize = 50;
    label->text = "a\nb\nc";
    EXPECT_EQ(label->ReadBackText(), "a\nb\nc") << "overflow shows all";
    // Three lines need 180 in a height of 130. Overflow is reported even though nothing is cut,
    // and the index below is then -1.
    EXPECT_TRUE(label->isTextOverflowing());
    EXPECT_EQ(label->firstOverflowCharacterIndex(), -1);
    label->overflowMode = TextOverflowModes::Truncate;
    // Whole lines are dropped: two take 120, and the third would end at 180.
    EXPECT_EQ(label->ReadBackText(), "a\nb");
    EXPECT_EQ(label->textInfo().lineCount, 2);
    // Counted in the source text with its line feeds: a 0, feed 1, b 2, feed 3, c 4.
    EXPECT_EQ(label->firstOverflowCharacterIndex(), 4) << "the byte offset of c";
    label->overflowMode = TextOverflowModes::Ellipsis;
    // The ellipsis goes on the end of the last line that stays.
    EXPECT_EQ(label->ReadBackText(), "a\nb\u2026");
    label->overflowMode = TextOverflowModes::Masking;
    EXPECT_EQ(label->ReadBackText(), "a\nb\nc") << "masking lays out everything";

    // One line of eight a (25 each at size 50) in a box 100 wide.
    label->text = "aaaaaaaa";
    label->enableWordWrapping = false;
    label->overflowMode = TextOverflowModes::Ellipsis;
    label->rectTransform()->SetSizeDelta({100, 130});
    // The ellipsis is 37.5 wide at this size and its room is set aside first: 62.5 / 25 leaves two
    // whole letters.
    EXPECT_EQ(label->ReadBackText(), "aa\u2026") << "room 100 - 37.5 for two a";
    EXPECT_EQ(label->firstOverflowCharacterIndex(), 2);
    label->overflowMode = TextOverflowModes::Truncate;
    // Nothing is set aside when truncating, so 100 / 25 = 4 letters stay.
    EXPECT_EQ(label->ReadBackText(), "aaaa");
    label->text = "a\nb";
    // A height of 10 is less than one line of 60, so going by the fit alone the label would show
    // nothing.
    label->rectTransform()->SetSizeDelta({100, 10});
    EXPECT_EQ(label->ReadBackText(), "a") << "the first line always shows";
}

TEST(RichTextLabel, MissingCharactersMeasureTheMissingAdvanceAndEllipsisFallsBack) {
    ZorvikTest::RuntimeHarness h;
    // The reference size is 10, the same as the label's font size below, so the advances count as
    // they stand.
    auto font = Engine::FontDescription::FromJson("Tiny", R"({"fontDescription": 1, "referenceSize": 10,
        "lineHeight": 12, "ascender": 9, "descender": -3, "missingAdvance": 8,
        "advances": {"Normal": {"a": 5, ".": 1, " ": 2}}})");
    RichTextLabel* label = MakeLabel({28, 100});
    label->font = font;
    label->fontSize = 10;
    // Two bytes, but one character, so the missing advance of 8 is added once. The literal is
    // split because the a after the escape is a hex digit.
    label->text = "a\xC3\xA9" "a";  // é is not in this font
    EXPECT_NEAR(label->preferredWidth(), 5 + 8 + 5, kTol);
    label->text = "\xFF" "a";  // a byte that starts no character: one replacement character
    EXPECT_NEAR(label->preferredWidth(), 8 + 5, kTol);
    // The stray byte is read back as U+FFFD, which is EF BF BD in UTF-8. This font lacks that
    // character too, hence the 8 above.
    EXPECT_EQ(label->ReadBackText(), "\xEF\xBF\xBD" "a");
    label->text = "aaaaaaaa";
    label->enableWordWrapping = false;
    label->overflowMode = TextOverflowModes::Ellipsis;
    // No "…" in the font: three dots (3 wide) after what fits in 28 - 3.
    EXPECT_EQ(label->ReadBackText(), "aaaaa...");
}

TEST(RichTextLabel, LayoutGroupsReadTheTextsPreferredSize) {
    ZorvikTest::RuntimeHarness h;
    RichTextLabel* label = MakeLabel({10, 10});
    label->text = "Hello";
    label->fontSize = 20;
    const RectTransform& rt = *label->rectTransform();
    // The width is that of the unwrapped text, although the box is just 10 wide. The height below
    // does depend on the box, as wrapping follows its width.
    EXPECT_NEAR(Engine::LayoutUtility::GetPreferredWidth(rt), 42, kTol);
    // Wrapped at width 10 (H 12, e 10, l 5, o 10): "H", "e", "ll", "o".
    EXPECT_NEAR(Engine::LayoutUtility::GetPreferredHeight(rt), 24 * 4, kTol);
    label->enableWordWrapping = false;
    EXPECT_NEAR(Engine::LayoutUtility::GetPreferredHeight(rt), 24, kTol);
}

TEST(RichTextLabel, TemplatesCarryTheLabelsFields) {
    ZorvikTest::RuntimeHarness h;
    // Registered before anything is built, because the template names its components by strings.
    Engine::RegisterUiComponents();
    // Enumerations are stored as plain numbers: 514 is read as Center, font style 1 as Bold and
    // overflow mode 1 as Ellipsis. Changing those values in the code would change what such
    // templates mean.
    auto tpl = Engine::Template::FromJson(nlohmann::json::parse(R"({
      "name": "Title",
      "components": [
        {"type": "Engine.RectTransform", "fields": {"sizeDelta": [300, 50]}},
        {"type": "Engine.RichTextLabel", "fields": {"text": "THE LABEL", "fontSize": 17, "alignment": 514,
            "fontStyle": 1, "overflowMode": 1, "enableAutoSizing": true, "fontSizeMin": 12, "fontSizeMax": 17,
            "enableWordWrapping": false, "margin": [1, 2, 3, 4], "color": [1, 0, 0, 1],
            "font": {"resource": "Fonts/Default"}}}
      ]})"));
    GameObject* go = Engine::Instantiate(tpl);
    ASSERT_NE(go, nullptr);
    auto* label = go->GetComponent<RichTextLabel>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "THE LABEL");
    EXPECT_FLOAT_EQ(label->fontSize, 17);
    EXPECT_EQ(label->alignment, TextAlignmentOptions::Center);
    EXPECT_EQ(label->fontStyle, FontStyles::Bold);
    EXPECT_EQ(label->overflowMode, TextOverflowModes::Ellipsis);
    EXPECT_TRUE(label->enableAutoSizing);
    EXPECT_FALSE(label->enableWordWrapping);
    // The margin's fourth entry, the bottom one.
    EXPECT_FLOAT_EQ(label->margin.w, 4);
    EXPECT_EQ(label->color, Color(1, 0, 0, 1));
    ASSERT_NE(label->font, nullptr);
    // The font is given by its resource path, but its name is the last part of that path.
    EXPECT_EQ(label->font->name(), "Default");

    // Copied from the live object this time, not from the template.
    GameObject* copy = Engine::Instantiate(go);
    auto* copied = copy->GetComponent<RichTextLabel>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->text, "THE LABEL");
    // The copy points to the same font object, while its text and sizes are its own fields.
    EXPECT_EQ(copied->font, label->font);
    EXPECT_FLOAT_EQ(copied->fontSizeMin, 12);
}

TEST(RichTextLabel, AlignmentAndStyleNamesCoverTheEnumerations) {
    int count = 0;
    // Walks through all 16-bit values and lets IsTextAlignment pick, so no list of alignments has
    // to be kept here.
    for (int v = 0; v <= 65535; ++v) {
        if (!Engine::IsTextAlignment(v)) continue;
        ++count;
        const auto a = static_cast<TextAlignmentOptions>(v);
        const auto name = Engine::TextAlignmentName(a);
        ASSERT_FALSE(name.empty()) << v;
        // The way back from the name must give the same value, so two alignments that shared a
        // name would fail here.
        EXPECT_EQ(Engine::TextAlignmentFromName(name), a) << name;
    }
    // Fails when an alignment is added or removed, which the loop alone would not notice.
    EXPECT_EQ(count, 37);
    EXPECT_FALSE(Engine::TextAlignmentFromName("center").has_value()) << "names are case-sensitive";
    EXPECT_EQ(Engine::FontStyleFromName("Highlight"), FontStyles::Highlight);
    EXPECT_EQ(Engine::FontStyleFromName("SmallCaps"), FontStyles::SmallCaps);
    // An unknown name gives no value at all, so callers can tell it from a style that was really
    // named.
    EXPECT_FALSE(Engine::FontStyleFromName("Heavy").has_value());
}

}  // namespace
