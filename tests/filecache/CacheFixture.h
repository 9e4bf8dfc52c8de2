/*
 * Sets up a cache store on disk for each test and offers helpers for seeded bytes, raw SQL and log
 * checks. SetUp names the chunk folder first, then opens the database and binds the chunk and file
 * tables to it. TearDown takes both bindings away before it closes the database. The SQL helpers
 * work on that same connection under its lock, so a test can look at or change rows behind the
 * store's back.
 */
#pragma once
// A runtime with its own cache database and chunk folder, the chunk store
// and the Files table bound to it as the database opening binds them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "filecache/FileCache.h"
#include "filecache/FileCacheChunks.h"
#include "platform/engine/Runtime.h"
#include "storage/SQLiteDB.h"
#include "storage/SQLiteQuery.h"
#include "support/RuntimeHarness.h"

namespace CacheTest {

// The same seed gives the same bytes in each run; different seeds keep the chunks of different
// tests apart.
inline std::vector<std::uint8_t> RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> v(n);
    for (auto& b : v) b = static_cast<std::uint8_t>(rng());
    return v;
}

class CacheFixture : public ::testing::Test {
protected:
    void SetUp() override {
        cacheDir = (h.dataPath() / "Cache").string();
        Zorvik::FileCacheChunks::Init(cacheDir);
        db = std::make_shared<Zorvik::SQLiteDB>();
        db->Open((h.dataPath() / "cache.db").string());
        ASSERT_TRUE(Zorvik::FileCacheChunks::Test(db));
        ASSERT_TRUE(Zorvik::FileCache::Test(db));
        // Drops what the setup logged, so a test sees only its own messages.
        h.ClearLog();
    }
    void TearDown() override {
        Zorvik::FileCache::ReleaseDB();
        Zorvik::FileCacheChunks::ReleaseDB();
        db->Close();
    }

    Zorvik::FileCacheChunks::State& Chunks() { return h.runtime().Service<Zorvik::FileCacheChunks::State>(); }

    // Reads the first column of the first row, or -1 when there is no row, which a real count
    // cannot be.
    std::int64_t Count(const std::string& sql) {
        std::lock_guard lock(*db);
        Zorvik::SQLiteQuery q(*db, sql);
        const auto n = q.Step() ? q.GetLong(0) : -1;
        q.Release();
        return n;
    }
    // Steps once, which is enough for a statement without result rows such as DELETE or DROP
    // TABLE.
    void Exec(const std::string& sql) {
        std::lock_guard lock(*db);
        Zorvik::SQLiteQuery q(*db, sql);
        q.Step();
        q.Release();
    }
    bool HasLogPrefix(const std::string& prefix, Engine::LogType type) {
        for (const auto& m : h.Messages(type))
            if (m.rfind(prefix, 0) == 0) return true;
        return false;
    }

    // Declared first and so destroyed last: the database pointer goes before the runtime whose
    // data path holds its file.
    ZorvikTest::RuntimeHarness h;
    std::string cacheDir;
    std::shared_ptr<Zorvik::SQLiteDB> db;
};

}  // namespace CacheTest
