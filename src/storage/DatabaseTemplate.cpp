/*
 * Turns a template name into the bytes of a database file by running the matching SQL text through
 * the native library.
 */
#include "storage/DatabaseTemplate.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/native/ZorvikNative.h"

namespace Zorvik {

std::optional<std::string> DatabaseTemplate::FromSql(const std::string& templateName) {
    std::filesystem::path name(templateName);
    // Only a plain file name gets through, so the lookup stays in the db folder. stem() drops just
    // the last extension: "Zorvik.Log.db" leads to "Zorvik.Log.sql".
    if (name.has_parent_path() || name.extension() != ".db") return std::nullopt;
    const auto file = Engine::Runtime::Get().Options().resourcesPath / "db" / (name.stem().string() + ".sql");
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream sql;
    sql << in.rdbuf();
    ZorvikMemory image{};
    if (!Zorvik_BuildDatabase(sql.str().c_str(), &image)) {
        Memory_Free(&image);
        Engine::Debug::LogWarning("Template SQL failed: " + file.string());
        return std::nullopt;
    }
    // The copy must come before Memory_Free, which releases the image.
    std::string bytes(reinterpret_cast<const char*>(image.bytes), static_cast<std::size_t>(image.length));
    Memory_Free(&image);
    return bytes;
}

}  // namespace Zorvik
