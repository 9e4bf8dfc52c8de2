/*
 * Runs the text and time helpers of the backend against fixed inputs: percent escapes, the URL
 * form of Base64, lists of records as Base64 text, and Unix times. Inverse pairs are run as round
 * trips, and the escapes and the Base64 URL form are also held to literal results, so an error
 * shared by both halves would still show. The tests that read the log or set the clock create a
 * RuntimeHarness first.
 */
#include "backend/ServerUtils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend/ServerTime.h"
#include "platform/engine/Time.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::ServerTime;
using Zorvik::ServerUtils;

TEST(ServerUtilsTest, QueryValuesEscapeEverythingButUnreservedCharactersAsUtf8) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {" ", "%20"},         {"=", "%3D"},           {"%", "%25"},
        {"\xC3\xA9", "%C3%A9"},  // U+00E9 keeps its UTF-8 bytes
        {"\xE2\x82\xAC", "%E2%82%AC"},  // U+20AC is kept, not dropped
        {"a&b", "a%26b"},     {"+#?", "%2B%23%3F"}, {"AZaz09-._~", "AZaz09-._~"},
        {"\n\x7f", "%0A%7F"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(ServerUtils::EscapeURLParam(in), out) << in;
}

TEST(ServerUtilsTest, PathParametersRoundTripAndBadEscapesStayAsTheyAre) {
    for (const std::string s : {"AB12CD34", "a b/c?d#e", "\xC3\xA9\xE2\x82\xAC", "100%"})
        EXPECT_EQ(ServerUtils::UnEscapePathParam(ServerUtils::EscapePathParam(s)), s) << s;
    // Dots are unreserved and stay; the slash becomes %2F, so the text remains a single path
    // segment.
    EXPECT_EQ(ServerUtils::EscapePathParam("../x"), "..%2Fx");
    EXPECT_EQ(ServerUtils::UnEscapePathParam("%4"), "%4");
    // An escape without two hex digits is copied through and decoding goes on after it, so %41
    // still becomes A.
    EXPECT_EQ(ServerUtils::UnEscapePathParam("%zz%41"), "%zzA");
}

TEST(ServerUtilsTest, Base64URLReplacesTheThreeCharacters) {
    const std::vector<std::uint8_t> bytes = {0xFB, 0xFF};
    // The bits 11111011 11111111 split into 62, 63 and 60, which plain Base64 writes as "+/8=".
    EXPECT_EQ(ServerUtils::ToBase64URL(bytes), "-_8.");
    EXPECT_EQ(ServerUtils::FromBase64URL("-_8."), bytes);
    // The padding mark is required: three characters are not a whole group of four.
    EXPECT_THROW(ServerUtils::FromBase64URL("-_8"), std::invalid_argument);
}

struct Upload {
    std::string file;
    int part = 0;
    friend void to_json(nlohmann::json& j, const Upload& u) { j = {{"file", u.file}, {"part", u.part}}; }
    friend void from_json(const nlohmann::json& j, Upload& u) {
        // at() throws when a member is absent, so a record cannot be read half filled.
        j.at("file").get_to(u.file);
        j.at("part").get_to(u.part);
    }
};

TEST(ServerUtilsTest, RecordListsRoundTripAndBadTextGivesNoneWithAWarning) {
    ZorvikTest::RuntimeHarness h;
    const std::vector<Upload> queue = {{"a.jpg", 1}, {"b.mp4", 7}};
    const auto text = ServerUtils::ToBase64(queue);
    const auto back = ServerUtils::FromBase64<std::vector<Upload>>(text);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[1].file, "b.mp4");
    EXPECT_EQ((*back)[1].part, 7);

    EXPECT_FALSE(ServerUtils::FromBase64<std::vector<Upload>>("not base64!"));
    // This text is valid Base64 and valid JSON, but it holds an object where a list is wanted.
    EXPECT_FALSE(ServerUtils::FromBase64<std::vector<Upload>>(ServerUtils::ToBase64(nlohmann::json{{"x", 1}})));
    int warnings = 0;
    for (const auto& m : h.Messages(Engine::LogType::Warning)) warnings += m.starts_with("Failed to decode Base64: ");
    EXPECT_EQ(warnings, 2);
}

TEST(ServerTimeTest, UnixTimesCountWholeSecondsAndMillisecondsFromTheEpoch) {
    using namespace std::chrono;
    // The fractions are chosen to show truncation: rounding would give a second ending in 001 and
    // 988 milliseconds.
    const auto date = ServerTime::Date(seconds(1700000000) + milliseconds(987) + microseconds(654));
    EXPECT_EQ(ServerTime::ToUnixTime(date), 1700000000);
    EXPECT_EQ(ServerTime::ToUnixTimeMs(date), 1700000000987);
    EXPECT_EQ(ServerTime::FromUnixTime(1700000000), ServerTime::Date(seconds(1700000000)));

    ZorvikTest::RuntimeHarness h;
    h.runtime().Service<Engine::TimeState>().SetWallClock(date);
    EXPECT_EQ(ServerTime::NowLocalUnixTime(), 1700000000);
    h.StepSeconds(2);
    EXPECT_EQ(ServerTime::NowLocalUnixTime(), 1700000002);
}

}  // namespace
