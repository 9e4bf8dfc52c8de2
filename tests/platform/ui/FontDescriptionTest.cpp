/*
 * Checks how a font description is read from JSON, how it scales character advances, and how its
 * glyph texture fills, rebuilds and notifies listeners. The first three tests parse fonts straight
 * from strings, either a bad sample or the small font built by Tiny, so the expected numbers
 * follow from that text. The last two go through Resources::Load inside a RuntimeHarness. The
 * texture test is one sequence: what a request does depends on what earlier requests left in the
 * texture.
 */
#include "platform/ui/FontDescription.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/ui/UiComponents.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::CharacterInfo;
using Engine::FontDescription;
using Engine::FontStyle;

constexpr float kTol = 1e-4f;

std::shared_ptr<FontDescription> Tiny(int capacity = 1024) {
    return FontDescription::FromJson("Tiny", R"({"fontDescription": 1, "referenceSize": 10, "lineHeight": 12,
        "ascender": 9, "descender": -3, "capHeight": 7, "missingAdvance": 8, "spriteAdvance": 11,
        "textureCapacity": )" + std::to_string(capacity) + R"(,
        "advances": {"Normal": {"a": 5, "b": 6, "\u00e9": 5}, "Bold": {"a": 7}}})");
}

TEST(FontDescription, AdvancesScaleWithSizeAndFallBackByStyle) {
    auto font = Tiny();
    EXPECT_FLOAT_EQ(font->referenceSize(), 10);
    EXPECT_FLOAT_EQ(font->lineHeight(), 12);
    EXPECT_FLOAT_EQ(font->capHeight(), 7);
    EXPECT_FLOAT_EQ(font->spriteAdvance(), 11);
    // An advance is the table value times size over reference size: 5 * 20 / 10 = 10 here, 7 * 20
    // / 10 = 14 in bold, and 8 * 5 / 10 = 4 for the missing character.
    EXPECT_NEAR(font->GetAdvance(U'a', 20), 10, kTol);
    EXPECT_NEAR(font->GetAdvance(U'a', 20, FontStyle::Bold), 14, kTol);
    EXPECT_NEAR(font->GetAdvance(U'b', 20, FontStyle::Bold), 12, kTol) << "not in the bold table: its normal advance";
    EXPECT_NEAR(font->GetAdvance(U'z', 5), 4, kTol) << "missing: the missing advance";
    EXPECT_NEAR(font->GetAdvance(U'\u00e9', 10), 5, kTol);
    EXPECT_TRUE(font->HasCharacter(U'b'));
    EXPECT_FALSE(font->HasCharacter(U'z'));
    // 'a' has an entry in both style tables but is listed once, and the list runs in code point
    // order.
    EXPECT_EQ(font->characters(), (std::vector<char32_t>{U'a', U'b', U'\u00e9'}));
}

TEST(FontDescription, RejectsFilesThatAreNotSoundDescriptions) {
    // From the third entry on, the marker key is present and one value breaks a rule, so the throw
    // is tied to that rule. An advances key must be exactly one character: both "ab" and "" fail.
    const char* kBad[] = {
        "not json",
        R"({"advances": {}})",
        R"({"fontDescription": 1, "referenceSize": 0})",
        R"({"fontDescription": 1, "lineHeight": "tall"})",
        R"({"fontDescription": 1, "ascender": 1e30})",
        R"({"fontDescription": 1, "advances": []})",
        R"({"fontDescription": 1, "advances": {"Normal": {"ab": 5}}})",
        R"({"fontDescription": 1, "advances": {"Normal": {"": 5}}})",
        R"({"fontDescription": 1, "advances": {"Normal": {"a": -5}}})",
        R"({"fontDescription": 1, "advances": {"Normal": {"a": "5"}}})",
        R"({"fontDescription": 1, "textureCapacity": 0})",
    };
    // Malformed JSON must surface as the same exception type as a bad value, so callers need one
    // catch.
    for (const char* text : kBad) EXPECT_THROW(FontDescription::FromJson("Bad", text), std::invalid_argument) << text;
}

TEST(FontDescription, TheTextureAnswersForRequestedCharactersAndRebuildsWhenFull) {
    ZorvikTest::RuntimeHarness h;
    auto font = Tiny(4);
    CharacterInfo info;
    EXPECT_FALSE(font->GetCharacterInfo(U'a', info, 20)) << "nothing requested yet";
    std::vector<int> rebuilt;
    const int first = font->AddTextureRebuilt([&](FontDescription& f) { rebuilt.push_back(f.textureRebuildCount()); });
    // Registered between the two recording handlers, so a throw that stopped the round would lose
    // the -1.
    font->AddTextureRebuilt([](FontDescription&) { throw std::runtime_error("bad handler"); });
    const int last = font->AddTextureRebuilt([&](FontDescription&) { rebuilt.push_back(-1); });

    // Entries are keyed by character, size and style, and duplicates count once: "aab" takes two
    // of the four places.
    font->RequestCharactersInTexture("aab", 20, FontStyle::Bold);
    ASSERT_TRUE(font->GetCharacterInfo(U'a', info, 20, FontStyle::Bold));
    EXPECT_EQ(info.advance, 14);
    EXPECT_FALSE(font->GetCharacterInfo(U'a', info, 20)) << "another style";
    EXPECT_FALSE(font->GetCharacterInfo(U'a', info, 21, FontStyle::Bold)) << "another size";
    font->RequestCharactersInTexture("z", 20);
    EXPECT_FALSE(font->GetCharacterInfo(U'z', info, 20)) << "a character the font lacks never enters";
    EXPECT_EQ(font->charactersInTexture(), 2u);
    EXPECT_TRUE(rebuilt.empty()) << "room left: no rebuild";

    font->RequestCharactersInTexture("ab\u00e9", 30);  // 2 + 3 > 4
    // The 1 shows that the rebuild count is raised before the handlers run.
    EXPECT_EQ(rebuilt, (std::vector<int>{1, -1})) << "both good handlers ran past the failing one";
    h.ExpectLogged("bad handler");
    EXPECT_FALSE(font->GetCharacterInfo(U'a', info, 20, FontStyle::Bold)) << "the old glyphs are gone";
    EXPECT_TRUE(font->GetCharacterInfo(U'\u00e9', info, 30));
    EXPECT_EQ(info.advance, 15);

    font->RemoveTextureRebuilt(first);
    font->RemoveTextureRebuilt(last);
    // Three entries are held and two more are asked for, 5 > 4, so a second rebuild happens. The
    // removed handlers record nothing, while the count still reaches 2.
    font->RequestCharactersInTexture("ab", 40);
    EXPECT_EQ(rebuilt.size(), 2u);
    EXPECT_EQ(font->textureRebuildCount(), 2);
}

TEST(FontDescription, LoadsAsAResourceWithTheDocumentedNumbers) {
    ZorvikTest::RuntimeHarness h;
    Engine::RegisterUiComponents();
    auto font = Engine::Resources::Load<FontDescription>("Fonts/Default");
    ASSERT_NE(font, nullptr);
    // Compares pointers: both routes give one shared object.
    EXPECT_EQ(font, FontDescription::Default());
    EXPECT_FLOAT_EQ(font->referenceSize(), 100);
    EXPECT_FLOAT_EQ(font->lineHeight(), 120);
    EXPECT_NEAR(font->GetAdvance(U'W', 100), 80, kTol);
    EXPECT_NEAR(font->GetAdvance(U'W', 100, FontStyle::BoldAndItalic), 88, kTol);
    EXPECT_TRUE(font->HasCharacter(U'\u2026'));
    EXPECT_GT(font->characters().size(), 150u);
}

}  // namespace

namespace {

TEST(FontDescription, OnlyMarkedJsonLoadsAsAFontAndABadOneIsLoggedNotLoaded) {
    std::filesystem::path folder;
    {
        ZorvikTest::RuntimeHarness scratch;
        // The scratch harness lends its data path for a name and is gone before the files are
        // written; the folder is a sibling of that path, not inside it.
        folder = scratch.dataPath().parent_path() / (scratch.dataPath().filename().string() + "-res");
    }
    std::filesystem::create_directories(folder / "Fonts");
    std::ofstream(folder / "Fonts" / "Bad.json") << R"({"fontDescription": 1, "referenceSize": -1})";
    // Here the marker word is a value, not a key, so a plain text search for it would wrongly take
    // this template for a font.
    std::ofstream(folder / "Card.json")
        << R"({"name": "Card", "components": [{"type": "Engine.RectTransform", "fields": {}}], "note": "fontDescription"})";
    {
        ZorvikTest::HarnessOptions options;
        options.resourcesPath = folder;
        ZorvikTest::RuntimeHarness h(options);
        Engine::RegisterUiComponents();
        EXPECT_NE(Engine::Resources::Load<Engine::Template>("Card"), nullptr) << "a template that only mentions the key";
        EXPECT_EQ(Engine::Resources::Load<FontDescription>("Card"), nullptr);
        EXPECT_EQ(Engine::Resources::Load<FontDescription>("Fonts/Bad"), nullptr);
        h.ExpectLogged("Font description 'Bad': font description: \"referenceSize\" out of range", Engine::LogType::Error);
        EXPECT_EQ(h.Messages(Engine::LogType::Error).size(), 1u) << "the template is no font and logs nothing";
    }
    // Runs after the harness using the folder has been destroyed.
    std::filesystem::remove_all(folder);
}

}  // namespace
