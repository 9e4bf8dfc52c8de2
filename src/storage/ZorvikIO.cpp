/*
 * Wraps std::filesystem queries in their error-code forms, so a failed query shows up as an empty
 * list, 0 or false.
 */
#include "storage/ZorvikIO.h"

#include <algorithm>
#include <filesystem>

#include "platform/engine/Debug.h"

namespace Zorvik {

namespace {
std::vector<std::string> List(const std::string& folder, bool directories) {
    std::vector<std::string> out;
    std::error_code ec;
    // An error on opening skips the loop; one while advancing ends it and keeps the names found so
    // far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e2;
        if (directories ? it->is_directory(e2) : it->is_regular_file(e2)) out.push_back(it->path().string());
    }
    // Directory iteration has no specified order.
    std::sort(out.begin(), out.end());
    return out;
}
}  // namespace

std::vector<std::string> ZorvikIO::GetFiles(const std::string& folder) {
    Engine::Debug::Log("#### ZorvikIO.GetFiles at path " + folder);
    return List(folder, false);
}

std::vector<std::string> ZorvikIO::GetDirectories(const std::string& folder) { return List(folder, true); }

// A result of 0 can mean an empty file or one whose size cannot be read.
std::uint64_t ZorvikIO::getFileSize(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : static_cast<std::uint64_t>(size);
}

bool ZorvikIO::IsFileExist(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace Zorvik
