#pragma once
// The loaded content bundles of one runtime (a Runtime service), and the
// scene source that lets SceneManager load their scenes by name.

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AssetBundle;
class Runtime;

class AssetBundleRegistry {
public:
    explicit AssetBundleRegistry(Runtime& runtime);
    ~AssetBundleRegistry();
    AssetBundleRegistry(const AssetBundleRegistry&) = delete;
    AssetBundleRegistry& operator=(const AssetBundleRegistry&) = delete;

    // The loaded bundle read from that absolute path, or null.
    std::shared_ptr<AssetBundle> FindByPath(const std::string& path) const;
    void Add(std::shared_ptr<AssetBundle> bundle);
    void Remove(const AssetBundle* bundle);
    const std::vector<std::shared_ptr<AssetBundle>>& loaded() const noexcept { return m_loaded; }

private:
    Runtime& m_runtime;
    std::vector<std::shared_ptr<AssetBundle>> m_loaded;  // in load order
    int m_sourceId = 0;
};

}  // namespace Engine
