/*
 * Keeps the loaded bundles in a list and answers scene lookups from it: the constructor adds a
 * SceneLoader source that asks the bundles in turn, and the destructor removes that source because
 * its callback captures this registry.
 */
#include "platform/engine/AssetBundleRegistry.h"

#include <algorithm>

#include "platform/engine/AssetBundle.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneLoader.h"

namespace Engine {

AssetBundleRegistry::AssetBundleRegistry(Runtime& runtime) : m_runtime(runtime) {
    m_sourceId = runtime.Service<SceneLoader>().AddSource([this](const std::string& name) -> std::optional<nlohmann::json> {
        // Copy: reading a scene must not be disturbed by a bundle unloading.
        const auto bundles = m_loaded;
        for (const auto& bundle : bundles)
            if (auto data = bundle->ReadScene(name)) return data;
        return std::nullopt;
    });
}

AssetBundleRegistry::~AssetBundleRegistry() {
    // The loader may already be gone when the runtime is torn down, hence the null test.
    if (auto* loader = m_runtime.FindService<SceneLoader>()) loader->RemoveSource(m_sourceId);
}

std::shared_ptr<AssetBundle> AssetBundleRegistry::FindByPath(const std::string& path) const {
    for (const auto& bundle : m_loaded)
        if (bundle->path() == path) return bundle;
    return nullptr;
}

void AssetBundleRegistry::Add(std::shared_ptr<AssetBundle> bundle) { m_loaded.push_back(std::move(bundle)); }

void AssetBundleRegistry::Remove(const AssetBundle* bundle) {
    // Matches by address; a bundle not in the list changes nothing.
    std::erase_if(m_loaded, [bundle](const std::shared_ptr<AssetBundle>& b) { return b.get() == bundle; });
}

}  // namespace Engine
