#pragma once
// Turns the view in the magic-window and spectator views by dragging a
// finger: the rotation of this object, which sits in the head's hierarchy.
// The head holds it as Head.DragLook; the process-wide mode `Active` enables
// and disables it.

#include <functional>

#include "foundation/BaseComponent.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "net/sessions/ExperienceSession.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class AvatarIK;

class DragToLook : public BaseComponent {
public:
    static constexpr float SWIPE_SPEED = 0.5f;

    // The input handler's swipe this frame, as the handler that owns the
    // touch state installs it.
    struct Swipe {
        bool active = false;
        Engine::Vector2 delta;      // pixels this frame
        bool overUi = false;        // a UI item lies under the finger
    };
    static void SetSwipeSource(const void* owner, std::function<Swipe()> source);
    static void RemoveSwipeSource(const void* owner);
    // The avatar editor's editable avatar's IK while it edits (null
    // otherwise), as the editor installs it while it exists.
    static void SetEditorIKSource(const void* owner, std::function<AvatarIK*()> source);
    static void RemoveEditorIKSource(const void* owner);
    // Head-turn limits of the avatar's head target, degrees.
    static constexpr float kHeadPitchLimit = 30.0f;
    static constexpr float kHeadYawLimit = 80.0f;

    struct State {
        explicit State(Engine::Runtime&) {}
        bool active = false;
        std::function<Swipe()> swipe;
        const void* swipeOwner = nullptr;
        std::function<AvatarIK*()> editorIK;
        const void* editorIKOwner = nullptr;
    };

    // The mode chosen by the user or the reality switch; setting it enables
    // or disables the head's drag-to-look component.
    static bool Active();
    static void SetActive(bool active);

    float RotateScale = 4.0f;
    Engine::Quaternion m_rotation = Engine::Quaternion::identity;
    Engine::Vector3 m_headEuler;

    // Back to looking straight ahead.
    void Recenter();
    // The next drag step starts from this rotation; the transform is left alone.
    void OverrideCurrentRotation(const Engine::Quaternion& rotation);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Engine::Coroutine SpectatorRestart();
    // Turns the IK's local head target by the drag, within the limits.
    void TurnHead(AvatarIK* ik, const Engine::Vector2& d);
    void OnPostLoadExperience(const void* sender, ExperienceCatalogue::Loaded& e);
    void OnLocalAvatarMoved(const void* sender, NetBehaviourAvatar::LocalAvatarMoved& e);
    void OnJoinedSession(const void* sender, ExperienceSession::JoinedSession& e);
    // Set while the spectator restart switches the component off and on, so
    // that its own re-enable does not start it again.
    bool m_restarting = false;
};

}  // namespace Zorvik
