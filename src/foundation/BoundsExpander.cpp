/*
 * Adds an offset to the bounds extents of the meshes under one object and keeps the running sum,
 * so that a single later step can take it all back. Start may apply the first step; after that,
 * Update polls the two request flags and calls ExpandBounds at most once per frame.
 */
#include "foundation/BoundsExpander.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/render/LODGroup.h"
#include "platform/render/MeshFilter.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::BoundsExpander, "Zorvik.BoundsExpander",
                          Engine::Field("boundsExtension", &Zorvik::BoundsExpander::boundsExtension),
                          Engine::Field("totalExtension", &Zorvik::BoundsExpander::totalExtension),
                          Engine::Field("doAtStart", &Zorvik::BoundsExpander::doAtStart),
                          Engine::Field("doBounds", &Zorvik::BoundsExpander::doBounds),
                          Engine::Field("revertBounds", &Zorvik::BoundsExpander::revertBounds));

namespace Zorvik {

void BoundsExpander::Start() {
    // A total loaded from scene data is dropped here, so a revert only undoes steps made since
    // Start.
    totalExtension = Engine::Vector3::zero;
    if (doAtStart) ExpandBounds();
}

void BoundsExpander::Update() {
    if (!doBounds && !revertBounds) return;
    ExpandBounds();
    // Cleared only after the call, since ExpandBounds reads revertBounds to choose its step. With
    // both flags set, the revert wins and the expansion request is dropped.
    doBounds = false;
    revertBounds = false;
}

void BoundsExpander::ExpandBounds() {
    // Several filters can share one mesh; collecting distinct meshes first keeps the step from
    // being added to the same mesh twice.
    std::vector<std::shared_ptr<Engine::Mesh>> meshes;
    for (Engine::MeshFilter* filter : gameObject()->GetComponentsInChildren<Engine::MeshFilter>(true))
        if (filter && filter->sharedMesh &&
            std::find(meshes.begin(), meshes.end(), filter->sharedMesh) == meshes.end())
            meshes.push_back(filter->sharedMesh);

    // Two steps of 1 leave a total of 2; a revert then steps by -2 and brings the total to 0.
    const Engine::Vector3 step = revertBounds ? -totalExtension : boundsExtension;
    totalExtension += step;
    for (const auto& mesh : meshes) {
        const Engine::Vector3 before = mesh->bounds.extents;
        const Engine::Vector3 after = before + step;
        Engine::Debug::Log("Mesh " + mesh->name() + " bounds " + before.ToString() + " -> " + after.ToString());
        mesh->bounds.extents = after;
    }
    // Runs after the mesh loop so that the groups are recalculated with the new extents in place.
    for (Engine::LODGroup* group : gameObject()->GetComponentsInChildren<Engine::LODGroup>(true))
        if (group) group->RecalculateBounds();
}

}  // namespace Zorvik
