/*
 * Passes zip and unzip requests to the native library and turns its result codes into booleans,
 * where 0 means success and failures are logged. The overload for path objects makes them absolute
 * and hands them to the string overload.
 */
#include "storage/Zip.h"

#include <algorithm>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/native/ZorvikNative.h"

namespace Zorvik {

bool Zip::ZipFiles(const std::vector<std::filesystem::path>& files, const std::string& archive, int replace) {
    std::vector<std::string> paths;
    paths.reserve(files.size());
    for (const auto& f : files) paths.push_back(std::filesystem::absolute(f).string());
    return ZipFiles(paths, archive, replace);
}

bool Zip::ZipFiles(const std::vector<std::string>& paths, const std::string& archive, int replace) {
    std::string joined;
    // The library takes the whole list as one string, separated by newlines with none at the end:
    // a\b.txt and c.txt become a/b.txt, a newline, then c.txt.
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (i) joined += '\n';
        std::string p = paths[i];
        std::replace(p.begin(), p.end(), '\\', '/');
        joined += p;
    }
    const int result = Zip_Multiple(joined.c_str(), archive.c_str(), replace);
    if (result == 0) return true;
    Engine::Debug::Log("failed to zip files code: " + std::to_string(result));
    return false;
}

bool Zip::ZipFile(const std::string& path, const std::string& archive, int replace) {
    const int result = Zip_Single(path.c_str(), archive.c_str(), replace);
    if (result == 0) return true;
    Engine::Debug::Log("failed to zip files code: " + std::to_string(result));
    return false;
}

bool Zip::UnzipFiles(const std::string& archive, const std::string& folder) {
    if (Unzip(archive.c_str(), folder.c_str()) == 0) return true;
    Engine::Debug::Log("Failed unzipping file: " + archive + " to " + folder);
    return false;
}

std::string Zip::getRelativePath(const std::string& path) {
    // With the data folder /x/data the base is /x, so /x/data/a.zip gives data/a.zip. The work is
    // purely lexical and needs no existing file.
    const std::filesystem::path base = std::filesystem::path(Engine::Application::persistentDataPath()).parent_path();
    std::string rel = std::filesystem::path(path).lexically_normal().lexically_relative(base.lexically_normal()).string();
    for (std::size_t at; (at = rel.find("%20")) != std::string::npos;) rel.replace(at, 3, " ");
    return rel;
}

}  // namespace Zorvik
