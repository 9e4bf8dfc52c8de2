#pragma once
// The app's key/value preferences: the Prefs table of the preferences
// database, values stored as text. Until a database is bound every read gives
// its default and every write is dropped.
//
// Any thread may call it: each operation holds the bound database's monitor
// for its whole statement use (the lock the other users of that database
// take). Numbers are written in one fixed form ("0.75", "1E-05") that reads
// back whatever the device's language; text written by older versions in the
// device's number format ("0,75") is read too.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "storage/SQLiteQuery.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class SQLiteDB;

class DBPrefs {
public:
    static constexpr const char* TABLE = "Prefs";

    // Per-runtime binding (a Runtime service).
    class State {
    public:
        explicit State(Engine::Runtime&) {}
        ~State();
        std::atomic<std::shared_ptr<SQLiteDB>> db;
        // Prepared on the bound database; touched only under its monitor.
        std::unique_ptr<SQLiteQuery> hasKey, getValue, setString1, setString2, deleteKey, deleteKeys, getKeys;
    };

    static bool ready();
    static bool HasKey(std::string_view key);

    static std::optional<std::string> GetString(std::string_view key);
    // The stored value when a row exists (none for a stored NULL), else def.
    static std::optional<std::string> GetString(std::string_view key, std::optional<std::string> def);
    static std::optional<std::string> GetString(std::string_view key, const char* def) {
        return GetString(key, def ? std::optional<std::string>(def) : std::nullopt);
    }
    // A null value stores NULL.
    static void SetString(std::string_view key, const std::optional<std::string>& value);
    static void SetString(std::string_view key, const char* value) {
        SetString(key, value ? std::optional<std::string>(value) : std::nullopt);
    }
    static void SetString(std::string_view key, const std::string& value) {
        SetString(key, std::optional<std::string>(value));
    }
    static void SetString(std::string_view key, std::string_view value) {
        SetString(key, std::optional<std::string>(std::string(value)));
    }

    static std::int32_t GetInt(std::string_view key, std::int32_t def = 0);
    static void SetInt(std::string_view key, std::int32_t value);
    static bool GetBool(std::string_view key, bool def);
    static void SetBool(std::string_view key, bool value);
    static float GetFloat(std::string_view key, float def = 0);
    static void SetFloat(std::string_view key, float value);
    // The stored JSON array; makeDefault() when the text is not one (a
    // missing key reads as "[]", without calling it).
    static nlohmann::json GetArray(std::string_view key, const std::function<nlohmann::json()>& makeDefault);
    static nlohmann::json GetObject(std::string_view key, const std::function<nlohmann::json()>& makeDefault);

    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Keys matching a LIKE pattern ("doc:%"), in the table's order.
    static std::vector<std::string> GetKeys(std::string_view pattern);

    // Binds db and prepares the statements, unless db is bound already.
    static void SetDB(const std::shared_ptr<SQLiteDB>& db);
    static std::shared_ptr<SQLiteDB> GetDB();
    // The database check: a random key written, read back and deleted.
    static bool Test(const std::shared_ptr<SQLiteDB>& db);
    static void Release();

    static std::string EscapeString(std::string_view text);

    // The text forms, exposed for the number-format tests.
    static std::string FloatToText(float value);
    static std::optional<float> ParseFloat(std::string_view text);
    static std::optional<std::int32_t> ParseInt(std::string_view text);
    static std::optional<bool> ParseBool(std::string_view text);

private:
    static State& Current();
};

}  // namespace Zorvik
