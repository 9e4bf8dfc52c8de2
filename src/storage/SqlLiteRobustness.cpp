/*
 * Soaks a set of test databases with random writes and, on a later call, checks that their
 * contents still hold together. Test picks the mode: it only reports when a soak is running,
 * checks when it finds a test file, and starts a soak otherwise. Fill and Rewrite store values
 * that begin with a prefix computed from the key, which lets CheckExisting recognise a good value
 * without knowing what was written last. State carries the flags and the threads between calls.
 */
#include "storage/SqlLiteRobustness.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>

#include "foundation/StrongRandom.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "storage/Database.h"
#include "storage/SQLiteDB.h"
#include "storage/SQLiteQuery.h"

namespace Zorvik {

namespace fs = std::filesystem;

SqlLiteRobustness::DBAccess::DBAccess(SQLiteDB& db)
    : get(std::make_unique<SQLiteQuery>(db, "SELECT `Value` FROM Prefs WHERE `Key` = ?")),
      set1(std::make_unique<SQLiteQuery>(db, "UPDATE OR IGNORE Prefs SET `Value` = ? WHERE `Key` = ?")),
      set2(std::make_unique<SQLiteQuery>(db, "INSERT OR IGNORE INTO Prefs (`Key`,`Value`) VALUES (?,?)")) {}

SqlLiteRobustness::DBAccess::~DBAccess() {
    Database::Release(get);
    Database::Release(set1);
    Database::Release(set2);
}

// Yields an empty string both for a NULL value and when no row reaches the callback.
std::string SqlLiteRobustness::DBAccess::Get(const std::string& key) {
    std::string value;
    get->ExecRow([&](SQLiteQuery& q) { value = q.GetString(0).value_or(""); }, key);
    return value;
}

// The UPDATE changes an existing row and does nothing for a missing one, which the INSERT then
// adds. When the row exists, OR IGNORE drops the insert; this relies on Key being unique in the
// table.
void SqlLiteRobustness::DBAccess::Set(const std::string& key, const std::string& value) {
    set1->Exec(value, key);
    set2->Exec(key, value);
}

void SqlLiteRobustness::SoakTester::Fill() {
    SQLiteDB db;
    db.Open(filename);
    {
        // The inner scope ends the three statements before the connection is closed.
        DBAccess access(db);
        for (int j = 0; j < NUM_KEYS; ++j) access.Set(GetKey(j), GetPrefix(j) + StrongRandom::GetHex(8));
    }
    db.Close();
}

void SqlLiteRobustness::SoakTester::Rewrite() {
    SQLiteDB db;
    db.Open(filename);
    {
        DBAccess access(db);
        const int n = StrongRandom::GetInt(32);
        for (int k = 0; k < n; ++k) {
            // Drawn from the same range as in Fill, so a rewrite stays on the keys that
            // CheckExisting reads.
            const int j = StrongRandom::GetInt(NUM_KEYS);
            access.Set(GetKey(j), GetPrefix(j) + StrongRandom::GetHex(8));
        }
    }
    db.Close();
}

SqlLiteRobustness::State::State(Engine::Runtime& runtime) {
    runtime.AddShutdownCallback([this] { StopThreads(); });
}

SqlLiteRobustness::State::~State() { StopThreads(); }

// The flag is set before joining, as the loops watch it; a loop in mid-cycle finishes that cycle
// first. Clearing the list leaves a second call, such as the destructor's, nothing to join.
void SqlLiteRobustness::State::StopThreads() {
    stop = true;
    for (auto& t : threads)
        if (t.joinable()) t.join();
    threads.clear();
}

SqlLiteRobustness::State& SqlLiteRobustness::Current() { return Engine::Runtime::Get().Service<State>(); }

// The results are meant for the notification queue, which this build does
// not have yet; they go to the log.
void SqlLiteRobustness::Show(const std::string& text) { Engine::Debug::Log(text); }

std::string SqlLiteRobustness::GetFilename(int i) {
    return Engine::Application::persistentDataPath() + "/" + "sqlite_test_" + std::to_string(i) + ".db";
}

std::string SqlLiteRobustness::GetKey(int j) { return "key_" + std::to_string(j); }

std::string SqlLiteRobustness::GetPrefix(int j) { return "value_" + std::to_string(j) + "_"; }

void SqlLiteRobustness::Test() {
    State& s = Current();
    if (s.running) {
        Show("SQLite Test Running");
        Show("Restart To Check Test");
        return;
    }
    for (int i = 0; i < NUM_THREADS; ++i) {
        std::error_code ec;
        // One leftover file is enough to choose the check; files missing beside it then count as
        // failures.
        if (fs::exists(GetFilename(i), ec)) {
            CheckExisting();
            return;
        }
    }
    SoakTest();
}

void SqlLiteRobustness::SoakTest(bool fill, std::function<void()> onCycle) {
    State& s = Current();
    std::vector<SoakTester> testers;
    for (int i = 0; i < NUM_THREADS; ++i) testers.emplace_back(GetFilename(i));
    s.running = true;
    for (auto& tester : testers) {
        std::error_code ec;
        if (fill || !fs::exists(tester.filename, ec)) {
            if (!Database::CreateDatabaseNow(tester.filename, std::string(Database::OLD_PREFS) + ".db")) throw std::runtime_error("Cannot create " + tester.filename);
            tester.Fill();
        }
    }
    Engine::Runtime& rt = Engine::Runtime::Get();
    // Each thread gets its own copy of the tester, because the local vector is gone once this
    // method returns. State is held by reference and so must outlive the threads, which
    // StopThreads ensures by joining them.
    for (auto& tester : testers)
        s.threads.push_back(rt.StartThread("soak", [&s, tester, onCycle] {
            // Captured values are const inside this lambda and Rewrite is not a const method,
            // hence another copy.
            SoakTester t = tester;
            try {
                while (!s.stop) {
                    t.Rewrite();
                    if (onCycle) onCycle();
                }
            } catch (const std::exception& e) {
                // Ends only this thread's loop; the other files go on being rewritten.
                Engine::Debug::LogError("Soak test of " + t.filename + " failed: " + e.what());
            }
        }));
}

bool SqlLiteRobustness::CheckExisting(int i) {
    const std::string path = GetFilename(i);
    Engine::Debug::Log("Checking " + path);
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        Engine::Debug::Log("File doesn't exist");
        return false;
    }
    SQLiteDB db;
    try {
        db.Open(path);
        if (!Database::TableExists(db, TABLE)) {
            Engine::Debug::Log("Prefs does not exist.");
            db.Close();
            return false;
        }
        std::string result;
        {
            // Gives the single row "ok" for a sound database, otherwise a description of the first
            // problem. Without a row the result stays empty and fails the comparison below.
            SQLiteQuery check(db, "PRAGMA quick_check(1)");
            if (check.Step()) result = check.GetString(0).value_or("");
            check.Release();
        }
        std::string lower = result;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (lower != "ok") {
            Engine::Debug::Log("PRAGMA quick_check(1): " + result);
            db.Close();
            return false;
        }
        Engine::Debug::Log("PRAGMA quick_check(1): OK");
        bool ok = true;
        {
            DBAccess access(db);
            for (int j = 0; j < NUM_KEYS && ok; ++j) {
                const std::string value = access.Get(GetKey(j));
                // Tests only whether the value starts with the prefix, as the random tail is
                // unknown. For j = 7 the prefix is value_7_, so value_7_ab passes while
                // value_70_ab and an empty value fail.
                if (value.rfind(GetPrefix(j), 0) != 0) {
                    Engine::Debug::Log(GetKey(j) + " value was '" + value + "'");
                    ok = false;
                }
            }
        }
        db.Close();
        return ok;
    } catch (const std::exception& e) {
        Engine::Debug::Log("Error opening " + path + ": " + e.what());
        db.Close();
        return false;
    }
}

bool SqlLiteRobustness::CheckExisting() {
    Engine::Debug::Log("Checking existing files");
    bool all = true;
    // The call stands before "all", so one failed file does not keep the later ones from being
    // checked and logged.
    for (int i = 0; i < NUM_THREADS; ++i) all = CheckExisting(i) && all;
    State& s = Current();
    auto deleteAll = [] {
        for (int i = 0; i < NUM_THREADS; ++i) Database::DeleteWithCompanions(GetFilename(i));
    };
    if (all) {
        deleteAll();
        Show("SQLite Test Passed");
    } else if (!s.toldThemFailed) {
        Show("SQLite Test Failed");
        // The first failure leaves the files on disk. The next failing check in the same runtime
        // takes the branch below, which deletes them, so that Test can start a new soak.
        s.toldThemFailed = true;
    } else {
        s.toldThemFailed = false;
        deleteAll();
        Show("SQLite Test Deleted");
    }
    return all;
}

}  // namespace Zorvik
