/*
 * Looks up translated text from term tables that are read on first need and then kept for the
 * manager's lifetime. Public instance calls take m_mutex and then use the private helpers, which
 * expect it held and never lock it themselves, as std::mutex is not recursive. Codes are lowered
 * before they reach TableOf, so "EN" and "en" share one table.
 */
#include "platform/localization/LocalizationManager.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/Debug.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/localization/RTLFixer.h"

namespace Engine {

namespace {
// Language codes become resource paths: letters, digits and '-' only, so a
// code from outside cannot name another file.
bool IsSafeCode(std::string_view code) {
    // An empty code is refused too, so "strings/" alone is never requested.
    if (code.empty() || code.size() > 16) return false;
    return std::all_of(code.begin(), code.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; });
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

LocalizationManager::LocalizationManager(Runtime& runtime) : m_runtime(runtime) {}

LocalizationManager& LocalizationManager::Instance() { return Runtime::Get().Service<LocalizationManager>(); }

// A refused code returns null before the cache is touched, so bad input cannot grow m_tables. The
// returned pointer stays good while other tables load, because std::map does not move its
// elements.
const LocalizationManager::Table* LocalizationManager::TableOf(const std::string& code) {
    if (!IsSafeCode(code)) return nullptr;
    auto it = m_tables.find(code);
    if (it == m_tables.end()) {
        std::optional<Table> table;
        RuntimeScope scope(m_runtime);
        if (auto json = Resources::LoadJson("strings/" + code)) {
            if (json->is_object()) {
                table.emplace();
                for (auto& [term, text] : json->items())
                    if (text.is_string()) table->emplace(term, text.get<std::string>());
            } else {
                Debug::LogError("Term table strings/" + code + " is not a JSON object");
            }
        }
        // A failed load is stored as an empty optional, so a missing language is tried only once.
        it = m_tables.emplace(code, std::move(table)).first;
    }
    return it->second ? &*it->second : nullptr;
}

void LocalizationManager::ChooseStartLanguage() {
    // An empty m_current means no language is chosen yet; a successful SetCurrentLanguage before
    // the first lookup therefore wins over the device language.
    if (!m_current.empty()) return;
    const std::string device = Lower(m_runtime.Service<DeviceDescription>().GetString("locale.language"));
    // The default is taken without checking its table; if that is absent, lookups return none.
    m_current = (!device.empty() && TableOf(device)) ? device : kDefaultLanguage;
}

std::optional<std::string> LocalizationManager::GetTranslation(std::string_view term, const Options& options) {
    std::lock_guard lock(m_mutex);
    ChooseStartLanguage();
    const std::string code = options.overrideLanguage.empty() ? m_current : Lower(options.overrideLanguage);
    const Table* table = TableOf(code);
    if (!table) return std::nullopt;
    const auto it = table->find(std::string(term));
    if (it == table->end()) return std::nullopt;
    if (options.fixForRTL && IsRTLLanguage(code))
        return RTLFixer::Fix(it->second, options.maxLineLengthForRTL, options.ignoreRTLnumbers);
    return it->second;
}

std::string LocalizationManager::CurrentLanguageCode() {
    std::lock_guard lock(m_mutex);
    ChooseStartLanguage();
    return m_current;
}

bool LocalizationManager::SetCurrentLanguage(std::string_view code) {
    std::lock_guard lock(m_mutex);
    const std::string lower = Lower(code);
    // On failure the current language stays as it was.
    if (!TableOf(lower)) return false;
    m_current = lower;
    return true;
}

bool LocalizationManager::HasLanguage(std::string_view code) {
    std::lock_guard lock(m_mutex);
    return TableOf(Lower(code)) != nullptr;
}

bool LocalizationManager::IsRTLLanguage(std::string_view code) {
    // Only the part before the first '-' counts: "ar-EG" gives "ar". Without a '-', find returns
    // npos and substr keeps the whole code.
    const std::string lang = Lower(code.substr(0, code.find('-')));
    return lang == "ar" || lang == "fa" || lang == "he" || lang == "iw" || lang == "ps" || lang == "ur" ||
           lang == "yi";
}

}  // namespace Engine
