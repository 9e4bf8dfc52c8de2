#include "filecache/FileCache.h"

#include <nlohmann/json.hpp>

#include "filecache/FileCacheChunks.h"
#include "foundation/StrongRandom.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "storage/Database.h"
#include "storage/SQLiteDB.h"
#include "storage/SQLiteQuery.h"

namespace Zorvik {

FileCache::State::State(Engine::Runtime&) {}
FileCache::State::~State() = default;

FileCache::State& FileCache::Current() { return Engine::Runtime::Get().Service<State>(); }

bool FileCache::CachedFilesAreMissing() { return Current().cachedFilesAreMissing.load(); }

void FileCache::SetCachedFilesAreMissing(bool missing) { Current().cachedFilesAreMissing.store(missing); }

void FileCache::ReleaseDB() {
    State& s = Current();
    std::unique_lock<SQLiteDB> lock;
    if (s.db) lock = std::unique_lock<SQLiteDB>(*s.db);
    Database::Release(s.getData);
    Database::Release(s.addData);
    Database::Release(s.deleteData);
    lock = {};
    s.db.reset();
}

bool FileCache::Test(const std::shared_ptr<SQLiteDB>& db) {
    State& s = Current();
    try {
        if (!db) throw std::runtime_error("Database not opened");
        std::lock_guard lock(*db);
        if (s.db != db) {
            if (s.db) ReleaseDB();
            auto run = [&](const char* sql) {
                SQLiteQuery q(*db, sql);
                q.Step();
                q.Release();
            };
            run("CREATE TABLE IF NOT EXISTS Files (`id` TEXT PRIMARY KEY NOT NULL, `Metadata` TEXT NOT NULL, `Length` "
                "INTEGER NOT NULL, `LastAccessed` INTEGER NOT NULL, `Priority` INTEGER NOT NULL DEFAULT 0)");
            run("CREATE INDEX IF NOT EXISTS Files_LastAccessed ON Files (`LastAccessed`)");
            s.getData = std::make_unique<SQLiteQuery>(*db, "SELECT `Metadata` FROM Files WHERE `id` = ?");
            s.addData = std::make_unique<SQLiteQuery>(
                *db, "INSERT OR REPLACE INTO Files (`id`,`Length`,`Metadata`,`LastAccessed`,`Priority`) VALUES (?,?,?,?,?)");
            s.deleteData = std::make_unique<SQLiteQuery>(*db, "DELETE FROM Files WHERE `id` = ?");
            s.db = db;
        }
        const std::string id = "test_" + StrongRandom::GetHex(16);
        const nlohmann::json metadata = {{"accountID", nullptr},   {"filename", id},  {"mediaType", "application/octet-stream"},
                                         {"length", 0},           {"checksum", id}, {"chunks", nlohmann::json::array()}};
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(Engine::Time::UtcNow().time_since_epoch()).count();
        s.addData->Reset();
        s.addData->Bind(id);
        s.addData->Bind(std::int64_t{0});
        s.addData->Bind(metadata.dump());
        s.addData->Bind(static_cast<std::int64_t>(now));
        s.addData->Bind(std::int32_t{FileCacheChunks::GENERATED});
        s.addData->Step();
        s.addData->Reset();
        s.getData->Reset();
        s.getData->Bind(id);
        const bool found = s.getData->Step() && s.getData->GetString(0).has_value();
        s.getData->Reset();
        s.deleteData->Reset();
        s.deleteData->Bind(id);
        s.deleteData->Step();
        s.deleteData->Reset();
        return found;
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("Testing FileCache failed: ") + e.what());
        ReleaseDB();
        FileCacheChunks::ReleaseDB();
        return false;
    }
}

}  // namespace Zorvik
