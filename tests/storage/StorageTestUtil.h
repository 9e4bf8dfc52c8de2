#pragma once
// Helpers shared by the storage tests: databases made from the shipped
// templates, and reads of a table through the app's own connection.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "storage/SQLiteDB.h"

namespace StorageTest {

// A database file made from a template ("Tarnwell.QVL.db"), opened.
std::shared_ptr<Zorvik::SQLiteDB> OpenFromTemplate(const std::string& templateName, const std::filesystem::path& path);
void WriteTemplate(const std::string& templateName, const std::filesystem::path& path);
// One text column of every row of a query, under the database's monitor.
std::vector<std::optional<std::string>> Column(Zorvik::SQLiteDB& db, const std::string& sql);
std::int64_t Count(Zorvik::SQLiteDB& db, const std::string& sql);
std::string QuickCheck(Zorvik::SQLiteDB& db);

}  // namespace StorageTest
