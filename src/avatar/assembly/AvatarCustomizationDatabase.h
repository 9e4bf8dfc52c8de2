#pragma once
// The avatar customisation database. For now its background prefetch of
// dynamic resources: one queued resource loads at a time, asynchronously at
// below-normal priority, checked once a frame; the loaded asset (for a named
// resource, its stub's assetRef) lands in the resource's m_prefetched (weak)
// or m_resource (strong).

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "foundation/Singleton.h"
#include "platform/engine/Asset.h"
#include "platform/engine/ResourceRequest.h"
#include "platform/engine/Resources.h"

namespace Zorvik {

class DynamicResource;

class AvatarCustomizationDatabase : public Singleton<AvatarCustomizationDatabase> {
public:
    // Loads below the normal priority of asynchronous loads.
    static constexpr int kPrefetchPriority = -1;

    template <class T = Engine::Asset>
    void prefetchResource(DynamicResource& resource);

    std::size_t prefetchQueueLength() const noexcept { return m_prefetchQueue.size(); }

    void Update() override;

protected:
    // While registered, queues the prefetches of dynamic resources.
    void Wake() override;
    void Teardown() override;

private:
    struct Prefetch {
        std::weak_ptr<DynamicResource*> target;
        const void* identity = nullptr;
        std::string path;
        std::string name;
        bool weak = false;
        std::function<Engine::ResourceRequestPtr(const std::string& path)> load;  // as the asked type
        std::function<std::shared_ptr<Engine::Asset>(std::shared_ptr<Engine::Asset>)> convert;
        Engine::ResourceRequestPtr request;
    };
    void Queue(DynamicResource& resource, Prefetch entry);

    std::deque<Prefetch> m_prefetchQueue;
};

}  // namespace Zorvik

#include "foundation/DynamicResource.h"

namespace Zorvik {
template <class T>
void AvatarCustomizationDatabase::prefetchResource(DynamicResource& resource) {
    Prefetch entry;
    entry.load = [](const std::string& path) { return Engine::Resources::LoadAsync<T>(path); };
    entry.convert = [](std::shared_ptr<Engine::Asset> a) -> std::shared_ptr<Engine::Asset> {
        return std::dynamic_pointer_cast<T>(a);
    };
    Queue(resource, std::move(entry));
}
}  // namespace Zorvik
