#pragma once
// Developer soak test of the SQLite layer under abrupt termination: eight
// test databases rewritten from eight threads until the app is killed; after
// a restart the next call checks that all eight survived intact. Nothing in
// the app calls it; a developer build may bind Test to a debug control.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Engine {
class Runtime;
}

namespace Zorvik {

class SQLiteDB;
class SQLiteQuery;

class SqlLiteRobustness {
public:
    static constexpr int NUM_THREADS = 8;
    static constexpr int NUM_KEYS = 256;
    static constexpr const char* TABLE = "Prefs";

    // The preferences table's get and set on one database, without locking:
    // each soak thread has its own connection.
    class DBAccess {
    public:
        explicit DBAccess(SQLiteDB& db);
        ~DBAccess();
        std::string Get(const std::string& key);
        void Set(const std::string& key, const std::string& value);

    private:
        std::unique_ptr<SQLiteQuery> get, set1, set2;
    };

    class SoakTester {
    public:
        explicit SoakTester(std::string file) : filename(std::move(file)) {}
        // Sets every key to a fresh value.
        void Fill();
        // One open, up to 31 random rewrites, close.
        void Rewrite();
        std::string filename;
    };

    // Per-runtime state (a Runtime service): the flags and the soak threads,
    // stopped and joined when the runtime shuts down.
    class State {
    public:
        explicit State(Engine::Runtime& runtime);
        ~State();
        void StopThreads();
        bool running = false;
        bool toldThemFailed = false;
        std::atomic<bool> stop{false};
        std::vector<std::thread> threads;
    };

    static void Test();
    // Starts the soak: files made from the preferences template (kept when
    // they exist and fill is false), filled, then rewritten by eight threads.
    // onCycle, when given, runs on a soak thread after every rewrite.
    static void SoakTest(bool fill = true, std::function<void()> onCycle = {});
    static bool CheckExisting();
    static bool CheckExisting(int i);

    static std::string GetFilename(int i);
    static std::string GetKey(int j);
    static std::string GetPrefix(int j);

private:
    static State& Current();
    static void Show(const std::string& text);
};

}  // namespace Zorvik
