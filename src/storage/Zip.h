#pragma once
// Zip archives through the native helper library.

#include <filesystem>
#include <string>
#include <vector>

namespace Zorvik {

class Zip {
public:
    // Entries named by the files' base names; replace 1 starts the archive
    // afresh, 0 adds to it (passed to the library unchanged).
    static bool ZipFiles(const std::vector<std::filesystem::path>& files, const std::string& archive, int replace);
    static bool ZipFiles(const std::vector<std::string>& paths, const std::string& archive, int replace);
    static bool ZipFile(const std::string& path, const std::string& archive, int replace);
    static bool UnzipFiles(const std::string& archive, const std::string& folder);
    // path relative to the folder that holds the persistent data folder.
    static std::string getRelativePath(const std::string& path);
};

}  // namespace Zorvik
