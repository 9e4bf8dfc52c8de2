/*
 * Fills the seats of the current experience with locally made test avatars, dresses and lights
 * them, and runs a per-slot task that eases their talking and smiling. SpawnAvatars clears the
 * previous set, draws a random downloaded definition for each seat and hands it to
 * SpawnRandomAvatar, which clones the template, stores it in its slot and starts avatarUpdateTask.
 * From then on the slot arrays are the meeting point: setters change an avatar through its slot,
 * while the task reads the talk, smile and loop values afresh each frame. DeleteRandomAvatars
 * empties the slots of the avatars it destroys and shows the local avatar again.
 */
#include "devtools/AvatarPopulateUtility.h"

#include <exception>

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/editor/AvatarCustomizationMenu2.h"
#include "avatar/live/AvatarAnimation.h"
#include "avatar/live/AvatarEyeMovement.h"
#include "avatar/live/AvatarGestures.h"
#include "avatar/live/AvatarIK.h"
#include "avatar/live/AvatarRezFx.h"
#include "avatar/live/AvatarSpawner.h"
#include "avatar/live/HandleLooking.h"
#include "avatar/live/ZorvikAvatar.h"
#include "experiences/Experience.h"
#include "experiences/ExperienceLibrary.h"
#include "experiences/SceneDefinition.h"
#include "platform/animation/Animator.h"
#include "platform/crypto/Base64.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "foundation/StrongRandom.h"
#include "ui/input/Reticule.h"
#include "ui/panes/Notification.h"
#include "xr/tracking/PositionalTrackingSupport.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarPopulateUtility, "Zorvik.AvatarPopulateUtility",
                          Engine::Field("DefaultAvatarScript", &Zorvik::AvatarPopulateUtility::DefaultAvatarScript));

namespace Zorvik {

namespace {

// What every utility of one app shares: the downloaded definitions, the
// names drawn from and the definition each slot was last given.
struct SharedDefinitions {
    std::vector<AvatarSpec> valid;
    std::optional<std::vector<std::string>> names;
    // Holds decoded definition text, not Base64. An entry is empty when its decoding failed, and
    // that slot then wears the fallback.
    std::array<std::string, AvatarPopulateUtility::kSlots> slotDefinitions;
};

SharedDefinitions& Shared() { return Engine::Runtime::Get().Service<SharedDefinitions>(); }

// Accepts null, so callers can pass the result of a slot lookup directly. A null or differently
// typed clothes object also gives null, which makes null the one case callers test for.
ChangeClothes* Clothes(ZorvikAvatar* avatar) {
    return avatar ? dynamic_cast<ChangeClothes*>(avatar->GetChangeClothes()) : nullptr;
}

void SetLocalAvatarHidden(bool hidden) {
    if (ChangeClothes* clothes = Clothes(ZorvikAvatar::LocalInstance())) clothes->setHidden(hidden, false);
}

}  // namespace

const std::string& AvatarPopulateUtility::kFallbackDefinition() {
    // Built on the first call and shared afterwards, so the returned reference stays valid for
    // later callers. The hex escapes spell UTF-8 bytes. A hex escape swallows every hex digit that
    // follows it, so text starting with 0-9 or a-f right after one needs a split literal.
    static const std::string definition =
        "V1!0!3!4!0!Base_Package_Tshirt_Base!TShirt!Zorvik!RD!RD!RD!NULL!NULL!NULL!RD!RD!RD!Base_Package_Jeans_Base!"
        "Pants!Style 1!RD!RD!RD!Base_Package_TrainersSocks!Trainers!Style 1!RD!RD!RD!Base_Package_Glasses_Brains!RD!"
        "RD!RD!1!Base_Package_Hair_FringeSweep!%9!R/!R/!Base_Package_Beard_shortBoxed!%9!R/!R/!0!Eyebrows!Heavy!%9!"
        "\xC3\xBF\xC3\xBF!\xC3\xBF\xC3\xBF!0!1!NULL!Base_Package_Eyes_Style_12!6\xC3\xBE!7\xC3\xBE!NULL!NULL!NULL!."
        "\xC3\xBE!NULL!0!NULL!NULL!";
    return definition;
}

std::vector<AvatarSpec>& AvatarPopulateUtility::s_valid_avatars() { return Shared().valid; }
std::optional<std::vector<std::string>>& AvatarPopulateUtility::optionslist() { return Shared().names; }
std::array<std::string, AvatarPopulateUtility::kSlots>& AvatarPopulateUtility::avDefinitions() {
    return Shared().slotDefinitions;
}

AvatarPopulateUtility::AvatarPopulateUtility() {
    // Each slot gets its own script object, so filling one slot's entries leaves the others alone
    // and no slot starts out null.
    for (auto& script : scripts) script = std::make_shared<AvatarPlaybackScript>();
}

void AvatarPopulateUtility::Wake() { Singleton<AvatarPopulateUtility>::Wake(); }

// Gives null both for an index outside the slots and for a slot without an avatar. The slot
// setters rely on this and do no range check of their own.
ZorvikAvatar* AvatarPopulateUtility::SlotAvatar(int index) const {
    return ValidSlot(index) ? m_avatars[static_cast<std::size_t>(index)].get() : nullptr;
}

// --- Population ---

void AvatarPopulateUtility::SpawnAvatars() {
    DeleteRandomAvatars();
    const std::vector<AvatarSpec>& valid = s_valid_avatars();
    // The names follow the current list: a later download may be shorter.
    auto& names = optionslist();
    if (!valid.empty()) {
        std::vector<std::string> current;
        current.reserve(valid.size());
        for (const AvatarSpec& spec : valid) current.push_back(spec.name);
        // The vector is replaced only when the names differ, so an unchanged download leaves the
        // existing one in place.
        if (!names || *names != current) names = std::move(current);
    }
    // Has to follow DeleteRandomAvatars, which makes the local avatar visible again as its last
    // step.
    SetLocalAvatarHidden(true);
    if (valid.empty()) return;
    AvatarSpawner* spawner = AvatarSpawner::instance();
    const auto seats = spawner ? spawner->GetAvailableSpawnPoints() : std::nullopt;
    if (!seats) return;
    // The cap keeps i a valid index into the per-slot arrays: six seats give four avatars, two
    // seats give two.
    const int count = std::min(static_cast<int>(seats->size()), kSlots);
    for (int i = 0; i < count; ++i) {
        Engine::Transform* point = AvatarSpawner::FindSpawnPoint(i);
        // Each seat draws independently, so two avatars can wear the same definition.
        const int k = StrongRandom::GetInt(static_cast<std::int32_t>(valid.size()));
        std::string definition;
        // A definition that fails to decode costs only its own look: the string stays empty, and
        // SpawnRandomAvatar treats empty as a request for the fallback.
        try {
            definition = GetDefinition(valid[static_cast<std::size_t>(k)].avatar2Spec);
        } catch (const std::exception& e) {
            Engine::Debug::LogException(e);
        }
        m_indexes[static_cast<std::size_t>(i)] = k;
        avDefinitions()[static_cast<std::size_t>(i)] = definition;
        // Null means the database, the template or the clone is missing, which is no matter of
        // this one seat, so the remaining seats are not tried. An avatar that failed while being
        // dressed still comes back non-null and the loop goes on.
        if (!SpawnRandomAvatar(point->position(), point->rotation(), i, definition)) return;
    }
}

Engine::GameObject* AvatarPopulateUtility::SpawnRandomAvatar(const Engine::Vector3& pos, const Engine::Quaternion& rot,
                                                             int seatIndex, const std::optional<std::string>& forceDef) {
    if (!AvatarCustomizationDatabase::exists()) {
        Engine::Debug::LogError("No avatar customization DB");
        return nullptr;
    }
    AvatarSpawner* spawner = AvatarSpawner::instance();
    if (!spawner || spawner->avatars.size() < 2 || !spawner->avatars[1]) {
        Engine::Debug::LogError("AvatarPopulateUtility: the avatar spawner has no test avatar template");
        return nullptr;
    }
    Engine::GameObject* obj = Engine::Instantiate(spawner->avatars[1], nullptr);
    if (!obj) return nullptr;
    obj->SetActive(true);
    obj->transform()->SetPositionAndRotation(pos, rot);
    // No definition and an empty one both select the fallback.
    const std::string& definition = forceDef && !forceDef->empty() ? *forceDef : kFallbackDefinition();
    // A failure in here is logged and ends the set-up early, keeping the steps already done. The
    // object is still named and listed below, so DeleteRandomAvatars can find and destroy it.
    try {
        ZorvikAvatar* avatar = obj->GetComponent<ZorvikAvatar>();
        if (!avatar) throw std::runtime_error("the test avatar template has no ZorvikAvatar");
        // The slot must be filled before the task starts, because avatarUpdateTask looks its
        // avatar up there and ends at once on an empty slot. A seat outside the slots still yields
        // an avatar, but one without slot or task.
        if (ValidSlot(seatIndex)) m_avatars[static_cast<std::size_t>(seatIndex)] = Engine::Ref<ZorvikAvatar>(avatar);
        avatar->SpawnNonLive();
        if (ValidSlot(seatIndex))
            m_talk_blenders[static_cast<std::size_t>(seatIndex)] =
                avatar->StartCoroutine(avatarUpdateTask(Engine::Ref<AvatarPopulateUtility>(this), seatIndex));
        ChangeClothes* clothes = Clothes(avatar);
        if (!clothes) throw std::runtime_error("the test avatar has no ChangeClothes");
        clothes->setDefinition(definition, SetDefinitionType::WithRejig, false);
        AvatarIK* ik = avatar->GetAvatarIK();
        if (!ik) throw std::runtime_error("the test avatar has no AvatarIK");
        ik->SetRemote(true);
        if (AvatarRezFx* rez = avatar->GetAvatarRezFx()) rez->TriggerRezIn();
        SetLightingAnchor(*avatar, seatIndex);
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
    obj->SetName(kNamePrefix + std::to_string(seatIndex));
    spawnedAvatars.push_back(Engine::Ref<Engine::GameObject>(obj));
    return obj;
}

void AvatarPopulateUtility::SetLightingAnchor(ZorvikAvatar& avatar, int seatIndex) {
    Engine::GameObject* sceneData = Engine::GameObject::Find(SceneDefinition::kSceneObjectName);
    SceneDefinition* scene = sceneData ? sceneData->GetComponent<SceneDefinition>() : nullptr;
    // Leaves the lighting anchor untouched when there is no scene data, and guarantees that n
    // below is at least 1 for the modulo.
    if (!scene || scene->spawnPoints.empty()) return;
    const int n = static_cast<int>(scene->spawnPoints.size());
    // Wraps any seat number into the list, negative ones included, since % keeps the sign of its
    // left operand. With four points, seat 5 gives 1, and seat -1 gives (-1 + 4) % 4 = 3.
    const SpawnDefinition& spawn = scene->spawnPoints[static_cast<std::size_t>(((seatIndex % n) + n) % n)];
    bool hd = false;
    if (ExperienceLibrary::exists())
        if (Experience* current = ExperienceLibrary::instance()->currentExperience.get()) hd = current->IsHDEnvironment;
    // Outside HD environments the spawn point's own anchor is used. In an HD one it is used only
    // if the spawn point asks for it; otherwise null is passed on.
    Engine::Transform* anchor = !hd || spawn.useProbeAnchorForHD ? spawn.lightProbeAnchor.get() : nullptr;
    if (ChangeClothes* clothes = Clothes(&avatar)) clothes->SetLightingAnchor(anchor);
}

void AvatarPopulateUtility::DeleteRandomAvatars() {
    for (auto& ref : spawnedAvatars) {
        Engine::GameObject* obj = ref.get();
        if (!obj) continue;
        for (int i = 0; i < kSlots; ++i) {
            ZorvikAvatar* avatar = m_avatars[static_cast<std::size_t>(i)].get();
            // Slots are matched by object rather than by list position, because the list can also
            // hold avatars that never had a slot. The slot is emptied before the object is
            // destroyed.
            if (avatar && avatar->gameObject() == obj) {
                m_avatars[static_cast<std::size_t>(i)].reset();
                m_talk_targets[static_cast<std::size_t>(i)] = 0;
                m_talk_blenders[static_cast<std::size_t>(i)] = {};
            }
        }
        Engine::Object::Destroy(obj);
    }
    spawnedAvatars.clear();
    SetLocalAvatarHidden(false);
}

std::string AvatarPopulateUtility::GetDefinition(std::string_view def) {
    const std::vector<std::uint8_t> bytes = Engine::Base64::Decode(def);
    return std::string(bytes.begin(), bytes.end());
}

void AvatarPopulateUtility::SetDefinition(int index, const std::string& def, bool decode) {
    // Decoding comes before the slot lookup, so malformed Base64 throws even when the slot is
    // empty.
    const std::string definition = decode ? GetDefinition(def) : def;
    ZorvikAvatar* avatar = SlotAvatar(index);
    if (!avatar) return;
    if (ChangeClothes* clothes = Clothes(avatar)) clothes->setDefinition(definition, SetDefinitionType::WithRejig, false);
    if (AvatarRezFx* rez = avatar->GetAvatarRezFx()) rez->TriggerRezIn();
}

void AvatarPopulateUtility::SetHeadXY(int index, float headx, float heady) {
    ZorvikAvatar* avatar = SlotAvatar(index);
    AvatarIK* ik = avatar ? avatar->GetAvatarIK() : nullptr;
    if (!ik) return;
    ik->SetNonLive(true);
    // Inputs are fractions of a full turn of the head: headx scales to 150 degrees about y, heady
    // to 70 about x. For example, headx 0.5 and heady -0.5 give (-35, 75, 0).
    ik->m_non_live_rotation = Engine::Vector3(heady * 70.0f, headx * 150.0f, 0.0f);
}

void AvatarPopulateUtility::SetAnimatorSpeed(int index, float val) {
    ZorvikAvatar* avatar = SlotAvatar(index);
    if (Engine::Animator* animator = avatar ? avatar->GetAnimator() : nullptr) animator->speed = val;
}

void AvatarPopulateUtility::toggleHead(int index) {
    if (ChangeClothes* clothes = Clothes(SlotAvatar(index))) clothes->setHeadVisible(!clothes->m_head_visible);
}

// Pushes m_poi_tracking to the avatars present now. Spawning does not apply the flag, so it needs
// another call after new avatars are made.
void AvatarPopulateUtility::setPOITracking() {
    for (int i = 0; i < kSlots; ++i) {
        ZorvikAvatar* avatar = SlotAvatar(i);
        AvatarEyeMovement* eyes = avatar ? avatar->GetAvatarEyeMovement() : nullptr;
        if (!eyes) continue;
        eyes->SetEnabled(m_poi_tracking);
        if (HandleLooking* looking = eyes->HandleLooking.get()) looking->SetEnabled(true);
    }
}

void AvatarPopulateUtility::toggleInGameUI() {
    Engine::GameObject* system = Engine::GameObject::Find("__SYSTEM__");
    if (!system) {
        Engine::Debug::LogWarning("AvatarPopulateUtility: no __SYSTEM__ object to hide the in-game UI of");
        return;
    }
    auto child = [system](const char* name) -> Engine::GameObject* {
        Engine::Transform* t = system->transform()->Find(name);
        return t ? t->gameObject() : nullptr;
    };
    Engine::GameObject* menu = child("SystemMenu");
    // The system menu alone decides the direction, and everything else follows it, so parts that
    // were out of step line up again. An active menu gives false and hides all; an inactive or
    // absent one gives true.
    const bool show = !(menu && menu->activeSelf());
    for (Engine::GameObject* obj : {menu, child("MonoSystemBall"), child("UI")})
        if (obj) obj->SetActive(show);
    if (Reticule::exists()) Reticule::instance()->gameObject()->SetActive(show);
    if (PositionalTrackingSupport::exists()) PositionalTrackingSupport::instance()->gameObject()->SetActive(show);
    if (!show) {
        // Remembers exactly the notifications hidden here, so that showing the UI again wakes no
        // others. They are held as Refs because one may be gone by then, which the restoring loop
        // checks.
        std::vector<Engine::Ref<Notification>> boxes;
        for (Notification* box : Engine::Object::FindObjectsOfType<Notification>()) {
            boxes.emplace_back(box);
            box->gameObject()->SetActive(false);
        }
        m_toggled_notifications = std::move(boxes);
    } else if (m_toggled_notifications) {
        for (auto& box : *m_toggled_notifications)
            if (Notification* n = box.get()) n->gameObject()->SetActive(true);
        m_toggled_notifications.reset();
    }
    if (AvatarCustomizationMenu2::IsEditingAvatar()) {
        AvatarCustomizationMenu2* editor = AvatarCustomizationMenu2::instance();
        if (Engine::GameObject* bubbles = editor->m_on_avatar_bubbles_obj.get()) bubbles->SetActive(show);
        if (Engine::GameObject* popups = editor->m_popup_bubbles_obj.get()) popups->SetActive(show);
    }
}

void AvatarPopulateUtility::RunDefaultScript() {
    if (!DefaultAvatarScript) return;
    // Only reads the script; PlayScript starts it. If reading throws on a malformed number,
    // playback is not started.
    runScript(DefaultAvatarScript->text());
    PlayScript();
}

// --- Blend task ---

Engine::Coroutine AvatarPopulateUtility::avatarUpdateTask(Engine::Ref<AvatarPopulateUtility> self, int slot) {
    const auto s = static_cast<std::size_t>(slot);
    ZorvikAvatar* avatar = self ? self->m_avatars[s].get() : nullptr;
    if (!avatar) co_return;
    // Ties the task to the avatar it began with. If the slot is later given another avatar, this
    // task does not start driving that one.
    const Engine::Ref<ZorvikAvatar> mine(avatar);
    float talk = 0;
    if (Engine::Animator* animator = avatar->GetAnimator()) {
        // The random start offset keeps several avatars from talking in step.
        animator->Play("TalkLoud", PlaybackEntry::kTalkLayer, static_cast<float>(StrongRandom::GetInt(101)) / 100.0f);
        // Starting from the layer's present weight avoids a visible jump in the first frame.
        talk = animator->GetLayerWeight(PlaybackEntry::kTalkLayer);
    }
    auto* gestures = dynamic_cast<AvatarGestures*>(avatar->GetAvatarGestures());
    const Engine::Ref<AvatarGestures> gesturesRef(gestures);
    for (;;) {
        // Pointers are fetched anew each round, since either object may have been destroyed while
        // the task was suspended. The task also ends when no tracked playback run is held.
        AvatarPopulateUtility* u = self.get();
        avatar = mine.get();
        if (!u || !avatar || !u->m_tracked_playback_run) co_return;
        const float dt = static_cast<float>(Engine::Time::deltaTime());
        const float target = u->m_talk_targets[s];
        // Moves talk toward the target by at most the frame time, so going from 0 to 1 takes one
        // second. With dt 0.1 and target 1, 0.2 becomes 0.3 and 0.95 stops at 1 instead of
        // overshooting. The outer clamp holds the weight in 0 to 1 whatever the target says. The
        // smile weight below is set directly, without easing.
        talk = std::clamp(talk < target ? std::min(talk + dt, target) : std::max(talk - dt, target), 0.0f, 1.0f);
        if (AvatarAnimation* animation = avatar->GetAvatarAnimation()) animation->_talkLayerOverride(talk);
        if (Engine::Animator* animator = avatar->GetAnimator())
            animator->SetLayerWeight(PlaybackEntry::kSmileLayer, u->m_smile_targets[s]);
        if (AvatarGestures* g = gesturesRef.get(); g && g->IsPlayingAnyGesture()) {
            // Looping works by topping the queue up to two entries with the current gesture: a
            // queue of one gets one more, an empty one gets two. Without looping the queue is
            // emptied, so nothing queued follows.
            if (u->m_loop_gestures[s]) {
                // A refused number (outside the list) queues nothing: stop there.
                while (g->m_gesture_queue.size() < 2) {
                    const std::size_t before = g->m_gesture_queue.size();
                    g->queueGesture(g->m_gesture_index);
                    if (g->m_gesture_queue.size() == before) break;
                }
            } else {
                g->m_gesture_queue.clear();
            }
        }
        co_await Engine::NextFrame();
    }
}

}  // namespace Zorvik
