/*
 * Runs one prepared SQL statement from binding to reading its columns. The constructor compiles it
 * and enters it in the database's list; each Bind fills the parameter at index and moves on, Step
 * demands that all are filled, and the getters check a column's type before reading it. Reset
 * starts the next round, and Release finalises the statement and takes it off the list. Binding,
 * stepping and reading take no lock themselves, so the caller must hold the monitor across them.
 */
#include "storage/SQLiteQuery.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

#include "platform/engine/Debug.h"
#include "storage/NativeSqlite.h"
#include "storage/SQLiteDB.h"

namespace Zorvik {

namespace {
// Folds only A to Z, so "ID" equals "id", while bytes of non-ASCII letters must match exactly.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}
}  // namespace

SQLiteQuery::SQLiteQuery(SQLiteDB& database, std::string sql) : query(std::move(sql)), db(&database) {
    std::lock_guard lock(database);
    ::sqlite3_stmt* stmt = nullptr;
    // No tail is asked for: only the first statement of the text is compiled.
    const int rc = NativeSqlite::sqlite3_prepare_v2(database.GetAddress(), query.c_str(), -1, &stmt);
    if (rc != 0) {
        // The destructor does not run when a constructor throws, so a handle must be finalised
        // here.
        if (stmt) NativeSqlite::sqlite3_finalize(stmt);
        throw std::runtime_error("Error preparing query '" + query + "': " + DescribeCode(rc));
    }
    pStmt = stmt;
    numParameters = NativeSqlite::sqlite3_bind_parameter_count(stmt);
    index = 1;
    // Registered last, so the list never holds a query whose constructor failed. The list keeps
    // the object's address, which is why queries cannot be copied.
    database.queries.push_back(this);
}

// Releasing late still works but logs a warning, except during shutdown. A query already released,
// by its owner or by the database's Close, has a null handle and is passed over.
SQLiteQuery::~SQLiteQuery() {
    if (pStmt) {
        if (!ShuttingDown()) Engine::Debug::LogWarning("Failed to Release query: " + query);
        Release();
    }
}

// Shared end of the text binds; shown is used only in error messages.
void SQLiteQuery::BindText(const char* text, std::size_t bytes, const std::string& shown) {
    if (index > numParameters) throw std::runtime_error("Too many parameters to query " + query);
    // The position moves before the native call, so a failed bind still uses up its parameter
    // until Reset. With two parameters, the binds go to 1 and 2, and a third finds index 3 and
    // throws.
    const int i = index++;
    // The native call takes an int length, and a larger size would be cut or turn negative in the
    // cast.
    if (bytes > static_cast<std::size_t>(INT_MAX))
        throw std::runtime_error("Couldn't set parameter " + std::to_string(i) + " to '" + shown + "' in " + query);
    const int rc = NativeSqlite::sqlite3_bind_text(pStmt, i, text, static_cast<int>(bytes));
    if (rc != 0)
        throw std::runtime_error("Couldn't set parameter " + std::to_string(i) + " to '" + shown + "' in " + query);
}

void SQLiteQuery::Bind(std::nullptr_t) {
    if (index > numParameters) throw std::runtime_error("Too many parameters to query " + query);
    const int i = index++;
    if (NativeSqlite::sqlite3_bind_null(pStmt, i) != 0)
        throw std::runtime_error("Couldn't set parameter " + std::to_string(i) + " to null in " + query);
}

void SQLiteQuery::Bind(const char* text) {
    // Tested first because a string_view must not be built from a null pointer.
    if (!text) return Bind(nullptr);
    Bind(std::string_view(text));
}

// Passes the length along, so the view needs no terminating zero. SQLite binds a null pointer as
// NULL, hence the "" in its place.
void SQLiteQuery::Bind(std::string_view text) {
    // The library copies the bytes during the call; an empty text still binds
    // as text, not NULL.
    BindText(text.data() ? text.data() : "", text.size(), std::string(text));
}

void SQLiteQuery::Bind(const std::optional<std::string>& text) {
    if (!text) return Bind(nullptr);
    Bind(std::string_view(*text));
}

void SQLiteQuery::Bind(std::int32_t value) {
    if (index > numParameters) throw std::runtime_error("Too many parameters to query " + query);
    const int i = index++;
    if (NativeSqlite::sqlite3_bind_int(pStmt, i, value) != 0)
        throw std::runtime_error("Couldn't set parameter " + std::to_string(i) + " to " + std::to_string(value) +
                                 " in " + query);
}

// Text, 32-bit and 64-bit values share the one position counter, so the order of calls alone
// decides which parameter gets which value.
void SQLiteQuery::Bind(std::int64_t value) {
    if (index > numParameters) throw std::runtime_error("Too many parameters to query " + query);
    const int i = index++;
    if (NativeSqlite::sqlite3_bind_int64(pStmt, i, value) != 0)
        throw std::runtime_error("Couldn't set parameter " + std::to_string(i) + " to " + std::to_string(value) +
                                 " in " + query);
}

bool SQLiteQuery::Step() {
    // SQLite would run with unbound parameters as NULL; this stops it. With two parameters, index
    // must have reached 3. A statement without parameters passes at once, since 1 > 0.
    if (index <= numParameters) throw std::runtime_error("Too few parameters to query " + query);
    if (verbose) Engine::Debug::Log("Exec: " + query);
    const int rc = NativeSqlite::sqlite3_step(pStmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Any other code throws, SQLITE_BUSY included; nothing is retried here.
    throw std::runtime_error(query + " failed, error code " + std::to_string(rc));
}

void SQLiteQuery::Reset() {
    // Done before the shutdown test, so that later binds start at 1 even when the native reset is
    // skipped.
    index = 1;
    // While the app quits, statements are left as they are.
    if (ShuttingDown()) return;
    // The result is ignored because sqlite3_reset only repeats the error of the last step, which
    // Step has already thrown.
    NativeSqlite::sqlite3_reset(pStmt);
    // A native reset keeps the old values, so they are cleared separately.
    NativeSqlite::sqlite3_clear_bindings(pStmt);
}

// Lets Use lock the database's own mutex. The database object must still exist.
std::recursive_mutex& SQLiteQuery::Monitor() { return db->m_monitor; }

void SQLiteQuery::Release() {
    // A released query is never in its database's list and may outlive the
    // database object, so it touches nothing once its handle is gone.
    if (!pStmt) return;
    std::lock_guard lock(*db);
    auto& list = db->queries;
    // Close can call Release for each query because it walks a copy of this list.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (verbose) Engine::Debug::Log("Release() query '" + query + "'");
    // Without the reset, finalising would return the error of an earlier failed step and log it as
    // a failed release.
    NativeSqlite::sqlite3_reset(pStmt);
    const int rc = NativeSqlite::sqlite3_finalize(pStmt);
    if (rc != 0) Engine::Debug::LogWarning("Failed to release query: " + DescribeCode(rc));
    // The null handle marks the query as released, which turns later Release calls and the
    // destructor's check into no-ops.
    pStmt = nullptr;
}

// Meaningful only while a row is current, after Step returned true. The getters ask for the type
// before reading, since a converting read can make SQLite's type answer unreliable.
int SQLiteQuery::GetColumnType(int column) { return NativeSqlite::sqlite3_column_type(pStmt, column); }

bool SQLiteQuery::IsNULL(int column) { return GetColumnType(column) == SQLITE_NULL; }

// Floats are cut towards zero, so 2.9 reads as 2. NULL reads as 0, and IsNULL tells the two apart.
// Text throws, even "12". Values beyond 32 bits need GetLong.
std::int32_t SQLiteQuery::GetInteger(int column) {
    const int type = GetColumnType(column);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) return NativeSqlite::sqlite3_column_int(pStmt, column);
    if (type == SQLITE_NULL) return 0;
    throw std::runtime_error("Expected column " + std::to_string(column) + " to be int but was " + DescribeType(type));
}

std::int64_t SQLiteQuery::GetLong(int column) {
    const int type = GetColumnType(column);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) return NativeSqlite::sqlite3_column_int64(pStmt, column);
    if (type == SQLITE_NULL) return 0;
    throw std::runtime_error("Expected column " + std::to_string(column) + " to be long but was " + DescribeType(type));
}

// Integers are accepted as well; beyond 2^53 they may lose their last digits in a double.
double SQLiteQuery::GetDouble(int column) {
    const int type = GetColumnType(column);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) return NativeSqlite::sqlite3_column_double(pStmt, column);
    if (type == SQLITE_NULL) return 0;
    throw std::runtime_error("Expected column " + std::to_string(column) + " to be double but was " +
                             DescribeType(type));
}

// NULL gives nullopt, which stays distinct from an empty text. Numbers and blobs throw and are not
// converted. The text is copied because SQLite's pointer lasts only until the next step, reset or
// finalise.
std::optional<std::string> SQLiteQuery::GetString(int column) {
    const int type = GetColumnType(column);
    if (type == SQLITE_NULL) return std::nullopt;
    if (type == SQLITE_TEXT) {
        const char* text = NativeSqlite::sqlite3_column_text(pStmt, column);
        return text ? std::optional<std::string>(text) : std::nullopt;
    }
    throw std::runtime_error("Expected column " + std::to_string(column) + " to be string but was " +
                             DescribeType(type));
}

std::optional<std::string> SQLiteQuery::GetString(std::string_view columnName) {
    return GetString(GetColumn(columnName));
}

// Asks the library once and keeps the names for later rows and uses. The reference points into
// this object and lives as long as it does.
const std::vector<std::string>& SQLiteQuery::GetColumnNames() {
    if (!m_columnNamesRead) {
        const int n = NativeSqlite::sqlite3_column_count(pStmt);
        columnNames.clear();
        for (int i = 0; i < n; ++i) {
            const char* name = NativeSqlite::sqlite3_column_name(pStmt, i);
            columnNames.emplace_back(name ? name : "");
        }
        // Set after the loop, so an exception midway makes the next call start again from an empty
        // list. A separate flag also remembers the answer for statements that have no columns.
        m_columnNamesRead = true;
    }
    return columnNames;
}

// Searches from the left, so with columns id, name, ID the name "ID" gives 0.
int SQLiteQuery::GetColumn(std::string_view name) {
    const auto& names = GetColumnNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (EqualsIgnoreCase(names[i], name)) return static_cast<int>(i);
    return -1;
}

void SQLiteQuery::Swap(SQLiteQuery& other) noexcept { std::swap(pStmt, other.pStmt); }

// Types are those of the current row's values, not the declared column types, and can differ from
// row to row. Columns sharing a name share one JSON key, where the last one wins.
nlohmann::json SQLiteQuery::DescribeColumns() {
    nlohmann::json j = nlohmann::json::object();
    const auto& names = GetColumnNames();
    for (std::size_t i = 0; i < names.size(); ++i) j[names[i]] = DescribeType(GetColumnType(static_cast<int>(i)));
    return j;
}

nlohmann::json SQLiteQuery::DescribeRow() {
    nlohmann::json j = nlohmann::json::object();
    const auto& names = GetColumnNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int c = static_cast<int>(i);
        switch (GetColumnType(c)) {
            case SQLITE_INTEGER: j[names[i]] = GetLong(c); break;
            case SQLITE_FLOAT: j[names[i]] = GetDouble(c); break;
            case SQLITE_TEXT: j[names[i]] = *GetString(c); break;
            case SQLITE_NULL: j[names[i]] = nullptr; break;
            // Blobs land here and are shown as "SQLITE_BLOB" without their bytes.
            default: j[names[i]] = DescribeType(GetColumnType(c)); break;
        }
    }
    return j;
}

}  // namespace Zorvik
