/*
 * Collects the versions of shipped packages from JSON text in the streaming assets. Read loads the
 * list, then awaits ReadMeta for one id after another, and each success adds an entry to the
 * caller's map. Failures are logged and end only the step they occur in, so the map may be left
 * partly filled or empty.
 */
#include "filecache/PreloadedPackages.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "filecache/FileCache.h"
#include "library/records/LibraryFile.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TextAsset.h"

namespace Zorvik::PreloadedPackages {

namespace {

// The source and id are taken by value so that the coroutine has its own copies across the await;
// only the map is borrowed from the caller.
Engine::Coroutine ReadMeta(Source source, std::string packageID, Versions& into) {
    Engine::Debug::Log("Retrieving meta file for package " + packageID);
    const std::string path = (std::filesystem::path(source.directory) / (packageID + ".json")).string();
    Engine::Debug::Log("Loading " + path);
    auto fail = [&](const std::string& why) {
        const std::string line = "Error occurred whilst retrieving metafile " + path + " : " + why;
        if (source.errorsAsErrors)
            Engine::Debug::LogError(line);
        else
            Engine::Debug::Log(line);
    };
    // The id names a file: only a well-formed one.
    if (!FileCache::IsWellFormedFileID(packageID)) {
        fail("Bad file ID");
        co_return;
    }
    auto request = Engine::Resources::ReadStreamingAssetAsync(source.folder + "/" + packageID + ".json");
    co_await request;
    auto text = request->assetAs<Engine::TextAsset>();
    if (!text) {
        fail(request->error());
        co_return;
    }
    // With exceptions turned off, bad JSON parses to a discarded value, which fails is_object like
    // any other wrong kind. The metadata is JSON held as text inside JSON and needs a second
    // parse: {"metadata": "{\"version\": 7}"} gives 7.
    const auto meta = nlohmann::json::parse(text->text(), nullptr, false);
    const auto inner = meta.is_object() && meta.contains("metadata") && meta["metadata"].is_string()
                           ? nlohmann::json::parse(meta["metadata"].get<std::string>(), nullptr, false)
                           : nlohmann::json();
    const auto version = inner.is_object() ? inner.find("version") : inner.end();
    if (inner.is_object() && version != inner.end())
        if (const auto v = JsonInt32(*version)) {
            // Assignment means that an id listed twice keeps the version read last.
            into[packageID] = *v;
            co_return;
        }
    fail("no metadata version");
}

}  // namespace

Engine::Coroutine Read(Source source, Versions& into) {
    Engine::Debug::Log("Loading packages json from " +
                       (std::filesystem::path(source.directory) / "packages.json").string());
    auto request = Engine::Resources::ReadStreamingAssetAsync(source.folder + "/packages.json");
    co_await request;
    nlohmann::json list;
    // When the asset cannot be loaded, list stays null and takes the same exit below as malformed
    // text.
    if (auto text = request->assetAs<Engine::TextAsset>()) list = nlohmann::json::parse(text->text(), nullptr, false);
    const auto array = list.is_object() ? list.find("packages") : list.end();
    if (!list.is_object() || array == list.end() || !array->is_array()) {
        Engine::Debug::Log("Array of cached packages was null.");
        co_return;
    }
    Engine::Debug::Log("Checking for " + std::to_string(array->size()) + " preloaded packages.");
    const nlohmann::json entries = *array;
    for (const auto& entry : entries) {
        if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_string()) continue;
        std::string id = entry["id"].get<std::string>();
        co_await ReadMeta(source, std::move(id), into);
    }
}

}  // namespace Zorvik::PreloadedPackages
