/*
 * Gives C++ callers the SQLite C interface as static functions over raw handles. The usual order
 * is open, prepare, bind, step and read columns, then reset to run again or finalize, and close
 * last. Nothing here owns a handle, so callers must release each statement and connection
 * themselves.
 */
#pragma once
// The native helper library's SQLite entry points, one wrapper each, named
// like the C functions. The first use initialises the engine; when that
// fails, every use throws.

#include <cstdint>

#include "platform/native/ZorvikNative.h"
#include "storage/SQLite.h"

namespace Zorvik {

class NativeSqlite : public SQLite {
public:
    static const char* sqlite3_libversion();
    static int sqlite3_open(const char* filename, ::sqlite3** db);
    static int sqlite3_close(::sqlite3* db);
    static int sqlite3_prepare_v2(::sqlite3* db, const char* sql, int bytes, ::sqlite3_stmt** stmt);
    // Parameters are numbered from 1, while the column readers below count from 0.
    static int sqlite3_bind_parameter_count(::sqlite3_stmt* stmt);
    static int sqlite3_bind_null(::sqlite3_stmt* stmt, int index);
    static int sqlite3_bind_text(::sqlite3_stmt* stmt, int index, const char* text, int bytes);
    static int sqlite3_bind_int(::sqlite3_stmt* stmt, int index, std::int32_t value);
    static int sqlite3_bind_int64(::sqlite3_stmt* stmt, int index, std::int64_t value);
    static int sqlite3_step(::sqlite3_stmt* stmt);
    static int sqlite3_column_count(::sqlite3_stmt* stmt);
    static int sqlite3_column_type(::sqlite3_stmt* stmt, int column);
    static const char* sqlite3_column_name(::sqlite3_stmt* stmt, int column);
    static std::int32_t sqlite3_column_int(::sqlite3_stmt* stmt, int column);
    static std::int64_t sqlite3_column_int64(::sqlite3_stmt* stmt, int column);
    static float sqlite3_column_double(::sqlite3_stmt* stmt, int column);
    // Null for an SQL NULL. The text belongs to the statement and is gone after the next step,
    // reset or finalize, so copy it first.
    static const char* sqlite3_column_text(::sqlite3_stmt* stmt, int column);
    // Bindings survive a reset; sqlite3_clear_bindings sets them back to NULL.
    static int sqlite3_reset(::sqlite3_stmt* stmt);
    static int sqlite3_clear_bindings(::sqlite3_stmt* stmt);
    static int sqlite3_finalize(::sqlite3_stmt* stmt);

private:
    static void Initialise();
};

}  // namespace Zorvik
