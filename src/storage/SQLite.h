#pragma once
// Base of the SQLite binding: result and type codes by name, and the switch
// that logs every open, close, step and release.

#include <atomic>
#include <cstdint>
#include <string>

namespace Zorvik {

class SQLite {
public:
    static constexpr int SQLITE_OK = 0;
    static constexpr int SQLITE_ERROR = 1;
    static constexpr int SQLITE_INTERNAL = 2;
    static constexpr int SQLITE_PERM = 3;
    static constexpr int SQLITE_ABORT = 4;
    static constexpr int SQLITE_BUSY = 5;
    static constexpr int SQLITE_LOCKED = 6;
    static constexpr int SQLITE_NOMEM = 7;
    static constexpr int SQLITE_READONLY = 8;
    static constexpr int SQLITE_MISUSE = 21;
    static constexpr int SQLITE_ROW = 100;
    static constexpr int SQLITE_DONE = 101;

    static constexpr int SQLITE_INTEGER = 1;
    static constexpr int SQLITE_FLOAT = 2;
    static constexpr int SQLITE_TEXT = 3;
    static constexpr int SQLITE_BLOB = 4;
    static constexpr int SQLITE_NULL = 5;

    // "SQLITE_MISUSE", or "Error code " + the number for codes without a name.
    static std::string DescribeCode(int code);
    // "SQLITE_TEXT", or "Unknown type " + the number.
    static std::string DescribeType(int type);

    // Diagnostics only; nothing in the app turns it on.
    static std::atomic<bool> verbose;

    // The app is shutting down (the app state's flag of the current
    // runtime); false on a thread without a runtime. Any thread.
    static bool ShuttingDown();
    // The app state tells it once, when its flag goes up; it never goes back.
    static void SetShuttingDown();
};

}  // namespace Zorvik
