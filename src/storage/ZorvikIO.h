#pragma once
// A handful of file-system helpers.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Zorvik {

class ZorvikIO {
public:
    static void init() {}
    // The folder's files (not sub-folders), in name order; empty when the
    // folder cannot be read.
    static std::vector<std::string> GetFiles(const std::string& folder);
    static std::vector<std::string> GetDirectories(const std::string& folder);
    static std::uint64_t getFileSize(const std::string& path);
    static bool IsFileExist(const std::string& path);
    static std::optional<std::vector<std::uint8_t>> GetFileBinary(const std::string&) { return std::nullopt; }
    static std::string GetTempFileName() { return {}; }
    static std::string CreateUsableTempfile() { return {}; }
    static void DeleteTempfile(const std::string&) {}
};

}  // namespace Zorvik
