/*
 * Forwards each SQLite call to the native library after making sure that the engine has been
 * initialised. Result codes go back to the caller unchanged; only a failed initialisation throws.
 * Inside a member an unqualified sqlite3_step would name the wrapper itself, so the bodies must
 * call the zorvik_ functions or they would recurse without end.
 */
#include "storage/NativeSqlite.h"

#include <stdexcept>
#include <string>

#include "platform/engine/Debug.h"

namespace Zorvik {

void NativeSqlite::Initialise() {
    // Once per process: the engine is process-wide, whatever runtime asks first.
    static const int result = [] {
        const int rc = zorvik_sqlite3_initialize();
        // The version is read from the library directly: the wrapper would call Initialise again
        // while result is still being initialised, which is undefined.
        if (rc == 0)
            Engine::Debug::Log(std::string("Native SQLite initialised: Version ") + zorvik_sqlite3_libversion());
        return rc;
    }();
    if (result != 0) throw std::runtime_error("sqlite3_initialize() failed");
}

const char* NativeSqlite::sqlite3_libversion() {
    Initialise();
    return zorvik_sqlite3_libversion();
}
int NativeSqlite::sqlite3_open(const char* filename, ::sqlite3** db) {
    Initialise();
    return zorvik_sqlite3_open(filename, db);
}
int NativeSqlite::sqlite3_close(::sqlite3* db) {
    Initialise();
    return zorvik_sqlite3_close(db);
}
int NativeSqlite::sqlite3_prepare_v2(::sqlite3* db, const char* sql, int bytes, ::sqlite3_stmt** stmt) {
    Initialise();
    // The null tail pointer means that SQL after the first statement is neither compiled nor
    // reported.
    return zorvik_sqlite3_prepare_v2(db, sql, bytes, stmt, nullptr);
}
int NativeSqlite::sqlite3_bind_parameter_count(::sqlite3_stmt* stmt) {
    Initialise();
    return zorvik_sqlite3_bind_parameter_count(stmt);
}
int NativeSqlite::sqlite3_bind_null(::sqlite3_stmt* stmt, int index) {
    Initialise();
    return zorvik_sqlite3_bind_null(stmt, index);
}
int NativeSqlite::sqlite3_bind_text(::sqlite3_stmt* stmt, int index, const char* text, int bytes) {
    Initialise();
    return zorvik_sqlite3_bind_text(stmt, index, text, bytes, 0);
}
int NativeSqlite::sqlite3_bind_int(::sqlite3_stmt* stmt, int index, std::int32_t value) {
    Initialise();
    return zorvik_sqlite3_bind_int(stmt, index, value);
}
int NativeSqlite::sqlite3_bind_int64(::sqlite3_stmt* stmt, int index, std::int64_t value) {
    Initialise();
    return zorvik_sqlite3_bind_int64(stmt, index, value);
}
int NativeSqlite::sqlite3_step(::sqlite3_stmt* stmt) {
    Initialise();
    return zorvik_sqlite3_step(stmt);
}
int NativeSqlite::sqlite3_column_count(::sqlite3_stmt* stmt) {
    Initialise();
    return zorvik_sqlite3_column_count(stmt);
}
int NativeSqlite::sqlite3_column_type(::sqlite3_stmt* stmt, int column) {
    Initialise();
    return zorvik_sqlite3_column_type(stmt, column);
}
const char* NativeSqlite::sqlite3_column_name(::sqlite3_stmt* stmt, int column) {
    Initialise();
    return zorvik_sqlite3_column_name(stmt, column);
}
// SQLite keeps only the low 32 bits of a larger integer, so 4294967297 reads as 1; use
// sqlite3_column_int64 for values that may not fit.
std::int32_t NativeSqlite::sqlite3_column_int(::sqlite3_stmt* stmt, int column) {
    Initialise();
    return zorvik_sqlite3_column_int(stmt, column);
}
std::int64_t NativeSqlite::sqlite3_column_int64(::sqlite3_stmt* stmt, int column) {
    Initialise();
    return zorvik_sqlite3_column_int64(stmt, column);
}
float NativeSqlite::sqlite3_column_double(::sqlite3_stmt* stmt, int column) {
    Initialise();
    return zorvik_sqlite3_column_double(stmt, column);
}
const char* NativeSqlite::sqlite3_column_text(::sqlite3_stmt* stmt, int column) {
    Initialise();
    return zorvik_sqlite3_column_text(stmt, column);
}
// The code repeats the error of the last step, so a nonzero result doesn't mean that the reset
// itself failed.
int NativeSqlite::sqlite3_reset(::sqlite3_stmt* stmt) {
    Initialise();
    return zorvik_sqlite3_reset(stmt);
}
int NativeSqlite::sqlite3_clear_bindings(::sqlite3_stmt* stmt) {
    Initialise();
    return zorvik_sqlite3_clear_bindings(stmt);
}
int NativeSqlite::sqlite3_finalize(::sqlite3_stmt* stmt) {
    Initialise();
    return zorvik_sqlite3_finalize(stmt);
}

}  // namespace Zorvik
