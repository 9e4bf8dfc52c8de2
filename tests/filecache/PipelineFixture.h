#pragma once
// One app run with the file cache's components, talking to the backend
// stand-in: the databases, the online monitor and a signed-up account, the
// worker pool, the chunk validator, the chunk store and the file cache.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "backend/BackendTestApp.h"
#include "filecache/ChunkValidator.h"
#include "filecache/FileCache.h"
#include "filecache/FileCacheChunks.h"
#include "standin/BackendStandIn.h"
#include "support/HttpPump.h"
#include "standin/StandInFiles.h"
#include "foundation/BackgroundTasks.h"
#include "platform/engine/GameObject.h"
#include "storage/DBPrefs.h"
#include "storage/SQLiteDB.h"
#include "storage/SQLiteQuery.h"

namespace CacheTest {

inline std::string RandomText(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(rng());
    return s;
}

inline std::vector<std::uint8_t> AsBytes(const std::string& s) { return {s.begin(), s.end()}; }

// The app's cache objects in the current runtime, started against url.
struct CacheApp {
    ZorvikTest::BackendObjects backend;
    Engine::GameObject* cacheObject = nullptr;
    Engine::GameObject* consumer = nullptr;

    void Start(const std::string& url, bool documents = false) {
        backend = ZorvikTest::AddBackend(url, {.status = true, .account = true, .documents = documents});
        cacheObject = Engine::GameObject::Create("FileCache");
        cacheObject->AddComponent<Zorvik::BackgroundTasks>();
        cacheObject->AddComponent<Zorvik::ChunkValidator>();
        cacheObject->AddComponent<Zorvik::FileCacheChunks>();
        cacheObject->AddComponent<Zorvik::FileCache>();
        consumer = Engine::GameObject::Create("Consumer");
    }
    bool Ready() const { return Zorvik::Server::ready() && Zorvik::FileCache::HasDB(); }
    // Uploads need a signed-up account: its e-mail verified, here and on the
    // stand-in and in the preferences (so that a later run keeps it so).
    void Verify(ZorvikTest::BackendStandIn& standIn) {
        const std::string email = "cache@example.test";
        if (auto a = standIn.Account(*backend.account->id)) {
            a->email = email;
            a->emailVerified = true;
            standIn.AddAccount(*a);
        }
        backend.account->SetEmail(email, true);
    }
};

class PipelineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        backend.Start();
        app.Start(backend.URL());
        ASSERT_TRUE(ZorvikTest::PumpUntil(
            h, [&] { return app.Ready(); }, 3000));
        app.Verify(backend);
        h.ClearLog();
    }
    ZorvikTest::StandInFiles& Files() { return backend.Area<ZorvikTest::StandInFiles>(); }
    bool Pump(const std::function<bool()>& cond, int frames = 3000, double dt = 0.05) {
        return ZorvikTest::PumpUntil(h, cond, frames, dt);
    }
    void PumpFor(double seconds, double dt = 0.05) { ZorvikTest::PumpSeconds(h, seconds, dt); }
    static std::string Chunks(const std::string& id) { return "/file/" + id + "/chunks"; }
    static std::string Meta(const std::string& id) { return "/file/" + id + "/metadata"; }

    ZorvikTest::BackendStandIn backend;
    ZorvikTest::RuntimeHarness h;
    CacheApp app;
};

}  // namespace CacheTest
