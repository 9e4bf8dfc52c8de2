#include <gtest/gtest.h>

#include "PipelineFixture.h"
#include "backend/DocumentSync.h"
#include "filecache/PrefetchFiles.h"

namespace {

using CacheTest::RandomText;
using Zorvik::FileCache;

// A signed-in app on a fresh stand-in account, and the path of its list.
class PrefetchFiles : public testing::Test {
protected:
    void SetUp() override {
        backend.Start();
        app.Start(backend.URL(), true);
        ASSERT_TRUE(ZorvikTest::PumpUntil(
            h, [&] { return app.Ready(); }, 3000));
        path = "/user/" + *app.backend.account->id + "/files/prefetch";
    }
    ZorvikTest::BackendStandIn backend;
    ZorvikTest::RuntimeHarness h;
    CacheTest::CacheApp app;
    std::string path;
};

TEST_F(PrefetchFiles, EveryDeliveredListIsFetchedIntoTheCacheUntilTheComponentIsDisabled) {
    auto& files = backend.Area<ZorvikTest::StandInFiles>();
    files.AddFile("prefetchA0001", RandomText(10, 41), "a.png");
    files.AddFile("prefetchB0001", RandomText(200000, 42), "b.png");
    backend.SetDocument(path, R"({"files":["prefetchA0001","prefetchB0001","prefetchC0001"],"other":1})");
    h.ClearLog();
    auto* prefetch = Engine::GameObject::Create("Prefetch")->AddComponent<Zorvik::PrefetchFiles>();
    auto completed = [&] {
        return h.LogCount("Prefetch of a.png completed") + h.LogCount("Prefetch of b.png completed");
    };
    ASSERT_TRUE(ZorvikTest::PumpUntil(
        h, [&] { return completed() == 2 && h.LogCount("Prefetch of  completed") == 1; }, 3000, 0.05));
    EXPECT_TRUE(FileCache::HasFile("prefetchA0001"));
    EXPECT_TRUE(FileCache::HasFile("prefetchB0001"));

    // A later version queues its files again; cached ones finish at once.
    h.ClearLog();
    backend.SetDocument(path, R"({"files":["prefetchA0001"]})");
    app.backend.documents->Refresh(path);
    ASSERT_TRUE(ZorvikTest::PumpUntil(
        h, [&] { return h.LogCount("Prefetch of a.png completed") == 1; }, 3000, 0.05));
    EXPECT_EQ(backend.Count("GET", "/file/prefetchA0001/chunks"), 1u);

    prefetch->SetEnabled(false);
    h.ClearLog();
    backend.SetDocument(path, R"({"files":["prefetchB0001"]})");
    app.backend.documents->Refresh(path);
    ZorvikTest::PumpSeconds(h, 5, 0.05);
    EXPECT_EQ(h.LogCount("Prefetch of b.png completed"), 0);
}

// Until the backend chooses files for a fresh account its list is empty: the
// component is given it (no warning that it could not be had, however long
// it runs) and fetches nothing.
TEST_F(PrefetchFiles, AFreshAccountsListNamesNoFilesAndIsDeliveredAsSuch) {
    h.ClearLog();
    backend.ClearRequests();
    Engine::GameObject::Create("Prefetch")->AddComponent<Zorvik::PrefetchFiles>();
    ASSERT_TRUE(ZorvikTest::PumpUntil(
        h, [&] { return backend.Count("GET", path) >= 1; }, 3000, 0.05));
    ZorvikTest::PumpSeconds(h, 30, 0.05);
    for (const auto& line : h.Messages()) EXPECT_EQ(line.find("Can't sync"), std::string::npos) << line;
    for (const auto& request : backend.Requests())
        EXPECT_FALSE(request.path.starts_with("/file/")) << request.method << " " << request.path;
}

}  // namespace
