#include "backend/Subdomain.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/BackendTestApp.h"
#include "standin/BackendStandIn.h"
#include "support/HttpPump.h"
#include "standin/StandInReports.h"
#include "foundation/Handler.h"
#include "foundation/ObjectSync.h"
#include "foundation/DetectedDevice.h"
#include "storage/DBPrefs.h"
#include "storage/SQLiteDB.h"
#include "storage/SQLiteQuery.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::DBPrefs;
using Zorvik::Subdomain;
using ZorvikTest::BackendStandIn;
using ZorvikTest::PumpSeconds;
using ZorvikTest::PumpUntil;
using ZorvikTest::StandInReports;

struct Announced {
    std::vector<std::string> values;
    // Values keep their order and may be empty text, which is how a cleared subdomain is
    // announced.
    void On(const std::shared_ptr<Subdomain::Changed>& c) {
        if (c) values.push_back(c->Subdomain);
    }
};

class SubdomainTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend.Start();
        objects = ZorvikTest::AddBackend(backend.URL());
        ASSERT_TRUE(PumpUntil(h, [] { return Zorvik::Server::ready(); }, 3000));
        // SetReply files its answer under this id, so it has to be read before a test sets a
        // reply.
        device = Zorvik::DetectedDevice::uid();
        Zorvik::ObjectSync::Subscribe(Zorvik::MakeHandler(&announced, &Announced::On));
        backend.ClearRequests();
    }
    // The handler is built anew from the same object and method, which is what matches it to the
    // subscribed one. It must go before announced is destroyed.
    void TearDown() override { Zorvik::ObjectSync::UnSubscribe(Zorvik::MakeHandler(&announced, &Announced::On)); }
    // A stored subdomain has to be written before this call, since the tests read CurrentSubdomain
    // as soon as it returns.
    Subdomain* StartChecks() {
        auto* s = Engine::GameObject::Create("Subdomain")->AddComponent<Subdomain>();
        h.StepFrames(1);
        return s;
    }
    std::size_t Checks() { return backend.Count("GET", "/status/client"); }
    void SetReply(std::optional<std::string> subdomain) {
        backend.Area<StandInReports>().SetSubdomain(device, std::move(subdomain));
    }

    // Members are destroyed in reverse order, so the objects go before the harness, and the
    // backend outlives both.
    BackendStandIn backend;
    ZorvikTest::RuntimeHarness h;
    ZorvikTest::BackendObjects objects;
    Announced announced;
    std::string device;
};

TEST_F(SubdomainTest, OnlyChangesAreStoredAndAnnouncedChecking10SecondsApart) {
    Subdomain* s = StartChecks();
    EXPECT_EQ(s->CurrentSubdomain(), "");
    // The two waits stop on either side of the ten-second mark: nothing at 9.5 s, one check by
    // 10.5 s.
    PumpSeconds(h, 9.5);
    EXPECT_EQ(Checks(), 0u);
    PumpSeconds(h, 1);
    ASSERT_EQ(Checks(), 1u);
    const auto first = backend.Requests().back();
    ASSERT_EQ(first.query.size(), 1u);
    EXPECT_EQ(first.query[0], (std::pair<std::string, std::string>("device", device)));
    EXPECT_TRUE(first.Header("Authorization"));
    EXPECT_TRUE(announced.values.empty()) << "an empty reply on a first start announces nothing";
    EXPECT_FALSE(DBPrefs::HasKey(Subdomain::ACCOUNT_SUBDOMAIN_KEY));

    SetReply("eu-2");
    // Time runs from 10.5 s to 40.5 s, so checks fall at about 20, 30 and 40 s. All three replies
    // say eu-2, yet it is announced once.
    PumpSeconds(h, 30);
    EXPECT_EQ(Checks(), 4u);
    EXPECT_EQ(announced.values, (std::vector<std::string>{"eu-2"}));
    EXPECT_EQ(s->CurrentSubdomain(), "eu-2");
    EXPECT_EQ(DBPrefs::GetString(Subdomain::ACCOUNT_SUBDOMAIN_KEY), "eu-2");

    // An empty reply counts as a change here because eu-2 was current; on the first start it
    // matched the empty value already held.
    SetReply(std::nullopt);
    PumpSeconds(h, 30);
    EXPECT_EQ(announced.values, (std::vector<std::string>{"eu-2", ""}));
    EXPECT_EQ(DBPrefs::GetString(Subdomain::ACCOUNT_SUBDOMAIN_KEY), "");
}

TEST_F(SubdomainTest, TheStoredSubdomainIsTakenWithoutAnnouncingIt) {
    DBPrefs::SetString(Subdomain::ACCOUNT_SUBDOMAIN_KEY, "eu-2");
    Subdomain* s = StartChecks();
    EXPECT_EQ(s->CurrentSubdomain(), "eu-2");
    SetReply("eu-2");
    PumpSeconds(h, 21);
    EXPECT_EQ(Checks(), 2u);
    EXPECT_TRUE(announced.values.empty());
}

TEST_F(SubdomainTest, UnreadableRepliesAndFailuresChangeNothing) {
    SetReply("eu-2");
    Subdomain* s = StartChecks();
    // The first check takes eu-2, so the bad replies below have a value they could wrongly
    // replace.
    PumpSeconds(h, 10.5);
    ASSERT_EQ(announced.values.size(), 1u);
    struct Case {
        const char* name;
        ZorvikTest::ScriptedAnswer answer;
    };
    const std::vector<Case> cases = {{"not JSON", {.status = 200, .body = "<html>"}},
                                     {"not an object", {.status = 200, .body = "[1]"}},
                                     {"subdomain not text", {.status = 200, .body = R"({"subdomain":7})"}},
                                     {"server error", {.status = 500, .body = "{}"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.Script("GET", "/status/client", c.answer);
        // The count is taken anew for every case, so a check that failed must still be followed by
        // the next one on time.
        const std::size_t before = Checks();
        PumpSeconds(h, 10);
        EXPECT_EQ(Checks(), before + 1);
        EXPECT_EQ(s->CurrentSubdomain(), "eu-2");
    }
    // Four cases give three warnings: the 500 reply is treated as a failed request, not as an
    // unreadable status.
    EXPECT_EQ(h.LogCount("Subdomain: unreadable status reply", Engine::LogType::Warning), 3)
        << ::testing::PrintToString(h.Messages());
    EXPECT_EQ(announced.values.size(), 1u);
}

TEST_F(SubdomainTest, DestroyingTheComponentStopsTheChecks) {
    Subdomain* s = StartChecks();
    PumpSeconds(h, 10.5);
    ASSERT_EQ(Checks(), 1u);
    Engine::Object::DestroyImmediate(s->gameObject());
    // Forty seconds would have held four more checks.
    PumpSeconds(h, 40);
    EXPECT_EQ(Checks(), 1u);
}

}  // namespace
