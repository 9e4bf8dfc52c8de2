/*
 * Fills dynamic resources in the background from a queue. Wake installs a prefetcher that passes
 * requests to Queue, and Update works on the front entry over several calls: the first starts the
 * load, later ones poll it, and the one that finds it done converts the asset, stores it and drops
 * the entry. Teardown removes the prefetcher again, but only for the registered instance.
 */
#include "avatar/assembly/AvatarCustomizationDatabase.h"

#include <algorithm>

#include "experiences/AssetReferenceStub.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Template.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarCustomizationDatabase, "Zorvik.AvatarCustomizationDatabase");

namespace Zorvik {

void AvatarCustomizationDatabase::Wake() {
    Singleton<AvatarCustomizationDatabase>::Wake();
    if (instance() != this) return;
    DynamicResource::SetPrefetcher([](DynamicResource& resource, DynamicResource::PrefetchLoad load) {
        if (!exists()) return;
        Prefetch entry;
        entry.load = std::move(load.load);
        entry.convert = std::move(load.convert);
        instance()->Queue(resource, std::move(entry));
    });
}

void AvatarCustomizationDatabase::Teardown() {
    // Taken before the base Teardown, after which the instance may no longer be this object. A
    // duplicate must leave the prefetcher alone.
    const bool registered = exists() && instance() == this;
    Singleton<AvatarCustomizationDatabase>::Teardown();
    if (registered) DynamicResource::SetPrefetcher({});
}

void AvatarCustomizationDatabase::Queue(DynamicResource& resource, Prefetch entry) {
    if (resource.empty()) {
        Engine::Debug::LogError("Trying to prefetch an empty resource! (" + resource.m_name + ")");
        return;
    }
    const void* identity = &resource;
    // An address can be reused after a resource is gone, so an entry counts as a duplicate only
    // while its slot is alive and still points at this resource.
    if (std::any_of(m_prefetchQueue.begin(), m_prefetchQueue.end(), [&](const Prefetch& p) {
            return p.identity == identity && !p.target.expired() && *p.target.lock() == &resource;
        }))
        return;
    entry.target = resource.Slot();
    entry.identity = identity;
    entry.path = resource.m_path;
    entry.name = resource.m_name;
    entry.weak = resource.m_is_weak;
    m_prefetchQueue.push_back(std::move(entry));
}

void AvatarCustomizationDatabase::Update() {
    if (m_prefetchQueue.empty()) return;
    Prefetch& head = m_prefetchQueue.front();
    if (!head.request) {
        head.request = head.name.empty()
                           ? head.load(head.path)
                           : Engine::Resources::LoadAsync<Engine::Template>(DynamicResource::StubPath(head.path, head.name));
        head.request->priority = kPrefetchPriority;
        return;
    }
    if (!head.request->isDone()) return;
    std::shared_ptr<Engine::Asset> asset = head.request->asset();
    if (!head.name.empty()) asset = AssetReferenceStub::ReadFrom(std::dynamic_pointer_cast<Engine::Template>(asset));
    asset = head.convert(std::move(asset));
    // The resource may have been destroyed during the load. Its asset is then dropped, and the
    // entry still leaves the queue.
    if (auto slot = head.target.lock(); slot && *slot) {
        DynamicResource& resource = **slot;
        (head.weak ? resource.m_prefetched : resource.m_resource) = std::move(asset);
    }
    m_prefetchQueue.pop_front();
}

}  // namespace Zorvik
