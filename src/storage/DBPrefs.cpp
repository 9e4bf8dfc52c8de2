/*
 * Keeps string keys and values in the Prefs table of whichever SQLite database is currently bound,
 * and layers typed and JSON access over plain text. SetDB prepares one statement per operation and
 * then publishes the binding; the storage calls go through WithDB, which holds that database's
 * monitor while a statement is in use. The typed getters read with GetString, parse, and fall back
 * to the caller's default, while the typed setters format and call SetString. Release drops the
 * statements but leaves the binding in place, so SetDB has to run again before the next storage
 * call.
 */
#include "storage/DBPrefs.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <stdexcept>

#include "foundation/StrongRandom.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "storage/Database.h"
#include "storage/SQLiteDB.h"
#include "storage/SQLiteQuery.h"

namespace Zorvik {

namespace {

std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Folds only the first argument, and only ASCII letters, so b must already be lower case: ("TRUE",
// "true") matches, ("true", "TRUE") does not.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (x != b[i]) return false;
    }
    return true;
}

// Runs fn(state) under the bound database's monitor; def when none is bound.
// The binding changes only under the monitor of the database it leaves, so
// once the monitor is held and the binding still names that database, its
// statements stay as they are for the whole call.
template <class R, class F>
R WithDB(DBPrefs::State& s, R def, F&& fn) {
    for (;;) {
        // This copy keeps the database alive for the whole call, even if another thread rebinds
        // meanwhile; the lock is declared after it and so is released first.
        std::shared_ptr<SQLiteDB> db = s.db.load();
        if (!db) return def;
        std::lock_guard lock(*db);
        // A rebind can slip in between the load and the lock. If X was loaded but the binding now
        // names Y, X's monitor protects nothing useful, so it is let go and the loop starts again
        // with Y.
        if (s.db.load() != db) continue;
        return fn(s);
    }
}

// A statement of the binding; released ones (after a failed self-test) fail
// the call instead of being dereferenced.
SQLiteQuery& Use(const std::unique_ptr<SQLiteQuery>& q) {
    // Reached when a database is still bound but Release() has emptied the cells.
    if (!q) throw std::runtime_error("DBPrefs: statements have been released");
    return *q;
}

}  // namespace

DBPrefs::State::~State() = default;

DBPrefs::State& DBPrefs::Current() { return Engine::Runtime::Get().Service<State>(); }

bool DBPrefs::ready() { return static_cast<bool>(Current().db.load()); }

bool DBPrefs::HasKey(std::string_view key) {
    return WithDB(Current(), false, [&](State& s) {
        // Reset after reading too (Exec's way): a statement left on a row
        // blocks schema changes (DROP TABLE) on the connection.
        bool one = false;
        Use(s.hasKey).ExecRow([&](SQLiteQuery& q) { one = q.GetInteger(0) == 1; }, key);
        return one;
    });
}

std::optional<std::string> DBPrefs::GetString(std::string_view key) { return GetString(key, std::nullopt); }

std::optional<std::string> DBPrefs::GetString(std::string_view key, std::optional<std::string> def) {
    return WithDB(Current(), def, [&](State& s) -> std::optional<std::string> {
        // Starts as def and is overwritten only from the row callback, so a missing key keeps def,
        // while a row holding NULL replaces it with nullopt.
        std::optional<std::string> value = def;
        Use(s.getValue).ExecRow([&](SQLiteQuery& q) { value = q.GetString(0); }, key);
        return value;
    });
}

void DBPrefs::SetString(std::string_view key, const std::optional<std::string>& value) {
    WithDB(Current(), 0, [&](State& s) {
        // Both under one hold: nothing of this process runs between them.
        Use(s.setString1).Exec(value, key);
        // Update first, then insert, with the arguments in each statement's own placeholder order.
        // For a new key the UPDATE matches no row and the INSERT adds it; for an existing key the
        // UPDATE has done the work and the INSERT is ignored, which relies on Key being unique in
        // the table.
        Use(s.setString2).Exec(key, value);
        return 0;
    });
}

std::optional<std::int32_t> DBPrefs::ParseInt(std::string_view text) {
    text = Trim(text);
    // std::from_chars does not accept a leading plus sign, so it is removed by hand.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::int32_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be consumed and fit in 32 bits: "12abc" stops early and "2147483648" is
    // out of range, so both give nullopt and GetInt returns its default.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

// Accepts only the two words, in any letter case, which covers the "True" and "False" that SetBool
// writes. A stored "1" is not a bool here and makes GetBool return its default.
std::optional<bool> DBPrefs::ParseBool(std::string_view text) {
    text = Trim(text);
    if (EqualsIgnoreCase(text, "true")) return true;
    if (EqualsIgnoreCase(text, "false")) return false;
    return std::nullopt;
}

std::string DBPrefs::FloatToText(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[32];
    // Seven significant digits with trailing zeros dropped: 0.75f gives "0.75", and 0.00001f gives
    // "1e-05", which the loop below turns into "1E-05".
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
    std::string s(buf);
    for (auto& c : s)
        if (c == 'e') c = 'E';
    return s;
}

std::optional<float> DBPrefs::ParseFloat(std::string_view text) {
    text = Trim(text);
    if (text.empty()) return std::nullopt;
    // The special values are matched by hand in the spelling FloatToText writes; the escaped bytes
    // are the UTF-8 infinity sign, accepted as well.
    if (text == "NaN") return std::nanf("");
    if (text == "Infinity" || text == "\xE2\x88\x9E") return INFINITY;
    if (text == "-Infinity" || text == "-\xE2\x88\x9E") return -INFINITY;
    std::string t(text);
    if (t.front() == '+') t.erase(0, 1);
    auto parse = [](const std::string& s) -> std::optional<float> {
        float v = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
        return v;
    };
    if (auto v = parse(t)) return v;
    // Older versions wrote the device's number format; its only difference
    // from ours in general notation is a comma as the decimal separator.
    const auto comma = t.find(',');
    // Only a lone comma with no point is taken as a decimal separator. "0,75" fails the first
    // parse at the comma, becomes "0.75" and is read; "1,234.5" and "1,2,3" are ambiguous and give
    // nullopt.
    if (comma != std::string::npos && t.find(',', comma + 1) == std::string::npos && t.find('.') == std::string::npos) {
        t[comma] = '.';
        return parse(t);
    }
    return std::nullopt;
}

std::int32_t DBPrefs::GetInt(std::string_view key, std::int32_t def) {
    // A missing key and a stored NULL both arrive as nullopt, so they get def just as unparsable
    // text does.
    const auto text = GetString(key, std::nullopt);
    if (!text) return def;
    return ParseInt(*text).value_or(def);
}

void DBPrefs::SetInt(std::string_view key, std::int32_t value) { SetString(key, std::to_string(value)); }

bool DBPrefs::GetBool(std::string_view key, bool def) {
    const auto text = GetString(key, std::nullopt);
    if (!text) return def;
    return ParseBool(*text).value_or(def);
}

void DBPrefs::SetBool(std::string_view key, bool value) { SetString(key, value ? "True" : "False"); }

float DBPrefs::GetFloat(std::string_view key, float def) {
    const auto text = GetString(key, std::nullopt);
    if (!text) return def;
    return ParseFloat(*text).value_or(def);
}

void DBPrefs::SetFloat(std::string_view key, float value) { SetString(key, FloatToText(value)); }

nlohmann::json DBPrefs::GetArray(std::string_view key, const std::function<nlohmann::json()>& makeDefault) {
    const auto text = GetString(key, "[]");
    if (text) {
        // With exceptions turned off, malformed text yields a discarded value that is not an
        // array, so it takes the same path to makeDefault as valid JSON of another kind.
        auto j = nlohmann::json::parse(*text, nullptr, false);
        if (j.is_array()) return j;
    }
    return makeDefault ? makeDefault() : nlohmann::json::array();
}

nlohmann::json DBPrefs::GetObject(std::string_view key, const std::function<nlohmann::json()>& makeDefault) {
    const auto text = GetString(key, "{}");
    if (text) {
        auto j = nlohmann::json::parse(*text, nullptr, false);
        if (j.is_object()) return j;
    }
    return makeDefault ? makeDefault() : nlohmann::json::object();
}

void DBPrefs::DeleteKey(std::string_view key) {
    WithDB(Current(), 0, [&](State& s) {
        Use(s.deleteKey).Exec(key);
        return 0;
    });
}

void DBPrefs::DeleteAll() {
    WithDB(Current(), 0, [&](State& s) {
        Use(s.deleteKeys).Exec();
        return 0;
    });
}

std::vector<std::string> DBPrefs::GetKeys(std::string_view pattern) {
    return WithDB(Current(), std::vector<std::string>{}, [&](State& s) {
        std::vector<std::string> keys;
        Use(s.getKeys).ExecRows(
            [&](SQLiteQuery& q) {
                if (auto k = q.GetString(0)) keys.push_back(std::move(*k));
            },
            pattern);
        return keys;
    });
}

void DBPrefs::SetDB(const std::shared_ptr<SQLiteDB>& db) {
    State& s = Current();
    std::shared_ptr<SQLiteDB> old = s.db.load();
    // Rebinding the same database is a no-op only while its statements are live. After Release()
    // hasKey is empty, so the code goes on to prepare them all again.
    if (old && old == db) {
        std::lock_guard lock(*old);
        if (s.hasKey && !s.hasKey->IsReleased()) return;
    }
    if (old) {
        std::lock_guard lock(*old);
        // The binding is cleared before the statements are released, under the old database's
        // monitor, so a WithDB call waiting for that monitor sees the change and never touches
        // them. Until the new binding is stored, reads give defaults and writes are dropped.
        s.db.store(nullptr);
        for (auto* q : {&s.hasKey, &s.getValue, &s.setString1, &s.setString2, &s.deleteKey, &s.deleteKeys, &s.getKeys})
            if (*q) (*q)->Release();
    }
    if (!db) return;
    std::lock_guard lock(*db);
    auto make = [&](const char* sql) { return std::make_unique<SQLiteQuery>(*db, sql); };
    s.hasKey = make("SELECT COUNT(*) FROM Prefs WHERE `Key` = ?");
    s.getValue = make("SELECT `Value` FROM Prefs WHERE `Key` = ?");
    s.setString1 = make("UPDATE OR IGNORE Prefs SET `Value` = ? WHERE `Key` = ?");
    s.setString2 = make("INSERT OR IGNORE INTO Prefs (`Key`,`Value`) VALUES (?,?)");
    s.deleteKey = make("DELETE FROM Prefs WHERE `Key` = ?");
    s.deleteKeys = make("DELETE FROM Prefs");
    s.getKeys = make("SELECT `Key` FROM Prefs WHERE `Key` LIKE ?");
    // Published last: if preparing any statement throws, the binding stays empty and callers get
    // defaults instead of a half-filled set.
    s.db.store(db);
}

std::shared_ptr<SQLiteDB> DBPrefs::GetDB() { return Current().db.load(); }

void DBPrefs::Release() {
    State& s = Current();
    std::shared_ptr<SQLiteDB> db = s.db.load();
    std::unique_lock<SQLiteDB> lock;
    // With nothing bound the lock stays empty and the cells are cleared without a monitor.
    if (db) lock = std::unique_lock<SQLiteDB>(*db);
    for (auto* q : {&s.hasKey, &s.getValue, &s.setString1, &s.setString2, &s.deleteKey, &s.deleteKeys, &s.getKeys})
        Database::Release(*q);
}

bool DBPrefs::Test(const std::shared_ptr<SQLiteDB>& db) {
    try {
        SetDB(db);
        const std::string k = "test_" + StrongRandom::GetAlphaNumeric(8);
        const std::string v = StrongRandom::GetAlphaNumeric(8);
        SetString(k, v);
        // The random value is never empty, so the "" default cannot pass for it: a lost write, or
        // a null db that leaves nothing bound, makes the test fail.
        const auto r = GetString(k, "");
        DeleteKey(k);
        return r == v;
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("Testing DBPrefs failed: ") + e.what());
        Release();
        return false;
    }
}

// Returns a complete SQL literal, enclosing quotes included, with inner quotes doubled: O'Neil
// becomes 'O''Neil'. Callers must not add quotes of their own.
std::string DBPrefs::EscapeString(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') out += '\'';
        out += c;
    }
    out += '\'';
    return out;
}

}  // namespace Zorvik
