#pragma once
// The group-photo screen. The taker spawns the selfie-camera prop that every
// member sees count down; 6.5 s later this device takes the picture, flat
// with the selfie camera or 360 with the panorama capture, and shows it for
// review: Save (stored as a library file and, once uploaded, added to the
// profile as a group picture tagged with the faces), Retry or Discard.
//
// One screen per runtime. The picture under review, its mode and its faces
// (worked out when the picture is taken, where everyone stood then) outlive
// the screen: after an experience load or a host change a closed review
// comes back until it is saved or discarded.
//
// A take that gets no picture within kPictureTimeout_s gives up: the
// notifications flow again, Menu_PhotoSaveFail is shown and the screen closes.

#include <memory>
#include <utility>
#include <vector>

#include "foundation/BaseComponent.h"
#include "library/records/AvatarFace.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Engine {
class GameObject;
class Texture2D;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class Grid;
class NodeUI;
class ExperienceCatalogue;

class Groupie : public BaseComponent {
public:
    static constexpr float kStartWait_s = 0.5f;
    static constexpr float kCountdown_s = 6.0f;
    static constexpr float kPictureTimeout_s = 5.0f;

    // Per-runtime screen state (the screen's statics).
    struct Shared {
        Engine::Ref<Engine::GameObject> m_GroupieObj;
        Engine::Ref<Groupie> m_GroupieUI;
        std::shared_ptr<Engine::Texture2D> m_texture;
        bool m_textureIs360 = false;
        std::vector<AvatarFace> m_faces;
        bool hooked = false;
    };
    static Shared& State();

    bool m_takeSelfie = false;
    bool m_selfieIs360 = false;
    bool m_savingSelfie = false;
    Engine::Ref<NodeUI> m_ui;
    Grid* m_grid = nullptr;
    Grid* m_selfieMenu = nullptr;

    static void Create(BubbleNode2* bubble, bool is360);
    static bool savingSelfie();
    static bool IsActive();
    static bool HandleBackbutton();
    static std::pair<Engine::Vector3, Engine::Quaternion> Get360CameraPosition();

    void DoTakeAGroupie();
    Engine::Coroutine DoTakeAGroupieTask();
    void Pop();
    void Close();
    void CleanUp();
    void SetMenu();
    void selfieTaken();
    void retakeSelfie();
    static void RecreateGroupie(float delay_s);
    void DoRecreateGroupie();

    // The review's choices are showing.
    bool reviewing() const { return m_selfieMenu != nullptr; }

    void Update() override;

private:
    static void Hook();
    static void Unhook();
    static Groupie* Instantiate();
    Engine::Coroutine DelayedRecreate(float delay_s);
};

}  // namespace Zorvik
