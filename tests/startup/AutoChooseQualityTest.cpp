#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "backend/Account.h"
#include "backend/Server.h"
#include "backend/ServerStatus.h"
#include "experiences/GraphicsQuality.h"
#include "standin/BackendStandIn.h"
#include "support/HttpPump.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/CoroutineScheduler.h"
#include "platform/engine/GameObject.h"
#include "startup/AutoChooseQuality.h"
#include "storage/DBPrefs.h"
#include "storage/Database.h"
#include "storage/SQLiteQuery.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::AutoChooseQuality;
using Zorvik::GraphicsQuality;
using ZorvikTest::PumpUntil;

TEST(AutoChooseQuality, ThisEditionOnlyAppliesTheStoredQuality) {
    ZorvikTest::RuntimeHarness h;
    h.Build([] { Engine::GameObject::Create("Quality")->AddComponent<AutoChooseQuality>(); });
    // Ten frames give a repeated application time to show up as a count above one.
    h.StepFrames(10);
    // Before the databases open the stored quality reads as "SD", the level "Good".
    EXPECT_EQ(h.LogCount("Applying Good quality"), 1);
    EXPECT_EQ(GraphicsQuality::CurrentQualityLevelName(), "Good");
    h.ExpectNoErrors();
}

// A device profile that may choose, against the stand-in.
struct Choosing {
    // Declared before the backend and so destroyed after it: the destructor body stops the server,
    // then backend goes, then the harness with its objects.
    ZorvikTest::RuntimeHarness h;
    ZorvikTest::BackendStandIn backend;

    Choosing() {
        // The order matters: the server runs before its URL is read, and the URL is set before the
        // components that may use it are built.
        backend.Start();
        Zorvik::Server::SetURL(backend.URL());
        h.Build([] {
            auto* go = Engine::GameObject::Create("Backend");
            go->AddComponent<Zorvik::Database>();
            go->AddComponent<Zorvik::ServerStatus>();
            go->AddComponent<Zorvik::Account>();
        });
    }
    ~Choosing() { backend.Stop(); }

    void StartChoosing() {
        h.Build([&] {
            // The flag is set inside the Build callback, so the component already has it when it
            // wakes. A second call adds another chooser and leaves the pointer on the newest.
            chooser = Engine::GameObject::Create("Quality")->AddComponent<AutoChooseQuality>();
            chooser->canChooseQuality = true;
        });
    }
    // The last chooser started has no task left (once it has started).
    bool Done() {
        // A chooser that has not yet launched its task also counts zero, so a caller must pair
        // this with a sign that it has begun, such as a recorded request.
        return chooser && h.runtime().Service<Engine::CoroutineScheduler>().RunningCount(
                              static_cast<Engine::Behaviour*>(chooser)) == 0;
    }
    AutoChooseQuality* chooser = nullptr;
    // Keeps only requests to the chooser's path, so traffic of the other components does not
    // disturb the counts.
    std::vector<ZorvikTest::RecordedRequest> QualityRequests() const {
        std::vector<ZorvikTest::RecordedRequest> out;
        for (const auto& r : backend.Requests())
            if (r.path == AutoChooseQuality::PATH) out.push_back(r);
        return out;
    }
};

TEST(AutoChooseQuality, AsksOnceWhenReadyAndStoresTheAnswer) {
    Choosing c;
    c.backend.Script("GET", AutoChooseQuality::PATH, {.body = R"({"quality": "HD"})"});
    c.StartChoosing();
    ASSERT_TRUE(PumpUntil(c.h, [&] { return c.h.LogContains("Auto choice of quality: HD"); }, 3000));
    const auto requests = c.QualityRequests();
    // Stops the test here on a wrong count, since the lines below index the first request.
    ASSERT_EQ(requests.size(), 1u);
    using Pair = std::pair<std::string, std::string>;
    EXPECT_EQ(requests[0].query, (std::vector<Pair>{{"gpu", "Mali-G710"}, {"vram", "2048"}, {"cpu", "ARM64 FP ASIMD AES"}}));
    EXPECT_TRUE(requests[0].Header("Authorization")) << "authorised";
    EXPECT_EQ(GraphicsQuality::Get(), "HD") << "stored as the desired quality";
    EXPECT_EQ(GraphicsQuality::CurrentQualityLevelName(), "HD") << "and applied";
    EXPECT_EQ(c.h.LogCount("Applying HD quality"), 1);
    EXPECT_EQ(Zorvik::DBPrefs::GetInt(AutoChooseQuality::PREF_KEY), 1);

    // The next start of this installation does not ask again.
    c.StartChoosing();
    // Leaves a few frames in which a second request could appear; the count below covers both
    // choosers.
    c.h.StepFrames(5);
    EXPECT_EQ(c.QualityRequests().size(), 1u);
    EXPECT_EQ(c.h.LogCount("Applying HD quality"), 2) << "the stored choice is applied again";
}

TEST(AutoChooseQuality, AFailureOrAnAnswerWithoutQualityLeavesItForNextTime) {
    struct Case {
        ZorvikTest::ScriptedAnswer answer;
        bool warns;
    };
    // The error status must be reported with a warning, while a readable answer that lacks a
    // quality passes silently.
    for (const Case& k : {Case{{.status = 500, .body = R"({"message": "DOWN"})"}, true}, Case{{.body = "{}"}, false}}) {
        // A new fixture for each case, so requests and warnings of the first cannot count for the
        // second.
        Choosing c;
        c.backend.Script("GET", AutoChooseQuality::PATH, k.answer);
        c.StartChoosing();
        // Until the chooser has asked and taken the answer, whatever it was.
        ASSERT_TRUE(PumpUntil(c.h, [&] { return c.QualityRequests().size() == 1 && c.Done(); }, 3000));
        auto warned = [&] {
            // rfind with position 0 matches only at the start of the message, so the text after
            // the prefix is free to vary.
            for (const auto& m : c.h.Messages(Engine::LogType::Warning))
                if (m.rfind("Failed to auto-choose quality: ", 0) == 0) return true;
            return false;
        };
        EXPECT_EQ(warned(), k.warns) << k.answer.status;
        // The mark that the successful run sets to 1 must be missing here, which is what lets a
        // later start ask again.
        EXPECT_NE(Zorvik::DBPrefs::GetInt(AutoChooseQuality::PREF_KEY, 0), 1);
        // Looks at the preference itself, because a level is applied even when nothing is stored.
        EXPECT_FALSE(Zorvik::DBPrefs::GetString("shared:quality")) << "no quality was chosen";
    }
}

}  // namespace
