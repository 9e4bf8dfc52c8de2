// The drop header's JSON: written with its seven keys in sorted order and
// read back whole; a header that breaks off keeps what came before.

#include <gtest/gtest.h>

#include "ar/drop/ARDropHeader.h"
#include "support/RuntimeHarness.h"

using namespace Zorvik;

TEST(ARDropHeader, RoundTripsItsSevenKeysInSortedOrder) {
    ZorvikTest::RuntimeHarness h;
    ARDropHeader header;
    header.m_name = "Hello there";
    header.m_avatarDefinition = "AV2:body=3;hair=7";
    header.m_latitude = 51.5f;
    header.m_longitude = -0.25f;
    header.m_heading = 270.0f;
    header.m_height = 1.75f;
    header.m_recordingID = "ZORVIKrecording0123456789";
    const nlohmann::json j = header.toJSON();
    EXPECT_EQ(j.dump(),
              R"({"AV2Def":"AV2:body=3;hair=7","Name":"Hello there","heading":270.0,"height":1.75,"lat":51.5,)"
              R"("lon":-0.25,"recordID":"ZORVIKrecording0123456789"})");
    const ARDropHeader back = ARDropHeader::fromJSON(nlohmann::json::parse(j.dump()));
    EXPECT_EQ(back.m_name, header.m_name);
    EXPECT_EQ(back.m_avatarDefinition, header.m_avatarDefinition);
    EXPECT_EQ(back.m_latitude, header.m_latitude);
    EXPECT_EQ(back.m_longitude, header.m_longitude);
    EXPECT_EQ(back.m_heading, header.m_heading);
    EXPECT_EQ(back.m_height, header.m_height);
    EXPECT_EQ(back.m_recordingID, header.m_recordingID);
    h.ExpectNoErrors();
}

// Keys are read in the table's order: a missing or mistyped one stops the
// read there, names the header "???" and forgets its recording id.
TEST(ARDropHeader, AHeaderThatBreaksOffKeepsWhatCameBeforeAndIsNamedUnknown) {
    ZorvikTest::RuntimeHarness h;
    nlohmann::json j = {{"Name", "Hi"}, {"AV2Def", "AV2:def"}, {"lon", 2.0}, {"heading", 3.0},
                        {"height", 4.0}, {"recordID", "ZORVIKfile000000001"}};
    const ARDropHeader noLat = ARDropHeader::fromJSON(j);
    EXPECT_EQ(noLat.m_name, "???");
    EXPECT_EQ(noLat.m_avatarDefinition, "AV2:def");
    EXPECT_EQ(noLat.m_recordingID, "");
    EXPECT_EQ(noLat.m_latitude, 0);
    EXPECT_EQ(noLat.m_longitude, 0);
    EXPECT_EQ(noLat.m_heading, 0);
    EXPECT_EQ(noLat.m_height, 0);
    const auto errors = h.Messages(Engine::LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Failed to load SkeldaHeader from JSON:\n", 0), 0u) << errors[0];

    j["lat"] = 1.0;
    j["height"] = "tall";
    const ARDropHeader badHeight = ARDropHeader::fromJSON(j);
    EXPECT_EQ(badHeight.m_name, "???");
    EXPECT_EQ(badHeight.m_heading, 3.0f) << "read before the failure";
    EXPECT_EQ(badHeight.m_height, 0);
    EXPECT_EQ(badHeight.m_recordingID, "");
}
