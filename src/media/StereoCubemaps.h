#pragma once
// On an experience's model camera with a skybox: a stereo sky. The camera
// rig reads its both-eyes material when it copies the model camera. Each of
// the camera's renders flips doingLeft (true for the first render of a
// frame, the left eye); with flickme set, that object's StereoVideoUVs shows
// the lower half of its video to the left eye and the upper half to the
// right.

#include <memory>
#include <string>

#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "xr/head/CameraRig.h"

namespace Engine {
class GameObject;
class Skybox;
}  // namespace Engine

namespace Zorvik {

class StereoCubemaps : public BaseComponent, public CameraRig::StereoCubeMaps, public Engine::CameraCallbacks {
public:
    // Scene data.
    std::shared_ptr<Engine::Material> left;
    std::shared_ptr<Engine::Material> right;
    // The sky material used for both eyes; may be none.
    std::shared_ptr<Engine::Material> bothLeftAndRight;
    Engine::Ref<Engine::GameObject> PreRenderStereoImageCallMe;  // not used
    Engine::Ref<Engine::GameObject> WoodFloor;                  // not used
    Engine::Color fadecolour{0, 0.5f, 0, 0.5f};

    // State.
    Engine::Ref<Engine::Skybox> skybox;
    float viewing = 0, oldviewing = 0, timer = 0, targetviewing = 0, targettime = 0, targetdir = 0;
    bool doingLeft = false;
    // The object whose StereoVideoUVs is switched per eye.
    Engine::Ref<Engine::GameObject> flickme;

    std::shared_ptr<Engine::Material> BothLeftAndRight() const override { return bothLeftAndRight; }

    bool getLeft() const { return doingLeft; }
    void setFlickMe(Engine::GameObject* obj) { flickme = Engine::Ref<Engine::GameObject>(obj); }
    // Forgets the left and right materials.
    void Clear();
    // The number its decimal digits write: each character adds its digit
    // value (nothing is checked).
    static int StringToInt(const std::string& text);
    // Fades out, turns back to the old view and fades in again.
    Engine::Coroutine UpdateIt();

    void Start() override;
    void Update() override;
    void OnPreRender() override;
};

}  // namespace Zorvik
