// The app started with "+run_benchmark", as docs/running-by-hand.md starts it but on the
// simulated clock: the first scene loaded as the app loads it, on the backend
// and metrics stand-ins. The weekly series runs over the app's own library,
// its summaries reach the metrics database, and the app quits by itself.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "backend/Server.h"
#include "devtools/ProfilerLite.h"
#include "experiences/ExperienceLibrary.h"
#include "fixtures/benchmark/BenchmarkStandIns.h"
#include "platform/engine/Application.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/SceneManager.h"
#include "standin/BackendStandIn.h"
#include "startup/Boot.h"
#include "support/RuntimeHarness.h"

namespace {

TEST(WeeklyBenchmarkBoot, TheCommandLineRunGoesOverTheLibrarySendsItsSummariesAndQuits) {
    ::unsetenv("ZORVIK_BACKEND_URL");
    ZorvikTest::BackendStandIn backend;
    backend.Start();
    ZorvikTest::MetricsStandIn metrics;
    metrics.Start();
    ZorvikTest::UploadStandIn upload;
    upload.Start();
    ZorvikTest::RuntimeHarness h;
    auto& device = h.runtime().Service<Engine::DeviceDescription>();
    device.Set("settings.benchmarkMetricsURL", metrics.URL());
    device.Set("settings.benchmarkUploadURL", upload.URL());
    Zorvik::Server::SetURL(backend.URL());
    Zorvik::Boot::SetIntentArguments({"+run_benchmark"});
    Engine::SceneManager::LoadScene("Main");

    constexpr double dt = 0.05;
    ASSERT_TRUE(h.RunUntil([] { return Zorvik::ProfilerLite::IsRunningBenchmark(); }, 60 * 60, dt));
    // The series has begun and stitches its avatars before it takes the list:
    // the library is cut to its first experience, which keeps the test within
    // its time budget under the sanitizers (every run is 600 frames).
    Zorvik::ExperienceLibrary* registry = Zorvik::ExperienceLibrary::instance();
    const std::vector<std::string> shipped = registry->AvailableExperiences();
    ASSERT_FALSE(shipped.empty());
    const std::vector<std::string> library{shipped.front()};
    auto table = std::make_shared<Zorvik::ExperienceTable>();
    table->Add(shipped.front(), registry->GetFeatureSet(shipped.front()));
    registry->availableExperiences = table;
    ASSERT_TRUE(h.RunUntil([] { return Engine::Application::IsQuitRequested(); }, 200000, dt));
    h.ExpectLogged("Overnight - Dun!");
    h.ExpectLogged("### ### ### Appstate.QuitTo2D");

    // Three summaries after each run (8 runs per experience) and three means per
    // settings group (4) and experience, each for one of the library's experiences.
    int overview = 0;
    std::set<std::string> experiences;
    for (const auto& r : metrics.Requests())
        if (auto records = ZorvikTest::MetricsStandIn::ParseLines(r.body))
            for (const auto& rec : *records)
                if (rec.measurement == "overview") {
                    ++overview;
                    if (rec.tags.at("multi_bench_run_index") == "666") experiences.insert(rec.tags.at("experience_id"));
                }
    EXPECT_EQ(overview, static_cast<int>(library.size()) * (3 * 8 + 3 * 4));
    EXPECT_EQ(experiences, std::set<std::string>(library.begin(), library.end()));
}

}  // namespace
