#pragma once
// Texts the user sees, by message id or by translation term, in the current
// language. A term without a translation gives none.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "foundation/LocalizedStrings.h"

namespace Zorvik {

class LocalString {
public:
    // The text of the id's term (none for a value no id has).
    static std::optional<std::string> Get(LocalizedStrings id, bool fixRTL = false, int maxLineLength = 0);
    static std::optional<std::string> Get(std::string_view term, bool fixRTL = false, int maxLineLength = 0);
    // True when the term has a text that is not empty.
    static bool Has(std::string_view term);
    // texts["en"] when texts is an object holding it, else def.
    static std::string GetJSON(const nlohmann::json& texts, std::string def);
};

}  // namespace Zorvik
