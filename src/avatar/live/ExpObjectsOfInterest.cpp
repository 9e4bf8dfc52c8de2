/*
 * Keeps a list of ObjectOfInterest components in step with the scenes. Load, spawn and leave
 * events lead to a full search that replaces the list, while Add and Remove make single changes in
 * between. Start subscribes the handlers and Teardown unsubscribes them, with m_listening keeping
 * the two paired.
 */
#include "avatar/live/ExpObjectsOfInterest.h"

#include <algorithm>

#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/SceneObjectExt.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Object.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ExpObjectsOfInterest, "Zorvik.ExpObjectsOfInterest");

namespace Zorvik {

void ExpObjectsOfInterest::SetPointsOfInterest() {
    // The result replaces the whole list, so an entry put in by Add survives only if the search
    // finds it too.
    std::vector<Engine::Ref<ObjectOfInterest>> found;
    for (ObjectOfInterest* o : Engine::Object::FindObjectsOfType<ObjectOfInterest>()) found.emplace_back(o);
    Objects = std::move(found);
}

void ExpObjectsOfInterest::OnPostLoadExperience(const void*, ExperienceCatalogue::Loaded&) { SetPointsOfInterest(); }

void ExpObjectsOfInterest::OnAvatarSpawned(const void*, NetBehaviourAvatar::AvatarSpawned&) { SetPointsOfInterest(); }

void ExpObjectsOfInterest::OnAvatarLeft(const void*, NetBehaviourAvatar::AvatarLeft&) { StartCoroutine(WaitForAvatarLeft()); }

Engine::Coroutine ExpObjectsOfInterest::WaitForAvatarLeft() {
    co_await Engine::NextFrame();
    SetPointsOfInterest();
}

void ExpObjectsOfInterest::Add(ObjectOfInterest* o) {
    // A dead entry may share a new component's address: compare live ones only.
    const bool present = std::any_of(Objects.begin(), Objects.end(), [o](const auto& r) { return r.get() == o; });
    if (!present) Objects.emplace_back(o);
}

void ExpObjectsOfInterest::Remove(const ObjectOfInterest* o) {
    // Compares the raw pointer because get() no longer yields a component that has been destroyed,
    // and such an entry must still be found here.
    std::erase_if(Objects, [o](const auto& r) { return r.rawPointer() == o; });
}

void ExpObjectsOfInterest::Start() {
    if (!transform()->parent()) SceneObjectExt::KeepAcrossScenes(gameObject(), false);
    Objects.clear();
    // A second Start clears the list again but must not subscribe the handlers twice.
    if (m_listening) return;
    m_listening = true;
    EventHandlers::Add(MakeHandler(this, &ExpObjectsOfInterest::OnPostLoadExperience));
    EventHandlers::Add(MakeHandler(this, &ExpObjectsOfInterest::OnAvatarSpawned));
    EventHandlers::Add(MakeHandler(this, &ExpObjectsOfInterest::OnAvatarLeft));
}

void ExpObjectsOfInterest::Teardown() {
    // The base part has to run even if Start never subscribed, so it comes before the early
    // return.
    Singleton<ExpObjectsOfInterest>::Teardown();
    if (!m_listening) return;
    m_listening = false;
    EventHandlers::Remove(MakeHandler(this, &ExpObjectsOfInterest::OnPostLoadExperience));
    EventHandlers::Remove(MakeHandler(this, &ExpObjectsOfInterest::OnAvatarSpawned));
    EventHandlers::Remove(MakeHandler(this, &ExpObjectsOfInterest::OnAvatarLeft));
}

}  // namespace Zorvik
