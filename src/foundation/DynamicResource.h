#pragma once
// A resource by path, loaded lazily and optionally prefetched in the
// background. Weak: loaded on each use and not kept (a prefetched copy serves
// one use). Strong: loaded once and kept. In scene data:
// {"m_path": "Avatars/Hair/Short", "m_is_weak": true, "m_name": ""}.
//
// A prefetch writes back into this object later; a copy is a new resource
// that the prefetch does not reach, and a destroyed one is never written to.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Asset.h"
#include "platform/engine/Debug.h"
#include "platform/engine/ResourceRequest.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"

namespace Zorvik {

class DynamicResource {
public:
    // How a background load asks for the resource's type.
    struct PrefetchLoad {
        std::function<Engine::ResourceRequestPtr(const std::string& path)> load;
        std::function<std::shared_ptr<Engine::Asset>(std::shared_ptr<Engine::Asset>)> convert;
    };
    // Queues a background load; the avatar customisation database installs
    // it while it is registered.
    using Prefetcher = std::function<void(DynamicResource&, PrefetchLoad)>;
    static void SetPrefetcher(Prefetcher prefetcher);
    // The asset a stub template stands for (none without a stub); the
    // experience library, whose component the stub is, installs it while it
    // is registered. Without it a stub gives none.
    using StubReader = std::function<std::shared_ptr<Engine::Asset>(const std::shared_ptr<Engine::Template>&)>;
    static void SetStubReader(StubReader reader);
    static std::shared_ptr<Engine::Asset> ReadStub(const std::shared_ptr<Engine::Template>& stubTemplate);

    bool m_is_weak = false;
    std::shared_ptr<Engine::Asset> m_prefetched;
    std::shared_ptr<Engine::Asset> m_resource;
    std::string m_path;  // empty: the resource is empty
    std::string m_name;  // default sub-asset name of getNamed

    DynamicResource() = default;
    explicit DynamicResource(std::string path, bool is_weak = false) : m_is_weak(is_weak), m_path(std::move(path)) {}
    DynamicResource(const DynamicResource& o) { CopyFields(o); }
    DynamicResource& operator=(const DynamicResource& o) {
        if (this != &o) CopyFields(o);
        return *this;
    }
    DynamicResource(DynamicResource&& o) noexcept { MoveFrom(o); }
    DynamicResource& operator=(DynamicResource&& o) noexcept {
        if (this != &o) {
            Detach();
            MoveFrom(o);
        }
        return *this;
    }
    ~DynamicResource() { Detach(); }

    bool empty() const noexcept { return m_path.empty(); }
    bool loaded() const noexcept { return m_resource || m_prefetched; }

    template <class T = Engine::Asset>
    std::shared_ptr<T> get() {
        if (empty()) return nullptr;
        if (m_is_weak) {
            if (m_prefetched) return std::dynamic_pointer_cast<T>(std::exchange(m_prefetched, nullptr));
            return Engine::Resources::Load<T>(m_path);
        }
        if (!m_resource) m_resource = Engine::Resources::Load<T>(m_path);
        return std::dynamic_pointer_cast<T>(m_resource);
    }

    // The sub-asset of that name (m_name when empty); nothing is stored.
    template <class T = Engine::Asset>
    std::shared_ptr<T> getNamed(std::string name = {}) const {
        if (m_path.empty()) return nullptr;
        if (name.empty()) name = m_name;
        if (name.empty()) {
            Engine::Debug::LogError("Dynamic Resource - resource name not specified!");
            return nullptr;
        }
        if (m_is_weak) {
            for (auto& asset : Engine::Resources::LoadAll<T>(m_path))
                if (asset && asset->name() == name) return asset;
            return nullptr;
        }
        return std::dynamic_pointer_cast<T>(
            ReadStub(Engine::Resources::Load<Engine::Template>(StubPath(m_path, name))));
    }

    // Asks the avatar customisation database to load it in the background;
    // returns this resource, or none when it is empty.
    template <class T = Engine::Asset>
    DynamicResource* prefetch();

    // The part of the path after its last "/", or the whole path.
    std::string getResourceName() const {
        const auto slash = m_path.rfind('/');
        return slash == std::string::npos ? m_path : m_path.substr(slash + 1);
    }
    // Forgets both objects and empties the path and the name.
    void clear() {
        free();
        m_path.clear();
        m_name.clear();
    }
    // Forgets both objects only.
    void free() {
        m_resource.reset();
        m_prefetched.reset();
    }
    void decompress() {
        if (!m_path.empty()) m_resource = Engine::Resources::Load<Engine::Asset>(m_path);
    }

    static std::string StubPath(const std::string& path, const std::string& name) { return path + "_stubs/" + name; }

    // Where a background load finds this object (null once it is gone).
    std::weak_ptr<DynamicResource*> Slot() {
        if (!m_self) m_self = std::make_shared<DynamicResource*>(this);
        return m_self;
    }

private:
    static bool Prefetch(DynamicResource& resource, PrefetchLoad load);
    void CopyFields(const DynamicResource& o) {
        m_is_weak = o.m_is_weak;
        m_prefetched = o.m_prefetched;
        m_resource = o.m_resource;
        m_path = o.m_path;
        m_name = o.m_name;
    }
    void MoveFrom(DynamicResource& o) noexcept {
        m_is_weak = o.m_is_weak;
        m_prefetched = std::move(o.m_prefetched);
        m_resource = std::move(o.m_resource);
        m_path = std::move(o.m_path);
        m_name = std::move(o.m_name);
        m_self = std::move(o.m_self);
        if (m_self) *m_self = this;
    }
    void Detach() noexcept {
        if (m_self) *m_self = nullptr;
        m_self.reset();
    }

    std::shared_ptr<DynamicResource*> m_self;
};

void to_json(nlohmann::json& j, const DynamicResource& r);
void from_json(const nlohmann::json& j, DynamicResource& r);

}  // namespace Zorvik

namespace Zorvik {
template <class T>
DynamicResource* DynamicResource::prefetch() {
    if (empty()) return nullptr;
    PrefetchLoad load;
    load.load = [](const std::string& path) { return Engine::Resources::LoadAsync<T>(path); };
    load.convert = [](std::shared_ptr<Engine::Asset> a) -> std::shared_ptr<Engine::Asset> {
        return std::dynamic_pointer_cast<T>(a);
    };
    Prefetch(*this, std::move(load));
    return this;
}
}  // namespace Zorvik
