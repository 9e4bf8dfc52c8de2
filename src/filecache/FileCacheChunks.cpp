#include "filecache/FileCacheChunks.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "filecache/FileCache.h"
#include "foundation/StrongRandom.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "storage/Database.h"
#include "storage/SQLiteDB.h"
#include "storage/SQLiteQuery.h"

namespace Zorvik {

namespace fs = std::filesystem;

FileCacheChunks::State::State(Engine::Runtime&) {}
FileCacheChunks::State::~State() = default;

FileCacheChunks::State& FileCacheChunks::Current() { return Engine::Runtime::Get().Service<State>(); }

void FileCacheChunks::Init(const std::string& dir) {
    FileCache::SetCachedFilesAreMissing(false);
    Current().dir = dir;
    Engine::Debug::Log("Cache chunks stored in " + dir);
    bool created = false;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) created |= fs::create_directories(dir, ec);
    for (char c : std::string("0123456789abcdef")) {
        const fs::path sub = fs::path(dir) / std::string(1, c);
        if (!fs::is_directory(sub, ec)) created |= fs::create_directories(sub, ec);
    }
    if (created) FileCache::SetCachedFilesAreMissing(true);
}

std::string FileCacheChunks::GetFilename(const std::string& checksum) {
    std::string hex = checksum;
    if (hex.rfind("sha256:", 0) == 0) hex.erase(0, 7);
    const char last = hex.empty() ? '?' : hex.back();
    if (!((last >= '0' && last <= '9') || (last >= 'a' && last <= 'f')))
        throw std::runtime_error(std::string("Checksum cannot end in '") + last + "'");
    State& s = Current();
    // Before the store's start has run Init (the self-test during the
    // opening), chunks go to the default folder; only Init sets the
    // missing-folders flag, which the opening has already read.
    const fs::path dir = s.dir.empty() ? fs::path(Engine::Application::persistentDataPath()) / "Cache" : fs::path(s.dir);
    std::error_code ec;
    fs::create_directories(dir / std::string(1, last), ec);
    return (dir / std::string(1, last) / hex).string();
}

void FileCacheChunks::ReleaseDB() {
    State& s = Current();
    std::unique_lock<SQLiteDB> lock;
    if (s.db) lock = std::unique_lock<SQLiteDB>(*s.db);
    for (auto* q : {&s.hasChunk, &s.calcSize, &s.addChunk, &s.delChunk, &s.oldestChunk, &s.touchChunk, &s.setPriority,
                    &s.allChunks})
        Database::Release(*q);
    lock = {};
    s.db.reset();
}

void FileCacheChunks::Bind(State& s, const std::shared_ptr<SQLiteDB>& db) {
    if (s.db == db) return;
    if (s.db) ReleaseDB();
    std::lock_guard lock(*db);
    auto run = [&](const std::string& sql) {
        SQLiteQuery q(*db, sql);
        q.Step();
        q.Release();
    };
    run("CREATE TABLE IF NOT EXISTS Chunks (`Checksum` TEXT PRIMARY KEY, `Length` INTEGER, `LastAccessed` INTEGER, "
        "`Priority` INTEGER)");
    run("CREATE INDEX IF NOT EXISTS Chunks_LastAccessed ON Chunks (`LastAccessed`)");
    if (!Database::TableHasColumn(*db, "Chunks", "Priority")) {
        try {
            run("ALTER TABLE Chunks ADD COLUMN `Priority` INTEGER NOT NULL DEFAULT 0");
        } catch (const std::exception& e) {
            Engine::Debug::LogError(std::string("Failed to add `Priority`: ") + e.what());
        }
    }
    auto make = [&](const char* sql) { return std::make_unique<SQLiteQuery>(*db, sql); };
    s.hasChunk = make("SELECT COUNT(*) FROM Chunks WHERE `Checksum` = ?");
    s.calcSize = make("SELECT COUNT(*), TOTAL(`Length`) FROM Chunks");
    s.addChunk = make("INSERT OR IGNORE INTO Chunks (`Checksum`,`Length`,`LastAccessed`,`Priority`) VALUES (?,?,?,?)");
    s.delChunk = make("DELETE FROM Chunks WHERE `Checksum` = ?");
    s.oldestChunk = make("SELECT `Checksum`,`Length` FROM Chunks WHERE `Priority` <= ? ORDER BY `LastAccessed` LIMIT 1");
    s.touchChunk = make("UPDATE Chunks SET `LastAccessed` = ? WHERE `Checksum` = ?");
    s.setPriority = make("UPDATE Chunks SET `Priority` = ? WHERE `Checksum` = ?");
    s.allChunks = make("SELECT `Checksum`,`Length` FROM Chunks");
    s.db = db;
}

bool FileCacheChunks::Test(const std::shared_ptr<SQLiteDB>& db) {
    State& s = Current();
    try {
        if (!db) throw std::runtime_error("Database not opened");
        Bind(s, db);
        std::lock_guard lock(*db);
        std::string name;
        for (;;) {
            name = "temp_" + StrongRandom::GetHex(32);
            s.hasChunk->Reset();
            s.hasChunk->Bind(name);
            const bool free = !s.hasChunk->Step() || s.hasChunk->GetInteger(0) == 0;
            s.hasChunk->Reset();
            if (free) break;
        }
        const std::uint8_t byte = StrongRandom::GetByte();
        const std::string path = GetFilename(name);
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.put(static_cast<char>(byte));
            if (!out) throw std::runtime_error("Cannot write " + path);
        }
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(Engine::Time::UtcNow().time_since_epoch()).count();
        s.addChunk->Reset();
        s.addChunk->Bind(name);
        s.addChunk->Bind(std::int32_t{1});
        s.addChunk->Bind(static_cast<std::int64_t>(now));
        s.addChunk->Bind(GENERATED);
        s.addChunk->Step();
        s.addChunk->Reset();

        std::optional<std::uint8_t> back;
        {
            std::ifstream in(path, std::ios::binary);
            const int c = in.get();
            if (in) back = static_cast<std::uint8_t>(c);
        }
        s.delChunk->Reset();
        s.delChunk->Bind(name);
        s.delChunk->Step();
        s.delChunk->Reset();
        std::error_code ec;
        fs::remove(path, ec);
        if (!back || *back != byte) throw std::runtime_error("Failed to retrieve byte from chunk cache");

        s.oldestChunk->Reset();
        s.oldestChunk->Bind(UPLOAD);
        s.oldestChunk->Step();
        s.oldestChunk->Reset();
        return true;
    } catch (...) {
        ReleaseDB();
        throw;
    }
}

}  // namespace Zorvik
