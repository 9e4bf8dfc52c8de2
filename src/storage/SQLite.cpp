/*
 * Translates SQLite's numbers into names for messages and keeps the shutdown flag that databases
 * and statements consult. The flag lives in a service of the current runtime, so each runtime has
 * its own.
 */
#include "storage/SQLite.h"

#include "platform/engine/Runtime.h"

namespace Zorvik {

std::atomic<bool> SQLite::verbose{false};

namespace {
struct Shutdown {
    explicit Shutdown(Engine::Runtime&) {}
    // Read from worker threads too (prepared statements skip their reset).
    std::atomic<bool> shuttingDown{false};
};
}  // namespace

bool SQLite::ShuttingDown() {
    // Looked up, never made: statements also go while a runtime is torn down.
    auto* runtime = Engine::Runtime::Current();
    // No runtime, or a runtime where the flag was never set, both count as not shutting down.
    auto* state = runtime ? runtime->FindService<Shutdown>() : nullptr;
    return state && state->shuttingDown.load();
}

void SQLite::SetShuttingDown() {
    // On a thread without a current runtime this does nothing.
    if (auto* runtime = Engine::Runtime::Current()) runtime->Service<Shutdown>().shuttingDown.store(true);
}

// Takes result codes only. Type codes reuse the same numbers: 1 is SQLITE_ERROR here but
// SQLITE_INTEGER in DescribeType. Code 5 gives "SQLITE_BUSY", and 19 gives "Error code 19".
std::string SQLite::DescribeCode(int code) {
    switch (code) {
        case SQLITE_OK: return "SQLITE_OK";
        case SQLITE_ERROR: return "SQLITE_ERROR";
        case SQLITE_INTERNAL: return "SQLITE_INTERNAL";
        case SQLITE_PERM: return "SQLITE_PERM";
        case SQLITE_ABORT: return "SQLITE_ABORT";
        case SQLITE_BUSY: return "SQLITE_BUSY";
        case SQLITE_LOCKED: return "SQLITE_LOCKED";
        case SQLITE_NOMEM: return "SQLITE_NOMEM";
        case SQLITE_READONLY: return "SQLITE_READONLY";
        case SQLITE_MISUSE: return "SQLITE_MISUSE";
        case SQLITE_ROW: return "SQLITE_ROW";
        case SQLITE_DONE: return "SQLITE_DONE";
        default: return "Error code " + std::to_string(code);
    }
}

std::string SQLite::DescribeType(int type) {
    switch (type) {
        case SQLITE_INTEGER: return "SQLITE_INTEGER";
        case SQLITE_FLOAT: return "SQLITE_FLOAT";
        case SQLITE_TEXT: return "SQLITE_TEXT";
        case SQLITE_BLOB: return "SQLITE_BLOB";
        case SQLITE_NULL: return "SQLITE_NULL";
        default: return "Unknown type " + std::to_string(type);
    }
}

}  // namespace Zorvik
