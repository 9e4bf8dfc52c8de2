#pragma once
// Template databases built from their SQL. The app ships each template as the
// SQL text resource "db/<name>.sql" rather than as a binary file; a template
// file in the read-only asset folder, when one is there, comes first.

#include <optional>
#include <string>

namespace Zorvik {

class DatabaseTemplate {
public:
    // The database file image for a template name ("Zorvik.Log.db"); none
    // when its SQL is missing or does not run.
    static std::optional<std::string> FromSql(const std::string& templateName);
};

}  // namespace Zorvik
