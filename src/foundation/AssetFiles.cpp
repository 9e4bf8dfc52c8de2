/*
 * Loads ".asset" files by handing their JSON to the reader registered for its "type" text.
 * Register fills a locked table and hooks Load into the engine's resources the first time it is
 * called.
 */
#include "foundation/AssetFiles.h"

#include <map>
#include <mutex>

#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"

namespace Zorvik {

namespace {

struct Readers {
    std::mutex lock;
    std::map<std::string, AssetFiles::Reader, std::less<>> byType;
};

// Built on first use, so Register also works during static initialisation, whatever order the
// source files are initialised in.
Readers& Table() {
    static Readers readers;
    return readers;
}

std::shared_ptr<Engine::Asset> Load(const Engine::ResourceFile& file) {
    const nlohmann::json data = nlohmann::json::parse(file.contents, nullptr, false);
    if (!data.is_object()) return nullptr;
    auto t = data.find("type");
    if (t == data.end() || !t->is_string()) return nullptr;
    AssetFiles::Reader read = nullptr;
    {
        Readers& r = Table();
        std::lock_guard guard(r.lock);
        auto it = r.byType.find(t->get_ref<const std::string&>());
        if (it == r.byType.end()) return nullptr;
        // The reader is copied out and runs after the lock is released, so it may itself load or
        // register without deadlock.
        read = it->second;
    }
    try {
        Engine::FieldReadContext ctx;
        return read(file.name, data, ctx);
    } catch (const Engine::FieldFormatError& e) {
        Engine::Debug::LogError(t->get<std::string>() + " '" + file.file.string() + "' refused: " + e.what());
        return nullptr;
    }
}

bool IsAssetFile(std::string_view extension) { return extension == ".asset"; }

}  // namespace

void AssetFiles::Register(const std::string& type, Reader read) {
    static const bool kind = [] {
        Engine::Resources::RegisterKind({"AssetFile", -10, &IsAssetFile, &Load});
        return true;
    }();
    (void)kind;
    Readers& r = Table();
    std::lock_guard guard(r.lock);
    // emplace keeps an existing entry, so the first reader registered for a type wins.
    r.byType.emplace(type, read);
}

}  // namespace Zorvik
