// The scene drivers of a benchmark run: the orientation lock that cancels
// head tracking, the seat controller, the temporary avatars in the other
// seats and the movement playback that makes them move.
//
// Left open by the run's description and decided here: a seat controller in
// an experience without seats turns the body from its own rotation (no seat
// rotation to start from), and when cycling seats it finishes at its first
// update (no seat to move to).

#include <cmath>
#include <exception>

#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/assembly/stitching/AvatarStitcher.h"
#include "avatar/live/AvatarGestures.h"
#include "avatar/live/AvatarIK.h"
#include "avatar/live/AvatarPopulateTrackingHelper.h"
#include "avatar/live/AvatarRezFx.h"
#include "avatar/live/AvatarSpawner.h"
#include "avatar/live/ZorvikAvatar.h"
#include "devtools/AvatarPlaybackScript.h"
#include "devtools/ProfilerLite.h"
#include "devtools/ProfilingMenu.h"
#include "experiences/Experience.h"
#include "experiences/ExperienceLibrary.h"
#include "experiences/SceneDefinition.h"
#include "foundation/SceneObjectExt.h"
#include "foundation/TextFormat.h"
#include "foundation/TransformExt.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/objects/avatar/NetTransform.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/TextAsset.h"
#include "platform/engine/Time.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/xr/InputTracking.h"
#include "platform/xr/XRDisplay.h"
#include "ui/bubbles/NodeUI.h"
#include "xr/head/Head.h"

namespace Zorvik {

// The string is built on the first call and then returned by reference, so later spawns reuse the
// same object. SpawnRandomAvatar hands it to ChangeClothes::setDefinition, which gives the
// temporary avatars one fixed look and keeps their rendering load comparable between runs.
const std::string& ProfilerLite::kDummyAvatarDefinition() {
    static const std::string definition =
        "V4!0!3!4!0!Base_Package_Tshirt_Base!TShirt!Zorvik!RD!RD!RD!NO_OVERTOP!NULL!NULL!RD!RD!RD!Base_Package_Jeans_"
        "Base!Pants!Style 1!RD!RD!RD!Base_Package_TrainersSocks!Trainers!Style 1!RD!RD!RD!Base_Package_Glasses_Brains!"
        "RD!RD!RD!1!Base_Package_Hair_FringeSweep!%9!R/!R/!Base_Package_Beard_shortBoxed!%9!R/!R/!0!Eyebrows!Heavy!%9!"
        "\":!\":!0!1!NULL!Base_Package_Eyes_Style_12!*\xC3\xBE!*\xC3\xBE!NULL!NULL!NULL!*\xC3\xBE!NULL!0!NULL!NULL!NO_"
        "HEADWEAR!NULL!NULL!R:!R:!R:!1!";
    return definition;
}

// --- Orientation lock ---

namespace {

Engine::Transform* HeadTransform() { return Head::exists() ? Head::instance()->transform() : nullptr; }
// The drivers below go through this wrapper instead of asking Head, so they get the real body
// whether or not the orientation lock is in place.
Engine::Transform* BodyTransform() { return ProfilerLite::UserBody(); }

}  // namespace

// While the lock holds the head, the remembered body wins, because the head's parent is then the
// lock's own rotation object. Without a harness or a lock the answer comes from Head, and it is
// null when no head exists, so callers must check.
Engine::Transform* ProfilerLite::UserBody() {
    if (ProfilerLite* harness = Find())
        if (harness->m_locked_body) return harness->m_locked_body.get();
    return Head::exists() ? Head::instance()->Body() : nullptr;
}

// Builds the chain body, stabilization, rotation, head. updateOrientationLock then writes the
// opposite of the head's tracked pose into the two middle objects. Without a head or body nothing
// is created, and the later update and destroy calls find empty references and leave the scene as
// it is.
void ProfilerLite::createOrientationLock() {
    Engine::Transform* body = BodyTransform();
    Engine::Transform* head = HeadTransform();
    if (!body || !head) {
        Engine::Debug::LogWarning("ProfilerLite: no head to hold still");
        return;
    }
    auto* stabilization = Engine::GameObject::Create("Benchmark Stabilization")->transform();
    auto* rotation = Engine::GameObject::Create("Benchmark Rotation")->transform();
    stabilization->SetParent(body, false);
    rotation->SetParent(stabilization, false);
    // Zeroing both local poses puts the new objects exactly on the body, so the lock starts
    // without an offset of its own.
    for (Engine::Transform* t : {stabilization, rotation}) {
        t->SetLocalPosition(Engine::Vector3(0, 0, 0));
        t->SetLocalRotation(Engine::Quaternion::identity);
    }
    // Must be stored before the head is moved under the rotation object, since from then on
    // UserBody can no longer rely on the head's parent.
    m_locked_body = Engine::Ref<Engine::Transform>(body);
    m_stabilization_transform = Engine::Ref<Engine::Transform>(stabilization);
    m_rotation_transform = Engine::Ref<Engine::Transform>(rotation);
    head->SetParent(rotation, true);
    if (Engine::XRDisplay::running()) {
        Engine::Camera* left = Head::instance()->LeftEye();
        Engine::Camera* right = Head::instance()->RightEye();
        if (left) {
            // Only the left eye's parent is remembered, and destroyOrientationLock returns both
            // eyes to it. The eyes have to move under the rotation object along with the head,
            // otherwise the cancelling rotation would not reach the cameras that render.
            m_eye_parent = Engine::Ref<Engine::Transform>(left->transform()->parent());
            left->transform()->SetParent(rotation, true);
        }
        if (right) right->transform()->SetParent(rotation, true);
    }
    // Applies the counter-pose at once, so the first frame after locking does not show the
    // uncancelled head.
    updateOrientationLock();
}

// Has to run again whenever the head pose changes, because the counter-pose is computed from the
// current pose and not accumulated. Calling it without a lock does nothing.
void ProfilerLite::updateOrientationLock() {
    if (!m_stabilization_transform || !m_rotation_transform) return;
    if (Engine::XRDisplay::running()) {
        const Engine::Vector3 p = Engine::InputTracking::GetLocalPosition(Engine::XRNode::Head);
        m_stabilization_transform->SetLocalPosition(Engine::Vector3(-p.x, -p.y, -p.z));
        // The parent holds the inverse of the tracked rotation and the head below it holds the
        // rotation itself, so their product is the identity and the view keeps facing along the
        // body.
        m_rotation_transform->SetLocalRotation(
            Engine::Quaternion::Inverse(Engine::InputTracking::GetLocalRotation(Engine::XRNode::Head)));
        return;
    }
    // Without a running headset display the head's own local pose takes the place of the tracked
    // one. A head yawed by 30 degrees with no pitch or roll gives a parent yaw of -30, which adds
    // up to 0.
    Engine::Transform* head = HeadTransform();
    if (!head) return;
    const Engine::Vector3 p = head->localPosition();
    m_stabilization_transform->SetLocalPosition(Engine::Vector3(-p.x, -p.y, -p.z));
    const Engine::Vector3 e = head->localEulerAngles();
    m_rotation_transform->SetLocalRotation(Engine::Quaternion::Euler(-e.x, -e.y, -e.z));
}

// The order matters: head and eyes hang below the stabilization object, so they are moved out
// before it is destroyed. The locked body is cleared last, because BodyTransform still needs it to
// find where the head belongs.
void ProfilerLite::destroyOrientationLock() {
    if (Engine::Transform* head = HeadTransform())
        if (Engine::Transform* body = BodyTransform()) head->SetParent(body, true);
    if (Engine::XRDisplay::running() && m_eye_parent && Head::exists()) {
        if (Engine::Camera* left = Head::instance()->LeftEye()) left->transform()->SetParent(m_eye_parent.get(), true);
        if (Engine::Camera* right = Head::instance()->RightEye())
            right->transform()->SetParent(m_eye_parent.get(), true);
    }
    // The rotation object is a child of this one, so a single Destroy covers both and the second
    // reference only needs a reset.
    if (m_stabilization_transform) Engine::Object::Destroy(m_stabilization_transform->gameObject());
    m_stabilization_transform.reset();
    m_rotation_transform.reset();
    m_eye_parent.reset();
    m_locked_body.reset();
}

// --- Seat controller ---

ProfilerLite::SeatController::SeatController(bool cycleSeats, bool turn) : m_do_360(turn), m_cycle_seats(cycleSeats) {
    // The seats are read once, here, so a controller belongs to the experience that was current
    // when it was built. Each early return leaves the seat list empty and the start index at
    // kNoSceneDefinition, which the other methods handle as "no seats".
    if (!ExperienceLibrary::exists()) return;
    Experience* experience = ExperienceLibrary::instance()->currentExperience.get();
    if (!experience) return;
    SceneDefinition* definition = experience->GetComponentInChildren<SceneDefinition>();
    if (!definition) return;
    for (const SpawnDefinition& spawn : definition->spawnPoints)
        m_seats.push_back(Seat{spawn.centerOfSpawnPoint, false});
    m_start_index = definition->defaultSpawnPoint;
}

// Saves the pose that finish() restores, so it must run before the first update(). The position is
// saved in world space and the rotation in local space, and finish() writes them back the same
// way.
void ProfilerLite::SeatController::start() {
    m_finished = false;
    m_body = Engine::Ref<Engine::Transform>(BodyTransform());
    if (m_body) {
        m_initial_pos = m_body->position();
        m_initial_rot = m_body->localRotation();
        m_body->SetLocalRotation(Engine::Quaternion::identity);
    }
    m_current_rotation = 0;
    // Without seats a turn starts from the body's own rotation.
    m_this_seat_rot = m_initial_rot;
    if (m_seats.empty()) return;
    // nextSeat() advances before it places the body, so the index starts one short. With a default
    // seat of 2 it is set to 1, and nextSeat() moves it to 2.
    m_current_spawn_point = m_start_index - 1;
    nextSeat();
    // nextSeat() has just marked the seat before the start as done although nobody sat there.
    // Clearing that mark keeps it in the cycle: with four seats and a start of 2 the order is 2,
    // 3, 0, 1, and without this step the run would end before seat 1.
    const std::int32_t before = m_start_index - 1;
    if (before >= 0 && before < static_cast<std::int32_t>(m_seats.size()))
        m_seats[static_cast<std::size_t>(before)].m_done = false;
}

// Marks the seat being left as done, steps to the following one with wrap-around and moves the
// body there. It returns false when that seat was already visited, which is how a full cycle is
// recognised, or when there are no seats.
bool ProfilerLite::SeatController::nextSeat() {
    const auto count = static_cast<std::int32_t>(m_seats.size());
    if (count == 0) return false;
    if (m_current_spawn_point >= 0 && m_current_spawn_point < count)
        m_seats[static_cast<std::size_t>(m_current_spawn_point)].m_done = true;
    ++m_current_spawn_point;
    // Besides wrapping after the last seat, this catches a default spawn point outside the list:
    // with four seats and a default of 9 the run begins at seat 0.
    if (m_current_spawn_point >= count || m_current_spawn_point < 0) m_current_spawn_point = 0;
    Seat& seat = m_seats[static_cast<std::size_t>(m_current_spawn_point)];
    if (seat.m_done) return false;
    // A seat whose transform is gone still takes its turn: the method returns true, but the body
    // and the base rotation stay as the previous seat left them.
    if (seat.m_transform) {
        m_this_seat_rot = seat.m_transform->rotation();
        if (m_body) {
            Engine::Vector3 p = seat.m_transform->position();
            p.y += kSeatHeight_m;
            m_body->SetPositionAndRotation(p, m_this_seat_rot);
        }
    }
    return true;
}

// Meant to be called once per frame. A turn advances by PerFrameRotationStep per call and not by
// elapsed time, so the caller must set a positive step first; at its default of 0 a turn would not
// reach 360 degrees.
void ProfilerLite::SeatController::update() {
    if (m_finished) return;
    m_time_in_this_seat += static_cast<float>(Engine::Time::unscaledDeltaTime());
    if (m_cycle_seats) {
        // With turning on, a seat is left after a full circle however long that took; otherwise it
        // is left after m_time_per_seat, 10 seconds of unscaled time.
        const bool leave = m_do_360 ? m_current_rotation >= 360.0f : m_time_in_this_seat >= m_time_per_seat;
        if (leave || m_seats.empty()) {
            if (!nextSeat()) {
                finish();
                return;
            }
            // Reset only after a successful move, so the next seat gets its own full circle or its
            // own 10 seconds. The code below then adds the first step in the same update.
            m_current_rotation = 0;
            m_time_in_this_seat = 0;
        }
    }
    if (m_do_360) {
        // With a step of 0.75 degrees the sum reaches 360 on the 480th update. Without seat
        // cycling the run finishes in that update; with cycling the next update moves on to the
        // following seat.
        m_current_rotation += PerFrameRotationStep;
        if (m_body)
            m_body->SetLocalRotation(Engine::Quaternion::AngleAxis(m_current_rotation + m_this_seat_rot.eulerAngles().y,
                                                                   Engine::Vector3(0, 1, 0)));
        if (!m_cycle_seats && m_current_rotation >= 360.0f) finish();
    }
}

// Puts the body back where start() found it. The early return matters because a second call would
// otherwise pull the body back again after something else had moved it.
void ProfilerLite::SeatController::finish() {
    if (m_finished) return;
    if (m_body) {
        m_body->SetPosition(m_initial_pos);
        m_body->SetLocalRotation(m_initial_rot);
    }
    m_finished = true;
}

// --- Temporary avatars ---

namespace {

// The avatar template the editor component of the editor's global template holds.
std::shared_ptr<Engine::Template> EditorAvatarTemplate() {
    // Walks the editor template's JSON to its avatar template's resource name and loads that. A
    // missing or wrongly typed piece gives null, which SpawnRandomAvatar reports as an error.
    const auto editor = NodeUI::GlobalTemplate("AvatarCustomisationMenu2Template");
    if (!editor) return nullptr;
    const auto& data = editor->data();
    const auto components = data.find("components");
    if (components == data.end() || !components->is_array()) return nullptr;
    for (const auto& c : *components) {
        if (!c.is_object() || c.value("type", std::string()) != "Zorvik.AvatarCustomizationMenu2") continue;
        const auto fields = c.find("fields");
        // The first component of the matching type decides: if its fields are unusable the search
        // ends here and does not go on to later components.
        if (fields == c.end() || !fields->is_object()) return nullptr;
        const auto tmpl = fields->find("m_zorvik_avatar_template");
        // These checks run in this order so that the subscript and the string conversion are
        // reached only for an object that really holds a string under "resource".
        if (tmpl == fields->end() || !tmpl->is_object() || !tmpl->contains("resource") ||
            !(*tmpl)["resource"].is_string())
            return nullptr;
        return Engine::Resources::Load<Engine::Template>((*tmpl)["resource"].get<std::string>());
    }
    return nullptr;
}

// Returns -1 when there is no local avatar or it has no network part. That matches no slot, so
// spawnTemporaryAvatars then fills all four seats.
int LocalSeat() {
    ZorvikAvatar* local = ZorvikAvatar::LocalInstance();
    if (!local || !local->GetNetBehaviourAvatar()) return -1;
    return local->GetNetBehaviourAvatar()->m_mySeatingIndex;
}

}  // namespace

// Returns true when at least one slot was empty and a spawn was attempted, which tells the caller
// that stitching is needed. With the user in seat 2 the first call handles slots 0, 1 and 3; if
// those avatars still exist, a second call only reactivates and repositions them and returns
// false.
bool ProfilerLite::spawnTemporaryAvatars() {
    bool spawned = false;
    const int mine = LocalSeat();
    for (int i = 0; i < 4; ++i) {
        if (i == mine) continue;
        Engine::Transform* spawn = AvatarSpawner::FindSpawnPoint(i);
        // A seat without a spawn point puts its avatar at the world origin, unrotated.
        const Engine::Vector3 p = spawn ? spawn->position() : Engine::Vector3(0, 0, 0);
        const Engine::Quaternion q = spawn ? spawn->rotation() : Engine::Quaternion::identity;
        if (ZorvikAvatar* avatar = m_dummy_avatars[static_cast<std::size_t>(i)].get()) {
            avatar->gameObject()->SetActive(true);
            avatar->transform()->SetPositionAndRotation(p, q);
        } else {
            SpawnRandomAvatar(p.x, p.y, p.z, q.x, q.y, q.z, q.w, i);
            spawned = true;
        }
    }
    return spawned;
}

// Creates one avatar under the harness and stores it in the slot of its seat, where the hide,
// destroy and playback methods find it. The pose is set after parenting, so it is the final world
// pose.
void ProfilerLite::SpawnRandomAvatar(float px, float py, float pz, float rx, float ry, float rz, float rw,
                                     int seatIndex) {
    const auto tmpl = EditorAvatarTemplate();
    if (!tmpl) {
        Engine::Debug::LogError("ProfilerLite: no avatar template for the temporary avatars");
        return;
    }
    Engine::GameObject* obj = Engine::Instantiate(tmpl, nullptr);
    if (!obj) return;
    SceneObjectExt::KeepAcrossScenes(obj, false);
    obj->SetName("Profiling Dummy Avatar " + std::to_string(seatIndex));
    obj->transform()->SetParent(transform(), true);
    obj->transform()->SetPositionAndRotation(Engine::Vector3(px, py, pz), Engine::Quaternion(rx, ry, rz, rw));
    ZorvikAvatar* avatar = obj->GetComponentInChildren<ZorvikAvatar>(true);
    // A failure while dressing the avatar is logged and does not end the benchmark. The assignment
    // after the block still runs, so the partly prepared avatar stays tracked and can be destroyed
    // later.
    try {
        if (avatar) {
            avatar->SpawnNonLive();
            if (AvatarIK* ik = avatar->GetAvatarIK()) ik->networkMode = AvatarIK::NetworkMode::Slave;
            if (auto* clothes = dynamic_cast<ChangeClothes*>(avatar->GetChangeClothes()))
                clothes->setDefinition(kDummyAvatarDefinition(), SetDefinitionType::WithRejig, true);
            if (AvatarRezFx* rez = avatar->GetAvatarRezFx()) {
                rez->m_targetRezVal = 1;
                rez->m_rezVal = 0.99f;
            }
        }
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
    if (seatIndex >= 0 && seatIndex < 4) m_dummy_avatars[static_cast<std::size_t>(seatIndex)] = Engine::Ref<ZorvikAvatar>(avatar);
}

// Stitches one avatar per frame to spread the work, and waits so that it is over before frames are
// measured. If only existing avatars were reactivated, stitching is skipped and just the closing
// two-frame wait remains.
Engine::Coroutine ProfilerLite::spawnAndStitchTemporaryAvatars() {
    if (spawnTemporaryAvatars()) {
        for (auto& avatar : m_dummy_avatars) {
            if (!avatar) continue;
            AvatarStitcher::StitchNow(*avatar);
            co_await Engine::NextFrame();
        }
        if (ZorvikAvatar* local = ZorvikAvatar::LocalInstance()) {
            auto* clothes = dynamic_cast<ChangeClothes*>(local->GetChangeClothes());
            // The user's own avatar is included only if it is not stitched yet, so that it does
            // not enter the measurement in a different state from the temporary ones.
            if (clothes && !clothes->IsStitched()) {
                AvatarStitcher::StitchNow(*local);
                co_await Engine::NextFrame();
            }
        }
    }
    co_await Engine::WaitFrames(2);
}

// The avatars stay in their slots, so the next spawnTemporaryAvatars can reuse them without
// building and stitching again.
void ProfilerLite::HideTemporaryAvatars() {
    for (auto& avatar : m_dummy_avatars)
        if (avatar) avatar->gameObject()->SetActive(false);
}

// Empties the slots so that a later spawn builds new avatars, then undoes on the user's avatar
// what the chosen rendering mode left there.
void ProfilerLite::destroyTemporaryAvatars() {
    for (auto& avatar : m_dummy_avatars) {
        if (avatar) Engine::Object::Destroy(avatar->gameObject());
        avatar.reset();
    }
    using Mode = ProfilingMenu::AvatarRenderingMode;
    // The mode is read at this moment and not remembered from the start of the run, so it must
    // still have the run's value here, or the wrong cleanup branch is taken.
    const Mode mode = ProfilingMenu::s_avatar_mode();
    ZorvikAvatar* local = ZorvikAvatar::LocalInstance();
    if (!local) return;
    BaseComponent* clothes = local->GetChangeClothes();
    auto activateSkinned = [clothes] {
        if (!clothes) return;
        for (auto* smr : clothes->GetComponentsInChildren<Engine::SkinnedMeshRenderer>(true))
            smr->gameObject()->SetActive(true);
    };
    // The replacement mesh objects go first and the skinned renderers are switched back on
    // afterwards. The skinned ones are searched with the flag that includes inactive objects,
    // because the inactive ones are exactly those to be restored.
    if (mode == Mode::SMR_to_MRs || mode == Mode::SMR_to_minimal_MRs) {
        if (clothes)
            for (auto* mr : clothes->GetComponentsInChildren<Engine::MeshRenderer>(false))
                Engine::Object::Destroy(mr->gameObject());
        activateSkinned();
    } else if (mode == Mode::Minimal_SMRs) {
        for (const char* name : {"Body Combined", "Outfit Combined", "Head Combined"})
            if (Engine::Transform* t = TransformExt::FindRecursive(local->transform(), name))
                Engine::Object::Destroy(t->gameObject());
        activateSkinned();
    }
}

// --- Movement playback ---

void ProfilerLite::loadScript(const std::string& resourcePath) {
    // Old recordings are dropped before the resource is looked up, so a missing script leaves all
    // four recorders empty instead of replaying an earlier one.
    for (auto& recorder : m_ik_recorders) recorder.clearFrames();
    const auto asset = Engine::Resources::Load<Engine::TextAsset>(resourcePath);
    if (!asset) {
        Engine::Debug::LogError("ProfilerLite: no movement script " + resourcePath);
        return;
    }
    using Kind = AvatarPlaybackScript::HeadRotationLine::Kind;
    for (const std::string_view line : AvatarPlaybackScript::ScriptLines(asset->text())) {
        // front() requires a non-empty line, so ScriptLines must not yield empty ones. Lines
        // beginning with "#" are skipped as comments.
        if (line.front() == '#') continue;
        const auto read = AvatarPlaybackScript::ReadHeadRotationLine(line);
        if (read.kind == Kind::NotHeadRotation) continue;
        if (read.kind == Kind::SlotOutOfRange) {
            // When no usable number was read, the message shows the line's second character
            // instead. A bad slot ends the whole load, but recordings read from earlier lines are
            // kept.
            const std::string number = read.number >= 0 ? std::to_string(read.number) : std::string(line.substr(1, 1));
            Engine::Debug::LogError("Could not load head rotation info, avatar index out of range (" + number + ")!");
            return;
        }
        m_ik_recorders[static_cast<std::size_t>(read.slot)].fromString(read.recording);
    }
}

// The handle is kept because the playback loop has no end of its own; stopPlayback needs it to
// stop the task.
void ProfilerLite::startPlayback() { m_playback_task = StartCoroutine(playbackTask()); }

// Expects loadScript and the spawning to have been done. The first loop sets up the avatars that
// are active at that moment; one activated later gets no helper and is not moved.
Engine::Coroutine ProfilerLite::playbackTask() {
    m_time_passed = 3.0f;
    for (std::size_t i = 0; i < 4; ++i) {
        ZorvikAvatar* avatar = m_dummy_avatars[i].get();
        if (!avatar || !avatar->gameObject()->activeInHierarchy()) continue;
        AvatarIK* ik = avatar->GetAvatarIK();
        if (!ik) continue;
        TransformRecorder& recorder = m_ik_recorders[i];
        recorder.resetPlayback();
        // The head's network transform and the IK component are switched off so that they do not
        // work against the recorded movement; stopPlayback switches both on again.
        if (ik->m_remote_head_source)
            if (auto* net = ik->m_remote_head_source->gameObject()->GetComponent<NetTransform>()) net->SetEnabled(false);
        ik->SetEnabled(false);
        ik->networkMode = AvatarIK::NetworkMode::Slave;
        auto* gestures = dynamic_cast<AvatarGestures*>(avatar->GetAvatarGestures());
        if (gestures) gestures->SetGesturesMode(AvatarGestures::Mode::Tracked);
        auto* helper = ik->gameObject()->AddComponent<AvatarPopulateTrackingHelper>();
        helper->m_ik = Engine::Ref<AvatarIK>(ik);
        helper->m_gestures = Engine::Ref<AvatarGestures>(gestures);
        helper->m_recorder = recorder;
        recorder.m_helper = Engine::Ref<AvatarPopulateTrackingHelper>(helper);
        helper->m_current_time = m_time_passed;
    }
    for (;;) {
        try {
            for (std::size_t i = 0; i < 4; ++i) {
                ZorvikAvatar* avatar = m_dummy_avatars[i].get();
                if (!avatar || !avatar->gameObject()->activeInHierarchy()) continue;
                TransformRecorder& recorder = m_ik_recorders[i];
                // Once a recording has no frames beyond the current time, its helper's time is
                // left alone, so that avatar stays at the last time it was given while longer
                // recordings play on.
                if (recorder.hasFramesBeyond(m_time_passed) && recorder.m_helper)
                    recorder.m_helper->m_current_time = m_time_passed;
            }
        } catch (const std::exception& e) {
            // An error skips the remaining avatars for this frame only. Time still advances below,
            // so the loop carries on with the next frame.
            Engine::Debug::LogError("Error updating playback! Time: " + TextFormat::ShortFloat(m_time_passed) + "\n" + e.what());
        }
        // This clock adds deltaTime where the seat controller adds unscaledDeltaTime, so a changed
        // time scale affects the movement but not the time spent in a seat.
        m_time_passed += static_cast<float>(Engine::Time::deltaTime());
        co_await Engine::NextFrame();
    }
}

// Call it before destroyTemporaryAvatars: a slot whose avatar is gone is skipped entirely,
// including its helper reference. Avatars that were merely hidden during playback are still
// restored, as there is no check for being active.
void ProfilerLite::stopPlayback() {
    for (std::size_t i = 0; i < 4; ++i) {
        ZorvikAvatar* avatar = m_dummy_avatars[i].get();
        if (!avatar) continue;
        if (AvatarIK* ik = avatar->GetAvatarIK()) {
            if (ik->m_remote_head_source)
                if (auto* net = ik->m_remote_head_source->gameObject()->GetComponent<NetTransform>())
                    net->SetEnabled(true);
            ik->SetIKHandsActive(false);
            ik->SetEnabled(true);
        }
        TransformRecorder& recorder = m_ik_recorders[i];
        // Destroys only the helper component that playbackTask added; the game object it sits on
        // belongs to the avatar and stays.
        if (recorder.m_helper) Engine::Object::Destroy(recorder.m_helper.get());
        recorder.m_helper.reset();
    }
    StopCoroutine(m_playback_task);
    m_time_passed = 0;
}

}  // namespace Zorvik
