#pragma once
// Shows a seat's chair only while somebody sits there. A chair named
// "Seat<d>" follows seat d - 1 (one digit; "Seat0" follows none), any other
// name seat 0. After a change the seat's box collider (on its spawn point's
// centre) is off under the local avatar and on exactly where the chair shows.

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/render/MeshRenderer.h"

namespace Zorvik {

class ChairRemover : public BaseComponent {
public:
    Engine::Ref<Engine::MeshRenderer> rend;
    int chairNumber = 0;

    void Start() override;
    void Update() override;

private:
    void UpdateSeatCollider(bool shown);
};

}  // namespace Zorvik
