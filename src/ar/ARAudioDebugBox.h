#pragma once
// A developer read-out on a box: the mixer's AR SFX and voice multipliers
// and, when a distance audio manager is found in the scene, its distance.
// Refreshed when it starts and then every frame; nothing without the box or
// the mixer.

#include "ar/ARAudioManager.h"
#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "ui/panes/VRBox.h"

namespace Zorvik {

class ARAudioDebugBox : public BaseComponent {
public:
    void updateDebugbox();
    // The text for the two multipliers and, with a manager, the distance.
    static std::string Text(float sfx, float voip, const ARAudioManager* manager);

    void Start() override;
    void Update() override;

private:
    Engine::Ref<VRBox> m_debug_box;
    Engine::Ref<ARAudioManager> m_ARAudioManager;
};

}  // namespace Zorvik
