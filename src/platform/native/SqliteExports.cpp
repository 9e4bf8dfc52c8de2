// SQLite passed through. A released statement reaches here as null; SQLite
// itself crashes on some calls with null, so statement calls are guarded.

#include <sqlite3.h>

#include "platform/native/NativeBuffer.h"
#include "platform/native/ZorvikNative.h"

// Expands to a bare if, so use it as a statement of its own. Each function picks a fail value that
// fits its result: a count answers 0, a name or text nullptr, a bind or step SQLITE_MISUSE.
#define ZORVIK_NEED_STMT(stmt, fail) \
    if (!(stmt)) return fail

extern "C" {

int32_t zorvik_sqlite3_initialize(void) { return sqlite3_initialize(); }
int32_t zorvik_sqlite3_shutdown(void) { return sqlite3_shutdown(); }
const char* zorvik_sqlite3_libversion(void) { return sqlite3_libversion(); }

int32_t zorvik_sqlite3_open(const char* filename, sqlite3** db) {
    // SQLite usually stores a handle in db even when opening fails, so the caller still has to
    // close it after an error.
    if (!filename || !db) return SQLITE_MISUSE;
    return sqlite3_open(filename, db);
}

// Closing null does nothing in SQLite, so no guard is needed. While statements are not yet
// finalized it returns SQLITE_BUSY and the connection stays open.
int32_t zorvik_sqlite3_close(sqlite3* db) { return sqlite3_close(db); }

int32_t zorvik_sqlite3_prepare_v2(sqlite3* db, const char* sql, int32_t bytes, sqlite3_stmt** stmt, const char** tail) {
    // A null tail is allowed and not checked. SQL that is empty or only a comment gives SQLITE_OK
    // with a null statement, which the guards below then catch: a step on it returns
    // SQLITE_MISUSE.
    if (!db || !sql || !stmt) return SQLITE_MISUSE;
    return sqlite3_prepare_v2(db, sql, bytes, stmt, tail);
}

int32_t zorvik_sqlite3_prepare(sqlite3* db, const char* sql, int32_t bytes, sqlite3_stmt** stmt, const char** tail) {
    if (!db || !sql || !stmt) return SQLITE_MISUSE;
    return sqlite3_prepare(db, sql, bytes, stmt, tail);
}

int32_t zorvik_sqlite3_bind_parameter_count(sqlite3_stmt* stmt) {
    ZORVIK_NEED_STMT(stmt, 0);
    return sqlite3_bind_parameter_count(stmt);
}

int32_t zorvik_sqlite3_bind_null(sqlite3_stmt* stmt, int32_t index) {
    // Parameter indexes start at 1, while the column functions below count from 0.
    ZORVIK_NEED_STMT(stmt, SQLITE_MISUSE);
    return sqlite3_bind_null(stmt, index);
}

// A null text is bound as an empty string, not as SQL NULL; zorvik_sqlite3_bind_null does that. A
// negative bytes makes SQLite read up to the terminator.
int32_t zorvik_sqlite3_bind_text(sqlite3_stmt* stmt, int32_t index, const char* text, int32_t bytes, intptr_t) {
    ZORVIK_NEED_STMT(stmt, SQLITE_MISUSE);
    // Copied during the call: the caller's buffer need not outlive it.
    return sqlite3_bind_text(stmt, index, text ? text : "", text ? bytes : 0, SQLITE_TRANSIENT);
}

int32_t zorvik_sqlite3_bind_int(sqlite3_stmt* stmt, int32_t index, int32_t value) {
    ZORVIK_NEED_STMT(stmt, SQLITE_MISUSE);
    return sqlite3_bind_int(stmt, index, value);
}

int32_t zorvik_sqlite3_bind_int64(sqlite3_stmt* stmt, int32_t index, int64_t value) {
    ZORVIK_NEED_STMT(stmt, SQLITE_MISUSE);
    return sqlite3_bind_int64(stmt, index, value);
}

int32_t zorvik_sqlite3_bind_double(sqlite3_stmt* stmt, int32_t index, double value) {
    ZORVIK_NEED_STMT(stmt, SQLITE_MISUSE);
    return sqlite3_bind_double(stmt, index, value);
}

int32_t zorvik_sqlite3_step(sqlite3_stmt* stmt) {
    ZORVIK_NEED_STMT(stmt, SQLITE_MISUSE);
    return sqlite3_step(stmt);
}

int32_t zorvik_sqlite3_column_count(sqlite3_stmt* stmt) {
    ZORVIK_NEED_STMT(stmt, 0);
    return sqlite3_column_count(stmt);
}

int32_t zorvik_sqlite3_column_type(sqlite3_stmt* stmt, int32_t column) {
    ZORVIK_NEED_STMT(stmt, SQLITE_NULL);
    return sqlite3_column_type(stmt, column);
}

const char* zorvik_sqlite3_column_name(sqlite3_stmt* stmt, int32_t column) {
    ZORVIK_NEED_STMT(stmt, nullptr);
    return sqlite3_column_name(stmt, column);
}

int32_t zorvik_sqlite3_column_int(sqlite3_stmt* stmt, int32_t column) {
    ZORVIK_NEED_STMT(stmt, 0);
    return sqlite3_column_int(stmt, column);
}

int64_t zorvik_sqlite3_column_int64(sqlite3_stmt* stmt, int32_t column) {
    ZORVIK_NEED_STMT(stmt, 0);
    return sqlite3_column_int64(stmt, column);
}

float zorvik_sqlite3_column_double(sqlite3_stmt* stmt, int32_t column) {
    ZORVIK_NEED_STMT(stmt, 0.0f);
    return static_cast<float>(sqlite3_column_double(stmt, column));
}

// SQLite owns the returned text: it is gone after the next step, reset or finalize, or a type
// conversion of the same column.
const char* zorvik_sqlite3_column_text(sqlite3_stmt* stmt, int32_t column) {
    ZORVIK_NEED_STMT(stmt, nullptr);
    return reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
}

int32_t zorvik_sqlite3_column_bytes(sqlite3_stmt* stmt, int32_t column) {
    ZORVIK_NEED_STMT(stmt, 0);
    return sqlite3_column_bytes(stmt, column);
}

// Repeats the error of the last step if that step failed, so an error here does not mean the reset
// failed. Bound values survive it until they are bound again or cleared.
int32_t zorvik_sqlite3_reset(sqlite3_stmt* stmt) {
    ZORVIK_NEED_STMT(stmt, SQLITE_OK);
    return sqlite3_reset(stmt);
}

int32_t zorvik_sqlite3_clear_bindings(sqlite3_stmt* stmt) {
    ZORVIK_NEED_STMT(stmt, SQLITE_OK);
    return sqlite3_clear_bindings(stmt);
}

int32_t zorvik_sqlite3_finalize(sqlite3_stmt* stmt) { return sqlite3_finalize(stmt); }

zorvik_bool Zorvik_BuildDatabase(const char* sql, ZorvikMemory* out) {
    if (!sql || !out) return 0;
    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
        // A failed open can still leave a handle to release.
        sqlite3_close(db);
        return 0;
    }
    zorvik_bool ok = 0;
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) {
        sqlite3_int64 size = 0;
        // With flags 0 SQLite hands out a separate allocation, which this function owns and frees
        // below whether or not Fill succeeds.
        unsigned char* image = sqlite3_serialize(db, "main", &size, 0);
        if (image && size > 0) ok = Engine::NativeBuffer::Fill(out, image, static_cast<std::size_t>(size)) ? 1 : 0;
        sqlite3_free(image);
    }
    sqlite3_close(db);
    return ok;
}

}  // extern "C"
