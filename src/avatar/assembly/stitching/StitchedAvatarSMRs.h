#pragma once
// The stitched renderers of one avatar: slot 0 the merged body (or the
// whole avatar when it is not the local user's), slot 1 the merged head
// (local user's avatar only), slot 2 the glasses lenses, which are never
// merged and only move under the merged object while the set is installed.
// Every accessor gives none while no set is installed.

#include <array>
#include <optional>

#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace Zorvik {

class StitchedAvatarSMRs {
public:
    static constexpr int kSlots = 3;
    using Set = std::array<Engine::Ref<Engine::SkinnedMeshRenderer>, kSlots>;

    Engine::SkinnedMeshRenderer* Body() const { return slot(0); }
    Engine::SkinnedMeshRenderer* Head() const { return slot(1); }
    Engine::SkinnedMeshRenderer* GlassesLenses() const { return slot(2); }
    // The installed set, or none.
    const std::optional<Set>& All() const noexcept { return m_rends; }

    // Installs a set of exactly three slots (another size logs "Couldn't
    // assign stitched avatar, array is wrong size!" and changes nothing):
    // every held renderer is switched on, and the lens object moves under the
    // head renderer's object (the body's without a head).
    template <class List>
    void setNew(const List& rends) {
        if (rends.size() != static_cast<std::size_t>(kSlots)) {
            wrongSize();
            return;
        }
        Set set;
        for (int i = 0; i < kSlots; ++i) set[static_cast<std::size_t>(i)] = rends[static_cast<std::size_t>(i)];
        install(set);
    }
    // Moves the lens object back and destroys the merged objects; their
    // meshes and material are let go at once.
    void destroyAll();

private:
    Engine::SkinnedMeshRenderer* slot(int i) const {
        return m_rends ? (*m_rends)[static_cast<std::size_t>(i)].get() : nullptr;
    }
    static void wrongSize();
    void install(const Set& set);

    std::optional<Set> m_rends;
    Engine::Ref<Engine::Transform> m_lenses_parent;
};

}  // namespace Zorvik
