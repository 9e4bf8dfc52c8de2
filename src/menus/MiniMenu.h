#pragma once
// The gesture and seat wheel ("mini menu"), one per run on the object
// "MiniMenu", kept across scene loads. Held select on nothing for HOLD_TIME
// opens the avatar gestures as a grid; a tap on a seat opens what can be done
// with the person in it (kick, make host, block, unfriend, message) or with
// the empty seat (sit there). The wheel is a SelectionWheel made at start and
// reused.
//
// isOpen is read every frame by other input handlers (orientation controller,
// movie screens, AR controls, galleries) to stand back while the wheel is up.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "avatar/assembly/stitching/AvatarStitcher.h"
#include "foundation/Singleton.h"
#include "menus/SelectionWheel.h"
#include "menus/SystemMenu.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/sessions/NetSession.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"

namespace Engine {
class Transform;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class AvatarGestures;
class MiniMenuSeatInteraction;
class SceneDefinition;
struct HandsTracked;
struct PostLoadExperience;
struct PreLoadExperience;

class MiniMenu : public Singleton<MiniMenu> {
public:
    enum MenuType : int {
        None = 0,
        Gestures = 1,
        HostOnMember = 2,
        MemberOnMember = 4,
        HostOnEmptySeat = 8,
        MemberOnEmptySeat = 16,
    };
    struct SizePos {
        float scale = 1;
        Engine::Vector3 pos;
    };

    static constexpr float HOLD_TIME = 1.0f;
    static constexpr float kMagicWindowScale = 2.3f;
    static constexpr float kMinScale = 0.4f;
    static constexpr float kMaxScale = 1.2f;
    // The layer of the seat boxes.
    static constexpr int kSeatLayer = 18;

    std::vector<Engine::Ref<MiniMenuSeatInteraction>> interactionObjects;
    Engine::Ref<MiniMenuSeatInteraction> currentInteraction;
    std::optional<NetSession::MemberInfo> selectedMember;
    Engine::Ref<SelectionWheel> selectionWheel;
    std::vector<std::optional<SelectionWheel::Option>> gestures;
    int gestureGridRows = 3;
    int gestureGridColumns = 0;
    bool gesturesEnabled = true;
    bool boxesDisabled = false;
    Engine::Ref<AvatarGestures> localGestures;
    Engine::Ref<SceneDefinition> sceneDef;
    int menuType = None;
    float selfOpenDuration = 0;

    // Creates the object "MiniMenu" with the wheel, kept across scene loads;
    // when one exists, logs "Mini Menu already exists." and does nothing.
    static void Create();
    // A mini menu exists and a menu of it is open.
    static bool isOpen();
    // Off while hand controllers are tracked: an open gesture menu closes.
    static void EnableGestures(bool enable);

    void Show(MiniMenuSeatInteraction* interaction, bool gestureMenu);
    void Close();
    bool CanOpen() const;
    SizePos GetMenuSizePos(Engine::Transform* target) const;
    std::optional<NetSession::MemberInfo> GetMemberFromInteraction(const MiniMenuSeatInteraction* seat) const;
    void PlayGesture(const std::string& name, int index);
    void BuildMenu(int kind, Engine::Transform* target, const std::optional<NetSession::MemberInfo>& member);

    void registerSeatInteraction(MiniMenuSeatInteraction* seat);
    void unregisterSeatInteraction(MiniMenuSeatInteraction* seat);
    void DisableInteractionBoxes();
    void EnableInteractionBoxes();
    void RefreshInteractionBoxes();
    void SetInteractionBoxes();
    void ClearInteractionBoxes();

    // The grid cells of a gesture list and its column count (the list's
    // names, icons and large flags, in its order).
    struct GestureEntry {
        std::string name;
        int index = -1;
        std::shared_ptr<Engine::Sprite> icon;
        bool large = false;
    };
    static std::vector<std::optional<GestureEntry>> GestureCells(const std::vector<GestureEntry>& list, int rows,
                                                                 int& columns);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void Teardown() override;

    static void RegisterFields(Engine::ComponentFields<MiniMenu>& f);

    // The developer option of a development build in the studio: the same
    // wheel again at pos, with ring (and this option) and a grid of every
    // gesture of the local avatar.
    static constexpr const char* kAllGesturesLabel = "Debug: All Gestures";
    static constexpr int kAllGesturesColumns = 16;
    static constexpr int kAllGesturesRows = 3;
    static constexpr int kAllGesturesScrollSpeedZone = 50 * 10;
    static constexpr int kAllGesturesScrollSpeed = 250;
    SelectionWheel::Option AllGesturesOption(const Engine::Vector3& pos, std::vector<SelectionWheel::Option> ring,
                                             std::optional<std::string> person);
    void ShowAllGestures(const Engine::Vector3& pos, const std::vector<SelectionWheel::Option>& ring,
                         const std::optional<std::string>& person);

private:
    void BuildGestures();
    Engine::Coroutine TuneAllGesturesGrid();
    void UpdateSelfShow();
    void AreYouSure(const std::string& labelText, std::function<void()> action);
    Engine::Coroutine DecorateCenter(std::optional<NetSession::MemberInfo> member);
    void OnAvatarChanged();
    void OnMenuOpenedClosed(const void*, SystemMenu::OpenedClosed&);
    void OnAvatarSpawned(const void*, NetBehaviourAvatar::AvatarSpawned&);
    void OnAvatarLeft(const void*, NetBehaviourAvatar::AvatarLeft&);
    void OnRemoteAvatarMoved(const void*, NetBehaviourAvatar::RemoteAvatarMoved&);
    void OnLocalAvatarMoved(const void*, NetBehaviourAvatar::LocalAvatarMoved&);
    void OnPreLoad(const void*, PreLoadExperience&);
    void OnPostLoad(const void*, PostLoadExperience&);
    void OnStitched(const void*, AvatarStitcher::Stitched&);
    void OnHandsTracked(const std::shared_ptr<HandsTracked>& tracked);
    void SubscribeAll(bool on);

    bool m_subscribed = false;
    bool m_wasSelectHeld = false;
};

}  // namespace Zorvik
