#pragma once
// A copy of a screen elsewhere in a scene that shows the same picture: at
// start it pairs each object under the source screen with the object of the
// same name under its own, and each frame the copy shows the source's
// playing local video, else the source's materials, and the source's mesh.

#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
class GameObject;
class MeshFilter;
class Renderer;
}  // namespace Engine

namespace Zorvik {

class ZorvikBuiltinEngineVideoPlayer;

class SecondaryScreen : public BaseComponent {
public:
    struct ScreenSubObj {
        Engine::Ref<Engine::GameObject> obj;
        Engine::Ref<Engine::Renderer> rend;
        Engine::Ref<Engine::MeshFilter> filter;
        // The source object's local video player (on both sides of a pair).
        Engine::Ref<ZorvikBuiltinEngineVideoPlayer> videoPlayer;
    };

    // Scene data: the screen to mirror.
    Engine::Ref<Engine::GameObject> sourceScreenObject;
    std::vector<ScreenSubObj> srcSetup;
    std::vector<ScreenSubObj> dstSetup;

    void Start() override;
    void Update() override;

private:
    void Pair(Engine::GameObject* src, Engine::GameObject* dst);
};

}  // namespace Zorvik
