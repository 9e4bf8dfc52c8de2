/*
 * Translates ids and terms through the engine's LocalizationManager, the id overload of Get
 * handing its term name to the other one, while GetJSON reads a JSON object without using the
 * manager.
 */
#include "foundation/LocalString.h"

#include "platform/localization/LocalizationManager.h"

namespace Zorvik {

std::optional<std::string> LocalString::Get(LocalizedStrings id, bool fixRTL, int maxLineLength) {
    const char* term = LocalizedStringsName(id);
    if (!term) return std::nullopt;
    return Get(std::string_view(term), fixRTL, maxLineLength);
}

std::optional<std::string> LocalString::Get(std::string_view term, bool fixRTL, int maxLineLength) {
    Engine::LocalizationManager::Options options;
    options.fixForRTL = fixRTL;
    options.maxLineLengthForRTL = maxLineLength;
    options.ignoreRTLnumbers = true;
    return Engine::LocalizationManager::Instance().GetTranslation(term, options);
}

bool LocalString::Has(std::string_view term) {
    const auto text = Engine::LocalizationManager::Instance().GetTranslation(term, {});
    return text && !text->empty();
}

std::string LocalString::GetJSON(const nlohmann::json& texts, std::string def) {
    if (!texts.is_object()) return def;
    const auto it = texts.find("en");
    if (it == texts.end() || it->is_null()) return def;
    if (it->is_string()) return it->get<std::string>();
    // A value that is not a string comes back as compact JSON, so {"en": 5} gives "5". The replace
    // handler puts U+FFFD in place of invalid UTF-8, where dump would otherwise throw.
    return it->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace Zorvik
