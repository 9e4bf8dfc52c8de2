// Reading hand-written data: JSON keys by kind, enumerations by name or
// number, and resource paths written with backslashes.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "DataProbe.h"
#include "platform/engine/EnumParse.h"
#include "platform/engine/JsonRead.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TextAsset.h"

namespace {

using Engine::EnumName;
using Engine::EnumParse;
using Engine::JsonRead;

TEST(JsonRead, OnlyAnObjectParsesAndWrongKindsReadAsAbsent) {
    // Covers text that is not JSON, valid JSON whose top level is not an object, an unclosed
    // object, and extra text after the closing brace.
    for (const char* text : {"", "not json", "[1, 2]", "42", "\"text\"", "{\"a\": 1", "{} trailing"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(JsonRead::ParseObject(text));
    }
    auto obj = JsonRead::ParseObject(
        R"({"t": "x", "n": 0.1, "big": 1e300, "neg": -1e300, "b": true, "a": [1], "o": {}, "nul": null, "s": "5"})");
    ASSERT_TRUE(obj);
    EXPECT_EQ(JsonRead::Text(*obj, "t"), "x");
    EXPECT_EQ(JsonRead::Number(*obj, "n"), 0.1f) << "narrowed to single precision";
    // 1e300 is beyond the float range and narrows to infinity; the key still counts as present.
    EXPECT_EQ(JsonRead::Number(*obj, "big"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(JsonRead::Number(*obj, "neg"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(JsonRead::Bool(*obj, "b"), true);
    EXPECT_TRUE(JsonRead::Array(*obj, "a"));
    EXPECT_TRUE(JsonRead::Object(*obj, "o"));
    // Present, but of another kind: absent for the reader.
    EXPECT_FALSE(JsonRead::Number(*obj, "s"));
    EXPECT_FALSE(JsonRead::Text(*obj, "n"));
    EXPECT_FALSE(JsonRead::Bool(*obj, "t"));
    EXPECT_FALSE(JsonRead::Array(*obj, "o"));
    EXPECT_FALSE(JsonRead::Object(*obj, "a"));
    EXPECT_FALSE(JsonRead::Text(*obj, "nul"));
    // Has asks only whether the key exists, so a null is there for Has yet absent for Text.
    EXPECT_TRUE(JsonRead::Has(*obj, "nul"));
    EXPECT_FALSE(JsonRead::Has(*obj, "missing"));
    EXPECT_FALSE(JsonRead::Text(*obj, "T")) << "keys match exactly";
    // Fractions are cut toward zero, so -2.9 gives -2 and not -3. A value above the range stops at
    // the int32 maximum instead of wrapping.
    EXPECT_EQ(JsonRead::AsInt32(nlohmann::json(2.9)), 2);
    EXPECT_EQ(JsonRead::AsInt32(nlohmann::json(-2.9)), -2);
    EXPECT_EQ(JsonRead::AsInt32(nlohmann::json(1e20)), std::numeric_limits<std::int32_t>::max());
    EXPECT_FALSE(JsonRead::AsInt32(nlohmann::json("3")));
}

enum class Flags : int { None = 0, A = 1, B = 2, C = 4 };
// The table's text decides what parses: B is listed as "Bee", so "Bee" works and "B" fails.
constexpr EnumName<Flags> kFlags[] = {{"None", Flags::None}, {"A", Flags::A}, {"Bee", Flags::B}, {"C", Flags::C}};

TEST(EnumParse, NamesIgnoreCaseNumbersAndCommaListsCombine) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // List items combine with bitwise or: "1,bee" is 1 | 2 = 3. Numbers need no matching name, as
    // 7 and -1 show, while an empty item fails the whole text.
    const Case cases[] = {
        {"A", true, 1},      {"bee", true, 2},   {"BEE", true, 2},   {" c ", true, 4},  {"A,Bee", true, 3},
        {"a, c", true, 5},   {"2", true, 2},     {"-1", true, -1},   {"7", true, 7},    {"1,bee", true, 3},
        {"", false, 9},      {"D", false, 9},    {"A,", false, 9},   {",A", false, 9},  {"B", false, 9},
        {"99999999999", false, 9}, {"+", false, 9}, {"1.5", false, 9}, {"A;C", false, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // No successful case yields 9, so finding it afterwards proves that out was not changed.
        Flags out = static_cast<Flags>(9);
        EXPECT_EQ(EnumParse::TryParse(c.text, kFlags, out), c.ok);
        EXPECT_EQ(static_cast<int>(out), c.value) << "a failed parse leaves the value";
    }
}

TEST(Resources, BackslashesSeparateFoldersAndStillCannotEscape) {
    DataTest::World w;
    auto forward = Engine::Resources::Load<Engine::TextAsset>("Data/hiddengems.json");
    ASSERT_TRUE(forward);
    EXPECT_EQ(Engine::Resources::Load<Engine::TextAsset>("Data\\hiddengems.json"), forward);
    // A leading or doubled separator is ignored, and the extension may be left out.
    EXPECT_EQ(Engine::Resources::Load<Engine::TextAsset>("\\Data\\\\hiddengems"), forward);
    // The second path goes down one folder and up two, which ends above the starting folder;
    // mixing both slashes must not hide that.
    for (const char* path : {"..\\secret", "Data\\..\\..\\secret", "Data/..\\..\\secret"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(Engine::Resources::Load(path));
    }
}

}  // namespace
