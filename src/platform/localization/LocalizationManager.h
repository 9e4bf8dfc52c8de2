#pragma once
// The localisation platform: term tables (translation term -> text) per
// language, the current language, and the lookup the app's strings go
// through. A runtime service.
//
// A language's table is the resource "strings/<code>" (e.g.
// resources/strings/en.json): one JSON object of term -> text. A term that is
// missing, or whose value is not text, has no translation. The current
// language starts as the device's language when a table exists for it, else
// English.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Engine {

class Runtime;

class LocalizationManager {
public:
    static constexpr const char* kDefaultLanguage = "en";

    struct Options {
        bool fixForRTL = false;
        int maxLineLengthForRTL = 0;
        bool ignoreRTLnumbers = true;  // digit runs keep their order when fixing
        std::string overrideLanguage;  // empty: the current language
    };

    explicit LocalizationManager(Runtime& runtime);

    // The current runtime's manager.
    static LocalizationManager& Instance();

    // The text of term in the current (or override) language, or none.
    // Right-to-left fixing applies only to a right-to-left language.
    std::optional<std::string> GetTranslation(std::string_view term, const Options& options);

    std::string CurrentLanguageCode();
    // Switches language when a table for code exists; false otherwise.
    bool SetCurrentLanguage(std::string_view code);
    bool HasLanguage(std::string_view code);

    static bool IsRTLLanguage(std::string_view code);

private:
    using Table = std::unordered_map<std::string, std::string>;
    // The table of code, loaded on first use; null when there is none.
    const Table* TableOf(const std::string& code);  // under m_mutex
    void ChooseStartLanguage();                      // under m_mutex

    Runtime& m_runtime;
    std::mutex m_mutex;
    std::map<std::string, std::optional<Table>, std::less<>> m_tables;
    std::string m_current;
};

}  // namespace Engine
