/*
 * Connects resources to two functions installed from elsewhere, one that queues background loads
 * and one that reads stub templates, and converts resources to and from JSON. The header's
 * prefetch template packs the type-specific loading into a PrefetchLoad and passes it on through
 * Prefetch.
 */
#include "foundation/DynamicResource.h"

#include "platform/engine/Runtime.h"

namespace Zorvik {

namespace {
// Kept as a runtime service, so installed functions belong to one runtime and are not shared with
// another.
struct Hooks {
    explicit Hooks(Engine::Runtime&) {}
    DynamicResource::Prefetcher prefetch;
    DynamicResource::StubReader readStub;
};

// Removing looks the hooks up only: an owner may go while its runtime is torn down.
template <class F>
void Install(F Hooks::*slot, F fn) {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime) return;
    if (!fn) {
        // FindService is used so that clearing a slot does not go through Service, which the
        // installing path uses.
        if (Hooks* hooks = runtime->FindService<Hooks>()) hooks->*slot = nullptr;
        return;
    }
    runtime->Service<Hooks>().*slot = std::move(fn);
}
}  // namespace

void DynamicResource::SetPrefetcher(Prefetcher prefetcher) { Install(&Hooks::prefetch, std::move(prefetcher)); }

void DynamicResource::SetStubReader(StubReader reader) { Install(&Hooks::readStub, std::move(reader)); }

std::shared_ptr<Engine::Asset> DynamicResource::ReadStub(const std::shared_ptr<Engine::Template>& stubTemplate) {
    const StubReader& reader = Engine::Runtime::Get().Service<Hooks>().readStub;
    return reader ? reader(stubTemplate) : nullptr;
}

bool DynamicResource::Prefetch(DynamicResource& resource, PrefetchLoad load) {
    const Prefetcher& prefetcher = Engine::Runtime::Get().Service<Hooks>().prefetch;
    // With no prefetcher the load is dropped after one error line, and the resource can still load
    // on demand through get().
    if (!prefetcher) {
        Engine::Debug::LogError(
            "Missing singleton for class AvatarCustomizationDatabase. Auto-creating is dangerous. Make sure a "
            "singleton exists before you use it.");
        return false;
    }
    prefetcher(resource, std::move(load));
    return true;
}

void to_json(nlohmann::json& j, const DynamicResource& r) {
    j = nlohmann::json{{"m_path", r.m_path}, {"m_is_weak", r.m_is_weak}, {"m_name", r.m_name}};
}

void from_json(const nlohmann::json& j, DynamicResource& r) {
    // Missing keys take these defaults, but a key holding the wrong type throws. Objects already
    // loaded are left in place.
    r.m_path = j.value("m_path", std::string());
    r.m_is_weak = j.value("m_is_weak", false);
    r.m_name = j.value("m_name", std::string());
}

}  // namespace Zorvik
