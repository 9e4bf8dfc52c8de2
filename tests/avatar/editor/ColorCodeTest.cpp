// Colour codes and their palettes: encoding, the two-character form, range
// and shading, redirects, the empty code, and the one check of the text that
// every parse path (the code, the set, the definition reader) shares.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "avatar/assembly/AvatarFixture.h"
#include "avatar/assembly/colour/ColorCode.h"
#include "avatar/assembly/colour/ColorWheelColorSet.h"
#include "avatar/assembly/colour/ColorWheelColorSetList.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/assembly/definition/DefinitionReadError.h"
#include "foundation/StrongRandom.h"
#include "platform/engine/Debug.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::ColorCode;
using Zorvik::ColorWheelColorSet;
using Size = ColorWheelColorSet::Size;
using Engine::Color;
using Bytes = std::vector<unsigned char>;

// Checks colour codes first on small palettes built by hand, then through the definition reader
// and the shipped database. A code is two bytes: the first picks a base colour, the second a
// brightness step, with 254 for no step. A set turns codes into colours, while a ColorCode holds
// the bytes, the set and the last resolved colour. Failures show up as a logged error, an
// exception or this half-transparent magenta, so the tests capture the log and clear it between
// cases that count messages.
const Color kInvalid(1, 0, 1, 0.5f);

// The base size must be set before the loop, which fills as many options as that leaves in the
// list. Red rises by 0.05 per option while green and blue stay fixed, so option 0 has red 0.05 and
// option 5 has 0.30, and a wrong index shows up as a wrong red.
std::shared_ptr<ColorWheelColorSet> MakeSet(const std::string& name, Size base, Size brightness) {
    auto s = std::make_shared<ColorWheelColorSet>();
    s->m_name = name;
    s->setBaseSize(base);
    s->m_brightness_size = brightness;
    for (std::size_t i = 0; i < s->m_color_options.size(); ++i)
        s->m_color_options[i].m_color = Color(0.05f * static_cast<float>(i + 1), 0.5f, 0.25f, 1);
    return s;
}

// Shaded colours come out of float arithmetic, so the channels are compared with a small
// tolerance. The label says which case failed.
void ExpectColor(const Color& got, const Color& want, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, 1e-5f) << what;
    EXPECT_NEAR(got.g, want.g, 1e-5f) << what;
    EXPECT_NEAR(got.b, want.b, 1e-5f) << what;
    EXPECT_NEAR(got.a, want.a, 1e-5f) << what;
}

// GoogleTest builds a new fixture for each test, so a test may change these sets without affecting
// the next one.
class ColorCodes : public ::testing::Test {
protected:
    // Declared first, so it is constructed before the palettes and destroyed after them.
    ZorvikTest::RuntimeHarness h{{.name = "colour-codes"}};
    std::shared_ptr<ColorWheelColorSet> medium = MakeSet("Medium", Size::Medium, Size::None);
    std::shared_ptr<ColorWheelColorSet> large = MakeSet("Large", Size::Small, Size::Large);
    std::shared_ptr<ColorWheelColorSet> small = MakeSet("Redirecting", Size::Small, Size::Medium);
    std::shared_ptr<ColorWheelColorSet> empty = MakeSet("HueFullEmpty", Size::Small, Size::Large);

    void SetUp() override {
        h.Log().SetCapture(true);
        auto& option = small->m_color_options[3];
        option.m_retarget = true;
        option.m_target_name = "Medium";
        // The option holds its target weakly; the fixture's own medium pointer keeps the target
        // alive.
        option.m_target_colorset = medium;
        // Sizes match those of large, so the empty slot is what makes the two sets answer
        // differently to the same code.
        empty->m_empty_slot = 0;
    }
};

TEST_F(ColorCodes, CodesEncodeShowAndResolveAsThePalettesSay) {
    // Base 5 of a Medium set without brightness: bytes 47, 254, a slash and U+00FE, read back equal.
    ColorCode five = medium->getColor(5);
    // Bases of a Medium set start at byte 42, so index 5 is 42 + 5 = 47, and 254 stands for no
    // brightness step.
    EXPECT_EQ(five.m_code, (Bytes{47, 254}));
    EXPECT_EQ(five.ToString(), "/\u00FE");
    EXPECT_EQ(medium->stringToCode(five.ToString()), five);
    ExpectColor(five.color(), medium->m_color_options[5].m_color, "resolved");
    EXPECT_EQ(five.getBaseCode(), 5);

    // "NULL" (an empty field) and empty text: index 0, white, unresolved until refreshed.
    for (const std::string text : {"NULL", ""}) {
        ColorCode c = medium->stringToCode(text);
        EXPECT_EQ(c.m_code, (Bytes{42, 254})) << text;
        ExpectColor(c.color(), Color(1, 1, 1, 1), text);
        // White cannot be mistaken for option 0, which is (0.05, 0.5, 0.25), so the two checks
        // tell an unresolved code from a resolved one.
        c.refreshColor();
        ExpectColor(c.color(), medium->m_color_options[0].m_color, text + " refreshed");
    }

    // A Large brightness ring (h = 12): the light end is white, h the base, the last step 0.1 x the base.
    const Color base = large->m_color_options[2].m_color;
    struct Step {
        int step;
        Color want;
    };
    // Option 2 is (0.15, 0.5, 0.25). Step 6 lies halfway between white and the base, giving
    // (0.575, 0.75, 0.625); step 23 gives (0.015, 0.05, 0.025).
    for (const Step& s : {Step{0, Color(1, 1, 1, 1)}, Step{12, base}, Step{23, Color(0.1f * base.r, 0.1f * base.g, 0.1f * base.b, 1)},
                          Step{6, Color((1 + base.r) / 2, (1 + base.g) / 2, (1 + base.b) / 2, 1)}}) {
        const ColorCode c = large->getColor(2, s.step);
        // Bases of a Small set start at 34 and Large brightness steps at 58, so base 2 with step 6
        // is the pair 36, 64.
        EXPECT_EQ(c.m_code, (Bytes{36, static_cast<unsigned char>(58 + s.step)}));
        ExpectColor(c.color(), s.want, "step " + std::to_string(s.step));
    }
    // Base 34 + 2 = 36 is the character $, and step 58 + 10 = 68 is D.
    EXPECT_EQ(large->getColor(2, 10).ToString(), "$D");
    ExpectColor(large->codeToColor({36, 254}), base, "no brightness step: the unshaded base");

    // Byte 85 of a Small set: option 3 redirects, the step is a base index of the Medium target.
    ExpectColor(small->codeToColor({85, 42 + 5}), medium->m_color_options[5].m_color, "redirected");
    // Redirecting bases are numbered from 82, so 84 asks for option 2. The 47 would be index 5 of
    // a Medium target, but this option has none.
    EXPECT_FALSE(small->codeInRange({84, 47})) << "option 2 does not redirect";
    ExpectColor(small->codeToColor({84, 47}), kInvalid, "not redirecting");
    // The redirect is the option's flag, not a target name.
    small->m_color_options[2].m_target_name = "Medium";
    EXPECT_FALSE(small->codeInRange({84, 47}));

    // The empty code: transparent where the set has an empty slot, invalid elsewhere; the slot's index too.
    ExpectColor(empty->codeToColor({255, 255}), Color(0, 0, 0, 0), "empty code");
    // Byte 34 is index 0, the empty slot. The step 60 is a valid one for this ring, yet the slot
    // still wins and the result is transparent.
    ExpectColor(empty->codeToColor({34, 60}), Color(0, 0, 0, 0), "empty slot by index");
    ExpectColor(large->codeToColor({255, 255}), kInvalid, "no empty slot");
    // The empty slot converts to 255 rather than to its position, 0.
    EXPECT_EQ(empty->convertBaseToZeroBased(34), 255);

    // Out of range: the invalid colour, not white; a Small brightness ring is never in range.
    ExpectColor(medium->codeToColor({42 + 16, 254}), kInvalid, "past the ring");
    // This set has no brightness ring, so a second byte of 47 is refused even though the base 47
    // is valid.
    ExpectColor(medium->codeToColor({47, 47}), kInvalid, "a step without a brightness ring");
    auto smallRing = MakeSet("SmallRing", Size::Small, Size::Small);
    EXPECT_FALSE(smallRing->codeInRange({34, 34}));
    ColorCode setless(nullptr);
    setless.refreshColor();
    ExpectColor(setless.color(), kInvalid, "no set");

    // Zero-based 3, 2 on the redirecting set: 85 and the Medium step 44.
    ColorCode c(small);
    // With false the arguments are zero-based and get converted: option 3 redirects, so the base
    // becomes 82 + 3 = 85, and 2 becomes 42 + 2 = 44 on the Medium target.
    c.updateFromCode(3, 2, false);
    EXPECT_EQ(c.m_code, (Bytes{85, 44}));
    EXPECT_EQ(c.getBaseCode(), 3);
    EXPECT_EQ(c.getBrightnessCode(), 2);
    ExpectColor(c.color(), medium->m_color_options[2].m_color, "resolved through the target");
    // With true the two numbers are already code bytes and are stored as given.
    c.updateFromCode(40, 50, true);
    EXPECT_EQ(c.m_code, (Bytes{40, 50}));
}

TEST_F(ColorCodes, GetColorOutOfRangeLogsAndGivesTheDefault) {
    // A default other than 0 keeps the fallback, 42 + 4 = 46, distinct from a valid request for
    // base 0, which is 42.
    medium->m_default_base_level = 4;
    struct Case {
        int base, brightness;
        bool valid;
    };
    // Valid bases run from 0 to 15. With no brightness ring, 0 is the brightness that passes; 1
    // and -1 are refused even with a good base.
    for (const Case& c : {Case{-1, 0, false}, Case{16, 0, false}, Case{0, 1, false}, Case{0, -1, false},
                          Case{0, 0, true}, Case{15, 0, true}}) {
        h.ClearLog();
        const ColorCode code = medium->getColor(c.base, c.brightness);
        // The numbers in the message are the ones asked for, such as 16 and 0, not those of the
        // code returned.
        const std::string message = "Could not generate color! Values out of range! Returning default code = " +
                                    std::to_string(c.base) + " brightness = " + std::to_string(c.brightness);
        EXPECT_EQ(h.LogCount(message, Engine::LogType::Error), c.valid ? 0 : 1) << message;
        EXPECT_EQ(code.m_code, c.valid ? (Bytes{static_cast<unsigned char>(42 + c.base), 254}) : (Bytes{46, 254}));
    }
}

TEST_F(ColorCodes, CloneCopiesIntoDistinctObjectsAndRandomColoursStayInTheirRings) {
    ColorCode source = large->getColor(3, 20);
    ColorCode copy(medium);
    copy.clone(source);
    EXPECT_EQ(copy, source);
    EXPECT_NE(&copy.m_code, &source.m_code);
    // Changes the copy alone. If the two shared their bytes, the source would change too and they
    // would still compare equal.
    copy.setBrightnessCode(4, true);
    EXPECT_NE(copy, source);
    EXPECT_EQ(h.LogCount("Failed to copy ColorCode!"), 0);

    std::vector<std::uint8_t> stream = {0, 0, 0, 7, 0, 0, 0, 30};
    // MakeSet fills in the ring's size but not this flag, so it is set before the draw.
    large->m_has_brightness = true;
    // Replaces the random bytes with a fixed pattern, so the draws repeat from run to run. Each
    // call starts again at the first byte, so a four-byte request gets 0, 0, 0, 7. The lambda
    // refers to stream, which must stay alive while colours are drawn.
    Zorvik::StrongRandom::Current().SetByteSource([&](std::uint8_t* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) data[i] = stream[i % stream.size()];
    });
    const ColorCode random = large->getRandomColor();
    EXPECT_TRUE(large->codeInRange(random.m_code)) << random.ToString();
    const ColorCode plain = medium->getRandomColor();
    EXPECT_EQ(plain.m_code[1], 254) << "no brightness drawn";
    // A set without bases has nothing to draw from, and the draw throws instead of returning a
    // default.
    EXPECT_THROW(MakeSet("None", Size::None, Size::None)->getRandomColor(), std::out_of_range);
}

// The malformed texts give one verdict on every path: the code logs and keeps
// its value, the set raises the read error, the definition reader fails the read.
TEST_F(ColorCodes, MalformedTextsGiveOneVerdictOnEveryParsePath) {
    struct Case {
        const char* name;
        std::string text;
        const char* logged;  // by updateFromString
        bool raises;         // from stringToCode
    };
    // Length is counted in UTF-16 units and judged before range. U+1F600 is a pair of units, so it
    // passes the length check and fails on its first, U+D83D; "%9" followed by U+0100 is three
    // units and is reported for its length. In the invalid text, 0xC3 opens a two-byte sequence
    // that the bracket does not continue.
    const Case cases[] = {
        {"a unit above U+00FF", "%\u0100", "Color string character out of range: U+0100", true},
        {"first unit above U+00FF", "\u0101\u00FE", "Color string character out of range: U+0101", true},
        {"outside the BMP", "\U0001F600", "Color string character out of range: U+D83D", true},
        {"not UTF-8", std::string("\xC3("), "Color string is not valid UTF-8", true},
        {"one character", "%", "Color string must be of length 2, is: 1", false},
        {"three characters", "%9!", "Color string must be of length 2, is: 3", false},
        {"three with U+0100", "%9\u0100", "Color string must be of length 2, is: 3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.ClearLog();
        // Starts from 47 rather than 42, so a reset to index 0 would be noticed.
        ColorCode code = medium->getColor(5);
        code.updateFromString(c.text, true);
        EXPECT_EQ(code.m_code, (Bytes{47, 254})) << "nothing changes";
        // Counted before stringToCode runs below, so a message from that call cannot add to the
        // number.
        EXPECT_EQ(h.LogCount(c.logged, Engine::LogType::Error), 1);
        if (c.raises) {
            EXPECT_THROW(medium->stringToCode(c.text), Zorvik::DefinitionReadError);
            // The character check does not depend on a palette, so a null set raises the same
            // error.
            EXPECT_THROW(ColorCode::FromField(nullptr, c.text), Zorvik::DefinitionReadError) << "without a set";
        } else {
            // A wrong length does not raise here: the set answers with index 0, bytes 42 and 254.
            EXPECT_EQ(medium->stringToCode(c.text).m_code, (Bytes{42, 254}));
        }
    }
    ColorCode code = medium->getColor(5);
    // The digit 1 is byte 49, index 7 of the Medium ring (42 + 7).
    code.updateFromString("1\u00FE", true);
    EXPECT_EQ(code.m_code, (Bytes{49, 254})) << "two characters up to U+00FF are the bytes";
}

TEST(ColorCodeDefinitions, TheDefinitionReaderFailsTheReadOnAColourAboveU00FFAndKeepsTheColours) {
    ZorvikTest::RuntimeHarness h{{.name = "colour-definition"}};
    h.Log().SetCapture(true);
    ASSERT_TRUE(AvatarTest::PlaceDatabase(h));
    AvatarTest::MakeAvatar(true, "Local");
    AvatarTest::Avatar remote = AvatarTest::MakeAvatar(false, "Remote");
    const std::string good = AvatarTest::TestAvatarV4();
    remote.clothes->setDefinition(good, Zorvik::SetDefinitionType::NoRejig, true);
    const std::string hair = remote.clothes->m_hair.m_colors[0].m_main.ToString();
    // Later steps search the definition for "FringeSweep!%9!", so the test stops here if the hair
    // colour is not the one that text spells.
    ASSERT_EQ(hair, "%9");
    struct Case {
        const char* name;
        std::string field;
        bool fails;
    };
    // A character out of range fails the whole read; a wrong length is tolerated and the read goes
    // on.
    for (const Case& c : {Case{"U+0100", "%\u0100", true}, Case{"U+0100 first", "\u0100\u00FE", true},
                          Case{"one character", "%", false}, Case{"three characters", "%9%", false}}) {
        SCOPED_TRACE(c.name);
        std::string hostile = good;
        hostile.replace(hostile.find("FringeSweep!%9!"), 15, "FringeSweep!" + c.field + "!");
        bool raised = false;
        try {
            remote.clothes->setDefinition(hostile, Zorvik::SetDefinitionType::NoRejig, true);
        } catch (const Zorvik::DefinitionReadError&) {
            raised = true;
        }
        EXPECT_EQ(raised, c.fails);
        if (c.fails) {
            // Checked for failed reads alone, since a tolerated wrong length may legitimately
            // change the hair colour.
            EXPECT_EQ(remote.clothes->m_hair.m_colors[0].m_main.ToString(), hair) << "the colours stay";
        }
        // Puts the good look back so that the next case starts from the same colours.
        remote.clothes->setDefinition(good, Zorvik::SetDefinitionType::NoRejig, true);
    }
}

// Empty eye and lip colours ("NULL"): with the palettes they read as index 0 of their
// set, without them as no bytes (an empty field); either way what is written reads back equal.
TEST(ColorCodeDefinitions, WhatADefinitionWritesReadsBackEqualWithAndWithoutThePalettes) {
    std::string look = AvatarTest::TestAvatarV4();
    // The character * is byte 42, so this is the code for index 0 without a brightness step, the
    // same code that "NULL" reads as when the palettes are present.
    const std::string code = "*" + AvatarTest::kFE;
    for (const auto& [from, to] : {std::pair{"Eyes_Style_12!" + code + "!" + code + "!", std::string("Eyes_Style_12!NULL!NULL!")},
                                   std::pair{"NULL!NULL!NULL!" + code + "!NULL!", std::string("NULL!NULL!NULL!NULL!NULL!")}}) {
        const auto at = look.find(from);
        // Stops before replace, which would throw if the text were not found.
        ASSERT_NE(at, std::string::npos) << from;
        look.replace(at, from.size(), to);
    }
    for (const bool palettes : {true, false}) {
        SCOPED_TRACE(palettes ? "with the palettes" : "without");
        // A new harness for each pass, created inside the loop, so the pass without palettes does
        // not find the database placed by the first.
        ZorvikTest::RuntimeHarness h{{.name = "colour-round-trip"}};
        if (palettes) {
            ASSERT_TRUE(AvatarTest::PlaceDatabase(h));
        }
        AvatarTest::Avatar a = AvatarTest::MakeAvatar(false, "Remote");
        a.clothes->setDefinition(look, Zorvik::SetDefinitionType::NoRejig, true);
        const std::string once = a.clothes->getDefinition();
        EXPECT_EQ(a.clothes->m_eyes.m_color.ToString(), palettes ? "*" + AvatarTest::kFE : "");
        EXPECT_EQ(a.clothes->m_lips.m_color.ToString(), palettes ? "*" + AvatarTest::kFE : "");
        a.clothes->setDefinition(once, Zorvik::SetDefinitionType::NoRejig, true);
        // The second result is compared with the first, not with the input: with the palettes, the
        // "NULL" eye colour comes back as an explicit index 0 code, so the text may change once
        // and must then stay the same.
        EXPECT_EQ(a.clothes->getDefinition(), once);
    }
}

TEST(ColorCodePalettes, TheShippedPalettesPassTheCheckAndEveryRedirectResolves) {
    ZorvikTest::RuntimeHarness h{{.name = "colour-palettes"}};
    // Capture has to be on before the database is placed, or complaints about its sets would be
    // missed by the count below.
    h.Log().SetCapture(true);
    auto* db = AvatarTest::PlaceDatabase(h);
    ASSERT_TRUE(db);
    EXPECT_EQ(h.LogCount("Color Set:"), 0);
    for (const char* name : {"HueFull", "HueFullEmpty", "HairColor", "EyeColors", "LipsColors", "SkinColors"}) {
        auto set = db->getColorSet(name);
        ASSERT_TRUE(set) << name;
        const ColorCode d = set->getDefaultColor();
        EXPECT_TRUE(set->codeInRange(d.m_code)) << name << " default " << d.ToString();
        for (const auto& option : set->m_color_options)
            if (option.m_retarget) {
                // The target is a weak pointer, so lock() returns null if the named set was not
                // linked or is no longer alive.
                EXPECT_TRUE(option.m_target_colorset.lock()) << name << " -> " << option.m_target_name;
            }
    }
    EXPECT_TRUE(db->getColorSet("HueFullEmpty")->hasEmptySlot());
    EXPECT_GE(db->getColorSet("LipsColors")->m_color_options.size(), 16u);
    // The developer test avatar's garment colour "RD" is a shade of the first HueFull segment's target.
    const ColorCode rd = db->getColorSet("HueFull")->stringToCode("RD");
    // R is byte 82, the redirecting form of option 0. An unlinked target would give the invalid
    // colour.
    EXPECT_FALSE(rd.color() == kInvalid);
}

// The catalogue's check of a bad fixture set logs both of its texts.
TEST(ColorCodePalettes, TheCatalogueCheckLogsBothTexts) {
    ZorvikTest::RuntimeHarness h{{.name = "colour-check"}};
    h.Log().SetCapture(true);
    auto* go = Engine::GameObject::Create("Db");
    // Kept inactive while it is put together, so the list is filled before the catalogue goes
    // live.
    go->SetActive(false);
    auto* list = go->AddComponent<Zorvik::ColorWheelColorSetList>();
    auto mismatched = MakeSet("Short", Size::Medium, Size::None);
    // A Medium base calls for 16 options; cutting the list to 3 creates the mismatch.
    mismatched->m_color_options.resize(3);
    auto sizeless = MakeSet("Sizeless", Size::None, Size::None);
    list->m_color_sets = {MakeSet("HueFull", Size::Small, Size::Large), mismatched, sizeless};
    go->AddComponent<Zorvik::AvatarCustomizationDatabase>();
    go->SetActive(true);
    // The check gets two frames to run before the log is read.
    h.StepFrames(2);
    h.ExpectLogged("Color Set: Short - base size and color list size don't match!", Engine::LogType::Error);
    h.ExpectLogged("Color Set: Sizeless base wheel must have a size!", Engine::LogType::Error);
    // The well-formed set sits in the same list, which shows that the check names the bad sets
    // alone.
    EXPECT_EQ(h.LogCount("Color Set: HueFull"), 0);
}

}  // namespace
