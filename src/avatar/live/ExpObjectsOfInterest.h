#pragma once
// The registry of every point that avatars' eyes may look at. Rebuilt from
// the loaded scenes whenever the set can have changed: after an experience
// has loaded, when an avatar has spawned, and one frame after an avatar has
// left (the leaving avatar's objects still exist while its event is sent).
// Entries may refer to destroyed components; readers skip them.

#include <vector>

#include "avatar/live/ObjectOfInterest.h"
#include "foundation/Singleton.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class ExpObjectsOfInterest : public Singleton<ExpObjectsOfInterest> {
public:
    std::vector<Engine::Ref<ObjectOfInterest>> Objects;

    // Objects = every ObjectOfInterest on the active objects of the loaded scenes.
    void SetPointsOfInterest();

    void OnPostLoadExperience(const void* sender, ExperienceCatalogue::Loaded& e);
    void OnAvatarSpawned(const void* sender, NetBehaviourAvatar::AvatarSpawned& e);
    void OnAvatarLeft(const void* sender, NetBehaviourAvatar::AvatarLeft& e);
    // One frame, then a rebuild.
    Engine::Coroutine WaitForAvatarLeft();

    // Appends unless present (ObjectOfInterest::selfAddToList).
    void Add(ObjectOfInterest* o);
    // Drops every entry of the component (its end).
    void Remove(const ObjectOfInterest* o);

    void Start() override;

protected:
    void Teardown() override;

private:
    bool m_listening = false;
};

}  // namespace Zorvik
