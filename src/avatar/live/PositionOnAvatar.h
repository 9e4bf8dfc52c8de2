#pragma once
// Keeps its object at the local avatar's position whenever that avatar
// spawns or moves to another seat (its rotation is left alone).

#include "foundation/BaseComponent.h"

namespace Zorvik {

class PositionOnAvatar : public BaseComponent {
public:
    // To the local avatar's position; nothing without one.
    void Reposition();
    void LocalAvatarChangedSeat() { Reposition(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    bool m_listening = false;
};

}  // namespace Zorvik
