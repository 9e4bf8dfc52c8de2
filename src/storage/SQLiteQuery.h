#pragma once
// One prepared statement: positional binds (from 1), stepping and
// type-checked column getters (from 0). Prepared once, then for every use
// one call: Exec(args...) for a statement whose rows are not read,
// ExecRow(read, args...) for the first row, ExecRows(read, args...) for
// each; they hold the database's monitor, reset, bind in parameter order,
// step and reset again (also when a step raises). Finally Release (or the
// database's Close). Callers of the single steps (Reset, Bind, Step) hold
// the monitor throughout.

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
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
    // Each text in turn.
    void Bind(std::span<const std::string> texts) {
        for (const auto& t : texts) Bind(t);
    }

    template <class... Args>
    void Exec(const Args&... args) {
        Use use(*this, args...);
        Step();
    }
    // read(*this) on the first row, if there is one; true when there was.
    template <class Read, class... Args>
    bool ExecRow(Read&& read, const Args&... args) {
        Use use(*this, args...);
        if (!Step()) return false;
        read(*this);
        return true;
    }
    // read(*this) on every row; the number of rows.
    template <class Read, class... Args>
    std::int64_t ExecRows(Read&& read, const Args&... args) {
        Use use(*this, args...);
        std::int64_t rows = 0;
        for (; Step(); ++rows) read(*this);
        return rows;
    }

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
    // One use of the statement: the monitor held, reset, bound; reset again on the way out.
    class Use {
    public:
        template <class... Args>
        Use(SQLiteQuery& q, const Args&... args) : m_q(q), m_lock(q.Monitor()) {
            m_q.Reset();
            (m_q.Bind(args), ...);
        }
        ~Use() { m_q.Reset(); }
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        SQLiteQuery& m_q;
        std::unique_lock<std::recursive_mutex> m_lock;
    };
    std::recursive_mutex& Monitor();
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
