#include "backend/Analytics.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "backend/BackendTestApp.h"
#include "standin/BackendStandIn.h"
#include "support/HttpPump.h"
#include "standin/StandInReports.h"
#include "menus/SystemMenu.h"
#include "storage/SQLiteDB.h"
#include "storage/SQLiteQuery.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::Analytics;
using Zorvik::AnalyticsMap;
using ZorvikTest::BackendStandIn;
using ZorvikTest::PumpUntil;
using ZorvikTest::StandInReports;

// Turns each call into one string, so a single vector comparison checks kind, arguments and order
// together.
struct RecordingProvider : Zorvik::IAnalyticsProvider {
    std::vector<std::string> calls;
    void LogScreen(const std::string& screen) override { calls.push_back("screen " + screen); }
    void LogEvent(const std::string& category, const std::string& action, const std::optional<std::string>& label,
                  std::int64_t value) override {
        calls.push_back("event " + category + "/" + action + "/" + label.value_or("<none>") + "/" +
                        std::to_string(value));
    }
    void Dispose() override { calls.push_back("dispose"); }
};

// The text must be well-formed JSON, since parse throws otherwise; a wrong shape gets through to
// FromJson.
AnalyticsMap MapOf(const char* json) { return AnalyticsMap::FromJson(nlohmann::json::parse(json)); }

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend.Start();
        objects = ZorvikTest::AddBackend(backend.URL());
        // The system menu hosts the events' requests once it is there.
        PlaceMenu();
        // Waits at most 3000 frames. A failure here leaves SetUp before the optional account id is
        // dereferenced.
        ASSERT_TRUE(PumpUntil(h, [] { return Zorvik::Server::ready(); }, 3000));
        id = *objects.account->id;
    }
    // Also called in mid-test to replace a destroyed menu, so it reassigns host and checks that
    // the new component is the one analytics now uses.
    void PlaceMenu() {
        host = Engine::GameObject::Create("SystemMenu")->AddComponent<Zorvik::SystemMenu>();
        ASSERT_EQ(Analytics::TaskHost(), host);
    }
    StandInReports& reports() { return backend.Area<StandInReports>(); }
    // Runs the call and waits for its one event to arrive.
    StandInReports::AnalyticsEvent SendOne(const std::function<void()>& call) {
        const std::size_t before = reports().Analytics().size();
        call();
        // EXPECT is used because gtest's ASSERT macros can't be used in a function that returns a
        // value. The test therefore runs on after a timeout, and the empty check below keeps
        // back() off an empty list.
        EXPECT_TRUE(PumpUntil(h, [&] { return reports().Analytics().size() > before; }, 300));
        const auto all = reports().Analytics();
        EXPECT_EQ(all.size(), before + 1);
        return all.empty() ? StandInReports::AnalyticsEvent{} : all.back();
    }

    BackendStandIn backend;
    ZorvikTest::RuntimeHarness h;
    ZorvikTest::BackendObjects objects;
    // Not owned by the fixture; it dangles once the menu is destroyed, until PlaceMenu sets it
    // again.
    Zorvik::SystemMenu* host = nullptr;
    std::string id;
};

TEST_F(AnalyticsTest, BackendEventsArriveUnderTheirNamesWithTheirAttributesInSortedKeyOrder) {
    Analytics::Class().eventMap = MapOf(R"({"MappedEvents": [{"DefaultName": "Options", "ReportedName": "Settings"}]})");
    Analytics::Class().eventMapLoaded = true;
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* event;
        // Compared as exact text, so key order and number format count too.
        const char* body;
    };
    using M = Analytics::MediaEventType;
    // "Screen " is added after mapping, as names match whole: Options becomes Settings, then
    // "Screen Settings". 9007199254740993 is 2^53 + 1, which a double would round to
    // 9007199254740992, so the instance travels as a string. Elapsed is a string as well, and 3.0f
    // gives "3", while the dwell time stays a number, 4.0. The byte 0xFF turns into EF BF BD, the
    // UTF-8 form of U+FFFD. A bitrate of 2048 is reported as 2048 / 1024 = 2.
    const std::vector<Case> cases = {
        {"screen, mapped", [] { Analytics::LogScreen("Options"); }, "InterfaceAction",
         R"({"InterfaceId":"Screen Settings"})"},
        {"interface action", [] { Analytics::InterfaceAction("Options", "ScreenTouch"); }, "InterfaceAction",
         R"({"ActivationMode":"ScreenTouch","InterfaceId":"Settings"})"},
        {"reason none is left out", [] { Analytics::JoinUserFailed("ABCD1234", std::nullopt); }, "JoinUserFailed",
         R"({"TargetId":"ABCD1234"})"},
        {"keys sorted, not in call order", [] { Analytics::InviteUserFailed("ABCD1234", "Busy"); },
         "InviteUserFailed", R"({"Reason":"Busy","TargetId":"ABCD1234"})"},
        {"no attributes", [] { Analytics::OverheatWarning(); }, "OverheatWarning", "{}"},
        {"bad UTF-8 from a peer is replaced, not thrown", [] { Analytics::BrimoSent("wave\xff"); }, "BrimoSent",
         "{\"Brimo\":\"wave\xEF\xBF\xBD\"}"},
        {"360 image", [] { Analytics::ContentUploaded("Image", "ThreeSixty"); }, "ContentUploaded",
         R"({"FileType":"Image/ThreeSixty"})"},
        {"video has no image type", [] { Analytics::ContentShared("Video", "Simple"); }, "ContentShared",
         R"({"FileType":"Video"})"},
        {"media event: instance beyond double precision stays exact text",
         [] { Analytics::MediaEvent(M::MediaSeekComplete, "Movie", "F1", 9007199254740993LL, 12.5f); },
         "MediaSeekComplete",
         R"({"ConversationHostState":true,"Elapsed":"12.5","EventType":"Movie","FileId":"F1","FileInstance":"9007199254740993"})"},
        {"paused heartbeat", [] { Analytics::MediaHeartbeat(true, "Movie", "F1", 7, 3.0f, 2.5f, 4.0f); },
         "MediaPaused",
         R"({"ConversationHostState":true,"DwellTimeInSeconds":4.0,"Elapsed":"3","EventType":"Movie","FileId":"F1","FileInstance":"7","PlayTimeInSeconds":2.5})"},
        {"segment: bitrate in KiB",
         [] { Analytics::MediaSegment(3, "Movie", "F1", 7, 1.5f, 2, 0.25f, 1, 2048, 0.75f); }, "MediaSegment",
         R"({"AverageBitrate":2,"BitrateChanges":1,"BufferEvents":2,"Elapsed":"1.5","EventType":"Movie","FileId":"F1","FileInstance":"7","Segment":3,"TimeToStart":0.75,"TotalBufferDuration":0.25})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = SendOne(c.call);
        EXPECT_EQ(got.accountId, id);
        EXPECT_EQ(got.event, c.event);
        EXPECT_EQ(got.body, c.body);
    }
    const auto last = backend.Requests().back();
    EXPECT_EQ(last.Header("Content-Type"), "application/json");
    EXPECT_EQ(last.Header("Authorization"), "Zorvik " + backend.Account(id)->token);
}

TEST_F(AnalyticsTest, NothingIsSentOrLoggedWithoutAnOnlineBackendAnAccountOrTheMenu) {
    struct Case {
        const char* name;
        std::function<void()> breakIt;
        std::function<void()> mendIt;
    };
    // The token is copied into mendIt while this list is built, before breakIt resets it;
    // otherwise there would be nothing left to restore.
    const std::vector<Case> cases = {
        {"offline", [&] { objects.status->online = false; }, [&] { objects.status->online = true; }},
        {"pending account", [&] { objects.account->token.reset(); },
         [&, token = objects.account->token] { objects.account->token = token; }},
        {"no menu", [&] { Engine::Object::DestroyImmediate(host->gameObject()); }, [&] { PlaceMenu(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.breakIt();
        // Cleared after the break, so that lines logged by breaking the condition don't count
        // against the call.
        h.ClearLog();
        Analytics::RecordReality("AR");
        h.StepFrames(10);
        // The count runs over the whole test, so it also covers the earlier cases. The text
        // searched for below lacks its first letter to match both "Analytics" and "analytics".
        EXPECT_EQ(backend.Count("POST", "/user/" + id + "/analytics/SwitchReality"), 0u);
        // The online monitor may log its own checks meanwhile.
        EXPECT_TRUE(ZorvikTest::LinesContaining(h.runtime(), "nalytics").empty());
        c.mendIt();
    }
    // The same call goes out once everything is back.
    EXPECT_EQ(SendOne([] { Analytics::RecordReality("AR"); }).body, R"({"Reality":"AR"})");
}

TEST_F(AnalyticsTest, AFailedEventLogsOneWarningAndIsNotRetried) {
    const std::string path = "/user/" + id + "/analytics/SessionRecordStart";
    backend.Script("POST", path, {.status = 500, .body = R"({"message":"BROKEN"})"});
    Analytics::SessionRecordStart();
    ASSERT_TRUE(PumpUntil(h, [&] { return !ZorvikTest::LinesContaining(h.runtime(), "Failed to send analytics: ").empty(); },
                          300));
    // Leaves time for a second attempt, which would raise the POST count to 2.
    ZorvikTest::PumpSeconds(h, 2);
    EXPECT_EQ(backend.Count("POST", path), 1u);
    EXPECT_EQ(ZorvikTest::LinesContaining(h.runtime(), "Failed to send analytics: ").size(), 1u);
    EXPECT_TRUE(reports().Analytics().empty());
}

TEST(AnalyticsMapTest, ANameIsReportedUnderItsMappedNameOnlyWhenExactlyOneEntryNamesIt) {
    const auto map = MapOf(R"({"MappedEvents": [
        {"DefaultName": "Options", "ReportedName": "Settings"},
        {"DefaultName": "Twice", "ReportedName": "First"},
        {"DefaultName": "Twice", "ReportedName": "Second"},
        {"DefaultName": "options", "ReportedName": "lower"}]})");
    EXPECT_EQ(map.Map("Options"), "Settings");
    EXPECT_EQ(map.Map("Twice"), "Twice");
    EXPECT_EQ(map.Map("Other"), "Other");
    EXPECT_EQ(map.Map("OPTIONS"), "OPTIONS") << "names compare exactly";
    ASSERT_TRUE(map.MappedEvents);
    // Four entries shrink to three: the two for "Twice" count as equal despite their reported
    // names, and the first is kept in its place. "options" and "Options" stay separate.
    const auto distinct = map.MappedEvents->Distinct();
    ASSERT_EQ(distinct.size(), 3u);
    EXPECT_EQ(distinct[1].ReportedName, "First");

    // A missing list, a list of the wrong type and a root that isn't an object all leave
    // MappedEvents unset, and names pass through unchanged.
    for (const char* noList : {R"({})", R"({"MappedEvents": 3})", R"([1, 2])"}) {
        SCOPED_TRACE(noList);
        const auto empty = MapOf(noList);
        EXPECT_FALSE(empty.MappedEvents);
        EXPECT_EQ(empty.Map("Options"), "Options");
    }
}

TEST(AnalyticsProviderTest, TheProviderGetsMappedScreensAndEventsWithDefaultsAndNothingWhenDisabled) {
    ZorvikTest::RuntimeHarness h;
    // The test keeps its own share, so the calls can still be read after Shutdown.
    auto provider = std::make_shared<RecordingProvider>();
    Analytics::SetProvider(provider);
    Analytics::Class().eventMap = MapOf(R"({"MappedEvents": [{"DefaultName": "Options", "ReportedName": "Settings"}]})");
    Analytics::Class().eventMapLoaded = true;

    Analytics::LogScreen("Options");
    Analytics::LogEvent("Join", "User");
    Analytics::LogEvent("Join", "User", "Failed");
    Analytics::LogEvent("Join", "User", "Failed", 5);
    // Silences the next two calls, yet Shutdown still disposes of the provider, so "dispose"
    // directly follows the last enabled event.
    Analytics::Class().gaEnabled = false;
    Analytics::LogScreen("Options");
    Analytics::LogEvent("Join", "User");
    Analytics::Shutdown();
    EXPECT_EQ(provider->calls, (std::vector<std::string>{"screen Settings", "event Join/User/<none>/0",
                                                          "event Join/User/Failed/0", "event Join/User/Failed/5",
                                                          "dispose"}));
}

TEST(AnalyticsProviderTest, WithoutAnEventMapResourceNamesAreReportedUnchanged) {
    ZorvikTest::RuntimeHarness h;
    auto provider = std::make_shared<RecordingProvider>();
    Analytics::SetProvider(provider);
    Analytics::LogScreen("Options");
    EXPECT_EQ(provider->calls, (std::vector<std::string>{"screen Options"}));
    // Having no map must not be logged as an error either.
    h.ExpectNoErrors();
}

}  // namespace
