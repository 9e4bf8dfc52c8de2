#pragma once
// Headset effects of another device profile; none in this build.

namespace Engine {
class GameObject;
}

namespace Zorvik {

class ZorvikEffects {
public:
    static void AddRiftEffects(Engine::GameObject*) {}
    static void ToggleEffects() {}
    static bool IsEffectsOn() { return false; }
};

}  // namespace Zorvik
