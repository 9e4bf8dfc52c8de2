/*
 * Builds databases from templates and reads them back for the storage tests. The read helpers hold
 * the database's lock from before the query is prepared until after it is released, so other code
 * that takes the lock cannot come in between.
 */
#include "StorageTestUtil.h"

#include <gtest/gtest.h>

#include <fstream>

#include "storage/DatabaseTemplate.h"
#include "storage/SQLiteQuery.h"

namespace StorageTest {

void WriteTemplate(const std::string& templateName, const std::filesystem::path& path) {
    const auto bytes = Zorvik::DatabaseTemplate::FromSql(templateName);
    ASSERT_TRUE(bytes) << templateName;
    // trunc replaces a file already at path, so no old content survives behind a shorter template.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
}

std::shared_ptr<Zorvik::SQLiteDB> OpenFromTemplate(const std::string& templateName, const std::filesystem::path& path) {
    WriteTemplate(templateName, path);
    auto db = std::make_shared<Zorvik::SQLiteDB>();
    db->Open(path.string());
    return db;
}

std::vector<std::optional<std::string>> Column(Zorvik::SQLiteDB& db, const std::string& sql) {
    std::lock_guard lock(db);
    Zorvik::SQLiteQuery q(db, sql);
    std::vector<std::optional<std::string>> out;
    while (q.Step()) out.push_back(q.GetString(0));
    // Explicit, because a query destroyed without Release logs a warning that could upset tests
    // reading the log.
    q.Release();
    return out;
}

std::int64_t Count(Zorvik::SQLiteDB& db, const std::string& sql) {
    std::lock_guard lock(db);
    Zorvik::SQLiteQuery q(db, sql);
    // -1 means the query gave no row, which keeps it apart from a real count of 0.
    const std::int64_t n = q.Step() ? q.GetLong(0) : -1;
    q.Release();
    return n;
}

std::string QuickCheck(Zorvik::SQLiteDB& db) {
    // The argument 1 stops the check at the first problem. A sound database answers "ok".
    const auto rows = Column(db, "PRAGMA quick_check(1)");
    return rows.empty() || !rows[0] ? "" : *rows[0];
}

}  // namespace StorageTest
