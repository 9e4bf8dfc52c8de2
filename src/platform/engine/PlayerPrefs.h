#pragma once
// The engine's small key/value store, apart from the app's databases: string,
// int and float values by key, one value (and type) per key, kept per runtime
// in "playerprefs.json" of the persistent data folder. Written atomically on
// Save and when the runtime goes; a broken file is logged and read as empty.
// Main thread, like the rest of the engine; the store locks anyway so that a
// stray worker cannot corrupt it.

#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace Engine {

class LogHub;
class Runtime;

class PlayerPrefs {
public:
    // The per-runtime store (a Runtime service).
    class Store {
    public:
        explicit Store(Runtime& runtime);
        ~Store();
        Store(const Store&) = delete;
        Store& operator=(const Store&) = delete;

        void SetString(std::string_view key, std::string_view value);
        std::string GetString(std::string_view key, std::string_view def = {}) const;
        void SetInt(std::string_view key, int value);
        int GetInt(std::string_view key, int def = 0) const;
        void SetFloat(std::string_view key, float value);
        float GetFloat(std::string_view key, float def = 0) const;
        bool HasKey(std::string_view key) const;
        void DeleteKey(std::string_view key);
        void DeleteAll();
        // Writes the file when something changed since the last write;
        // false (and a logged warning) when writing failed.
        bool Save();

        const std::filesystem::path& FilePath() const noexcept { return m_path; }

    private:
        void LoadFile();
        bool SaveLocked();

        LogHub& m_log;
        std::filesystem::path m_path;
        mutable std::mutex m_mutex;
        nlohmann::json m_values = nlohmann::json::object();
        bool m_dirty = false;
    };

    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view def = {});
    static void SetInt(std::string_view key, int value);
    static int GetInt(std::string_view key, int def = 0);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float def = 0);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static void Save();
};

}  // namespace Engine
