// What the keyboard's text window counts and refuses, and what Delete
// leaves: the counter, emoji counted as one, whole code points.

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Transform.h"
#include "platform/math/Color.h"
#include "platform/ui/TextAlignmentOptions.h"
#include "platform/math/Quaternion.h"
#include "platform/render/SpriteRenderer.h"
#include "ui/panes/KeyboardFixture.h"

namespace {

using KeyboardTest::World;

// Whether s is well-formed UTF-8.
bool ValidUtf8(const std::string& s) {
    // The loop header has no step of its own: each pass moves i by the length of the sequence just
    // checked, so it stands on a lead byte at the start of every pass. An empty string is valid.
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The high bits of the lead byte give the sequence's length: 0xC3 >> 5 is 6, so two bytes;
        // 0xE2 >> 4 is 14, so three; 0xF0 >> 3 is 30, so four. A continuation byte such as 0x98
        // matches none of them and gives 0.
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // Checked before the inner loop reads on: a text cut after the first byte of an emoji,
        // "hi\xF0", has i = 2 and n = 4 with a size of 3, and fails here.
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t j = 1; j < n; ++j)
            if ((static_cast<unsigned char>(s[i + j]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

TEST(FlatKeyboardText, TheCounterRefusesEnterOverItsMaximumAndPulses) {
    struct Case {
        const char* what;
        std::string typed;
        bool emoji;
        int counted;
        bool accepted;
    };
    // Filled up so that the last few characters decide: 138 letters, one emoji and the "b" make
    // 140, while the same name spelled out as seven letters makes 145.
    const std::string a138(138, 'a'), a139(139, 'a');
    const Case cases[] = {
        {"140 letters", std::string(140, 'a'), false, 140, true},
        {"141 letters", std::string(141, 'a'), false, 141, false},
        {"an emoji counts one", a138 + ":smile:b", true, 140, true},
        {"an emoji counts one, one over", a139 + ":smile:b", true, 141, false},
        {"an emoticon counts one", a138 + ":)b", true, 140, true},
        // A closing emoji's tag is followed by a space, which counts too.
        {"an emoji at the end and its space", a139 + ":smile:", true, 141, false},
        {"an unknown name is its letters", std::string(134, 'a') + ":nope:", true, 140, true},
        {"without emoji a name is its letters", a138 + ":smile:", false, 145, false},
        {"a code point counts one", a139 + "\xF0\x9F\x98\x80", false, 140, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        auto* k = w.Show("Message: ", c.typed);
        auto* window = k->m_defaultTextWindow.get();
        window->m_showCount = true;
        window->m_maxCount = 140;
        window->m_allowEmojis = c.emoji;
        // Show has already run a frame with the window's former settings, so another one is needed
        // before the counter is read.
        w.h.StepFrames(1);
        EXPECT_EQ(window->textLength(), c.counted);
        EXPECT_TRUE(window->m_countObject->activeSelf());
        EXPECT_EQ(window->m_countText->text, std::to_string(c.counted) + "/140");
        // Exactly 140 is still white and accepted; red begins at 141, where Enter starts to
        // refuse.
        EXPECT_EQ(window->m_countText->color, c.counted > 140 ? Engine::Color::red : Engine::Color::white);
        // Taken before Enter, because the pulse is measured as a multiple of this resting scale.
        const float rest = window->m_countObject->transform()->localScale().x;
        k->OnKeyEnter();
        if (c.accepted) {
            ASSERT_EQ(w.entered.size(), 1u);
            // The callback gets the text as typed, with ":smile:" still spelled out, not the
            // markup that is drawn.
            EXPECT_EQ(w.entered[0], c.typed);
            EXPECT_FALSE(Zorvik::FlatKeyboard::IsActive());
        } else {
            EXPECT_TRUE(w.entered.empty());
            EXPECT_TRUE(Zorvik::FlatKeyboard::IsActive());
            // No frame has passed since Enter, so the jump to one and a half times the size must
            // happen inside OnKeyEnter itself; the frames after it only shrink the counter back.
            EXPECT_FLOAT_EQ(window->m_countObject->transform()->localScale().x, 1.5f * rest);
            w.h.StepFrames(1);
            EXPECT_LT(window->m_countObject->transform()->localScale().x, 1.5f * rest);
            w.h.StepFrames(60);
            EXPECT_FLOAT_EQ(window->m_countObject->transform()->localScale().x, rest);
        }
    }
}

TEST(FlatKeyboardText, EmojiAreDrawnAsImagesAndTheCursorBlinks) {
    World w;
    auto* k = w.Show("Message: ", "Hi :smile:");
    auto* window = k->m_defaultTextWindow.get();
    window->m_allowEmojis = true;
    window->m_update = true;
    w.h.StepFrames(1);
    EXPECT_EQ(window->outputText, "Message: Hi <sprite=\"emojione.sprites2048\" index=336> ");
    // The cursor is dim for the first half of its period, then bright.
    int dim = 0, bright = 0;
    for (int i = 0; i < 78; ++i) {
        w.h.StepFrames(1);
        const std::string& shown = window->m_outputWindow->text;
        if (shown == window->outputText + Zorvik::KeyboardTextWindow::kDimCursor) ++dim;
        if (shown == window->outputText + "|") ++bright;
    }
    // At most one of the two counts grows in a frame, so a sum of 78 means that each frame showed
    // the whole text with one of the two cursors and nothing else.
    EXPECT_EQ(dim + bright, 78);
    EXPECT_NEAR(dim, 39, 2);
}

TEST(FlatKeyboardText, ALongTextKeepsItsEndInView) {
    World w;
    auto* k = w.Show("Name:", "short");
    auto* label = k->m_defaultTextWindow->m_outputWindow.get();
    EXPECT_EQ(label->alignment, Engine::TextAlignmentOptions::Left);
    // Set directly rather than typed: the window has to follow the string itself, whichever way it
    // changed. Clearing it below must bring the left alignment back.
    k->InputString = std::string(400, 'w');
    w.h.StepFrames(2);
    EXPECT_EQ(label->alignment, Engine::TextAlignmentOptions::Right);
    k->InputString.clear();
    w.h.StepFrames(2);
    EXPECT_EQ(label->alignment, Engine::TextAlignmentOptions::Left);
}

TEST(FlatKeyboardText, DeleteRemovesTheLastWholeCodePoint) {
    struct Case {
        const char* what;
        std::string text;
        std::string after;
        int negativeSounds;
    };
    const Case cases[] = {
        {"a letter", "abc", "ab", 1},
        {"an emoji", "hi\xF0\x9F\x98\x80", "hi", 1},
        {"a two-byte letter", "caf\xC3\xA9", "caf", 1},
        {"a three-byte character", "x\xE2\x82\xAC", "x", 1},
        {"empty", "", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        auto* k = w.Show("Name:", c.text);
        k->OnKeyDelete();
        // The whole sequence has to go: taking one byte off "hi\xF0\x9F\x98\x80" would leave three
        // bytes of a broken emoji. On an empty string Delete changes nothing and makes no sound.
        EXPECT_EQ(k->InputString, c.after);
        EXPECT_TRUE(ValidUtf8(k->InputString));
        EXPECT_EQ(w.Played("keynegative"), c.negativeSounds);
    }
}

// The same rule through the real path of head pose, ray and tap. Each emoji is four bytes, so the
// ten bytes shrink to six and then to two, one code point a tap.
TEST(FlatKeyboardText, DeleteByGazeAfterAnEmojiLeavesValidText) {
    World w;
    auto* k = w.Show("Name:", "ok\xF0\x9F\x98\x80\xF0\x9F\x98\x80");
    w.Type("Delete");
    EXPECT_EQ(k->InputString, "ok\xF0\x9F\x98\x80");
    w.Type("Delete");
    EXPECT_EQ(k->InputString, "ok");
    w.h.StepFrames(1);
    // Only the typed text is counted; the title "Name:" is not part of the length.
    EXPECT_EQ(k->m_currentTextWindow->textLength(), 2);
}

}  // namespace

namespace {

TEST(FlatKeyboardText, ObjWidthMeasuresTheRenderedWidthUnturnedAndKeepsTheTurn) {
    ZorvikTest::RuntimeHarness h;
    auto* obj = Engine::GameObject::Create("Label");
    auto* renderer = obj->AddComponent<Engine::SpriteRenderer>();
    renderer->sprite = BubbleTest::MakeSprite(50);  // 50 px at 100 px a unit
    // The sprite is 0.5 units wide, and the scale of 4 makes it the 2 units expected below.
    obj->transform()->SetLocalScale({4, 1, 1});
    // Turned about two axes, the label would cover a different width along the world's x axis, so
    // a result of 2 shows that the turn is left out of the measurement. The angle check then makes
    // sure the object has its rotation back.
    const Engine::Quaternion turn = Engine::Quaternion::Euler(0, 60, 20);
    obj->transform()->SetRotation(turn);
    EXPECT_NEAR(Zorvik::FlatKeyboard::ObjWidth(obj), 2.0f, 1e-4);
    EXPECT_NEAR(Engine::Quaternion::Angle(obj->transform()->rotation(), turn), 0, 1e-3);
    // An object with nothing rendered has width 0.
    EXPECT_FLOAT_EQ(Zorvik::FlatKeyboard::ObjWidth(Engine::GameObject::Create("Nothing")), 0);
}

}  // namespace
