#pragma once
// The selfie-camera prop that the member taking a group photo spawns into
// the session. On every device its copy shrinks to nothing at the scene
// point "SelfieCameraStartPos" (its spawn pose when the scene has none),
// grows for 0.5 s, flies to its spawn pose for 2 s, counts down with eight
// flashes and the countdown sound, fires the shutter sound and a double
// flash (4.5 s in all), and asks for its network destruction; each device
// also places its own selfie camera on "SelfieCameraPoint". Notifications
// are held back from the end of the fly-in until the prop is gone. On the
// owner's device the prop ends at once when an experience starts loading
// and at the latest 15 s after it was made.
//
// The request to destroy it is the object layer's remote call, which only
// the host carries out, and only for the prop's owner or the host itself.

#include "net/objects/NetBehaviour.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Zorvik {

class SelfieHandleRemoteCameras : public NetBehaviour {
public:
    // Seconds the prop may live on its owner.
    float time = 15;
    Engine::Vector3 startPos;
    Engine::Quaternion startRot;
    Engine::Vector3 endPos;
    Engine::Quaternion endRot;
    Engine::Ref<Engine::Transform> modelTransform;
    Engine::Vector3 startScale;
    Engine::Ref<Engine::GameObject> go;
    bool m_destroyed = false;

    // Phases of the show, in seconds.
    static constexpr float kGrow_s = 0.5f;
    static constexpr float kFly_s = 2.0f;
    static constexpr int kFlashes = 8;

    // Props alive on this device, and whether a prop routine runs here.
    static int enabledInstanceCount();
    static bool takingpic();
    // True while any prop exists on this device: no group photo starts then.
    static bool SelfieCameraInProgress() { return enabledInstanceCount() > 0; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

protected:
    void OnNetworkInit(NetIdentity* identity) override;

private:
    Engine::Coroutine takePic();
    void RequestDestroy();
    bool m_counted = false;
    bool m_running = false;
};

}  // namespace Zorvik
