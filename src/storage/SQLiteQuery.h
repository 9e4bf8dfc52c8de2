#pragma once
// One prepared statement: positional binds (from 1), stepping and
// type-checked column getters (from 0). Prepared once, then for every use:
// Reset, Bind in parameter order, Step, read columns; finally Release (or
// the database's Close). Callers hold the database's monitor throughout.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/native/ZorvikNative.h"
#include "storage/SQLite.h"

namespace Zorvik {

class SQLiteDB;

class SQLiteQuery : public SQLite {
public:
    // Prepares the first statement of `query` on an open database; throws
    // "Error preparing query '...': ..." on failure.
    SQLiteQuery(SQLiteDB& db, std::string query);
    ~SQLiteQuery();
    SQLiteQuery(const SQLiteQuery&) = delete;
    SQLiteQuery& operator=(const SQLiteQuery&) = delete;

    // Text binds take UTF-8 and bind its byte length; a null text binds NULL.
    void Bind(std::nullptr_t);
    void Bind(const char* text);
    void Bind(std::string_view text);
    void Bind(const std::string& text) { Bind(std::string_view(text)); }
    void Bind(const std::optional<std::string>& text);
    void Bind(std::int32_t value);
    void Bind(std::int64_t value);

    // True while a row is available; false once the statement has finished.
    bool Step();
    // The next bind goes to parameter 1 again; while the app shuts down that
    // is all (no native call), so the statement keeps its last state.
    void Reset();
    // Finalises; a second call does nothing.
    void Release();

    int GetColumnType(int column);
    bool IsNULL(int column);
    std::int32_t GetInteger(int column);
    std::int64_t GetLong(int column);
    double GetDouble(int column);
    std::optional<std::string> GetString(int column);
    std::optional<std::string> GetString(std::string_view columnName);
    // The first column whose name equals name ignoring ASCII case, or -1.
    int GetColumn(std::string_view name);
    const std::vector<std::string>& GetColumnNames();

    // Exchanges the native statements of two queries.
    void Swap(SQLiteQuery& other) noexcept;
    // The current row's column types and values, for debugging.
    nlohmann::json DescribeColumns();
    nlohmann::json DescribeRow();

    const std::string& ToString() const noexcept { return query; }
    bool IsReleased() const noexcept { return pStmt == nullptr; }
    SQLiteDB* GetDB() const noexcept { return db; }

private:
    void BindText(const char* text, std::size_t bytes, const std::string& shown);

    std::string query;
    SQLiteDB* db;
    ::sqlite3_stmt* pStmt = nullptr;
    std::int32_t index = 1;
    std::int32_t numParameters = 0;
    std::vector<std::string> columnNames;
    bool m_columnNamesRead = false;
};

}  // namespace Zorvik
