// The test avatars' scripts: reading a script into the slots, and the two
// playback tasks (timed entries; recorded movement, which can also record
// the local user into a slot).

#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/live/AvatarGestures.h"
#include "avatar/live/AvatarIK.h"
#include "avatar/live/AvatarPopulateTrackingHelper.h"
#include "avatar/live/AvatarSpawner.h"
#include "avatar/live/ZorvikAvatar.h"
#include "devtools/AvatarPopulateUtility.h"
#include "foundation/DetectedDevice.h"
#include "foundation/TextFormat.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/objects/avatar/NetTransform.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "xr/head/Head.h"
#include "xr/tracking/PositionalTrackingSupport.h"

namespace Zorvik {

namespace {

// A null avatar, a missing component and one of another type all come out as null, so callers need
// a single test.
ChangeClothes* Clothes(ZorvikAvatar* avatar) {
    return avatar ? dynamic_cast<ChangeClothes*>(avatar->GetChangeClothes()) : nullptr;
}

AvatarGestures* Gestures(ZorvikAvatar* avatar) {
    return avatar ? dynamic_cast<AvatarGestures*>(avatar->GetAvatarGestures()) : nullptr;
}

void EnableHeadSource(AvatarIK& ik, bool enabled) {
    if (Engine::Transform* source = ik.m_remote_head_source.get())
        if (auto* net = source->gameObject()->GetComponent<NetTransform>()) net->SetEnabled(enabled);
}

// The slot a line names by its second character, or -1 (also for a
// character that is no digit); the character itself for the message.
int LineSlot(std::string_view line, std::string& written) {
    // "R2" gives slot 1; "R5" gives -1 with "5" for the message, and a lone "R" gives -1 with an
    // empty text.
    written = line.size() >= 2 ? std::string(line.substr(1, 1)) : std::string();
    if (line.size() < 2 || line[1] < '1' || line[1] > '4') return -1;
    return line[1] - '1';
}

}  // namespace

// --- Reading ---

void AvatarPopulateUtility::runScript(std::string_view scriptText) {
    // A script replaces the one before it, so the slots are emptied first. If reading stops
    // half-way, by a return or an exception, the slots keep what was read up to then.
    for (int i = 0; i < kSlots; ++i) {
        scripts[static_cast<std::size_t>(i)]->m_entries.clear();
        m_ik_recorders[static_cast<std::size_t>(i)].clearFrames();
        m_gesture_recorders[static_cast<std::size_t>(i)].clearFrames();
    }
    // The slot chosen by the latest "A" line. Entry lines go to it, while recording lines name
    // their own slot and leave it alone.
    int current = -1;
    for (const std::string_view line : AvatarPlaybackScript::ScriptLines(scriptText)) {
        // front() needs a character; ScriptLines has dropped the empty lines.
        if (line.front() == '#') continue;
        std::string written;
        if (line.front() == 'A') {
            // A second character that is no digit throws, whereas a digit outside the slots, such
            // as "A7", is logged and ends the reading quietly.
            if (line.size() < 2 || line[1] < '0' || line[1] > '9')
                throw ScriptFormatError("Input string was not in a correct format: '" +
                                        std::string(line.substr(1, 1)) + "'");
            const int d = line[1] - '0';
            if (d < 1 || d > kSlots) {
                Engine::Debug::LogError("Could not load script, avatar index out of range (" + std::to_string(d) +
                                        ")!");
                return;
            }
            current = d - 1;
            // In "A2,<definition>" the definition starts at the fourth character. A shorter line
            // such as "A2" only selects the slot.
            if (line.size() < 4) continue;
            const std::string definition(line.substr(3));
            // An avatar already in the slot is re-dressed where it stands. An empty slot gets a
            // new one at its spawn point, and only then is the definition remembered and, for slot
            // 0, the local user's avatar hidden.
            if (ZorvikAvatar* avatar = SlotAvatar(current)) {
                if (ChangeClothes* clothes = Clothes(avatar))
                    clothes->setDefinition(definition, SetDefinitionType::WithRejig, true);
            } else {
                Engine::Transform* point = AvatarSpawner::FindSpawnPoint(current);
                SpawnRandomAvatar(point->position(), point->rotation(), current, definition);
                avDefinitions()[static_cast<std::size_t>(current)] = definition;
                if (current == 0)
                    if (ChangeClothes* local = Clothes(ZorvikAvatar::LocalInstance())) local->setHidden(true, false);
            }
            continue;
        }
        // "G" opens two kinds of line, told apart by the comma: "G,3,1.5" is a gesture entry for
        // the current slot, "G2" and what follows is a gesture recording for slot 1.
        const bool recording = line.front() == 'R' || (line.front() == 'G' && line.size() >= 2 && line[1] != ',');
        if (recording) {
            const int slot = LineSlot(line, written);
            if (slot < 0) {
                Engine::Debug::LogError("Could not load head rotation info, avatar index out of range (" + written +
                                        ")!");
                return;
            }
            const auto s = static_cast<std::size_t>(slot);
            // The recording text follows the digit at once, without a separator.
            if (line.front() == 'R')
                m_ik_recorders[s].fromString(line.substr(2));
            else
                m_gesture_recorders[s].fromString(line.substr(2));
            continue;
        }
        // An entry has no slot of its own, so one that comes before the first "A" line ends the
        // reading.
        if (current < 0) {
            Engine::Debug::LogError(
                "Can't load script, attempting to load script data before defining avatar index!");
            return;
        }
        // An unknown kind or state skips just this line; a malformed number throws out of
        // runScript.
        if (auto entry = PlaybackEntry::fromString(line))
            scripts[static_cast<std::size_t>(current)]->m_entries.push_back(*entry);
    }
}

void AvatarPopulateUtility::loadScript(const std::string& path) {
    std::string text;
    {
        // Binary mode hands the line ends over unchanged, and ScriptLines copes with CR, LF and
        // both. The block closes the file before the script is run.
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("Could not open the script file " + path);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) throw std::runtime_error("Could not read the script file " + path);
    }
    runScript(text);
}

// --- Playback ---

void AvatarPopulateUtility::PlayScript() {
    // The tasks take a Ref and not `this`, so that after a wait they can ask whether the component
    // still exists.
    const Engine::Ref<AvatarPopulateUtility> self(this);
    m_active_script_run = StartCoroutine(playbackScriptsTask(self));
    m_tracked_playback_run = StartCoroutine(trackedRecordnPlaybackTask(self));
}

void AvatarPopulateUtility::stopPlayback() { endPlayback(false); }

// Puts the slot avatars back as they were before trackedRecordnPlaybackTask set them up and
// forgets both tasks. With `fromTrackedTask` the call comes from inside the tracked task, which
// must not be stopped while it runs; it returns by itself right after.
void AvatarPopulateUtility::endPlayback(bool fromTrackedTask) {
    for (int i = 0; i < kSlots; ++i) {
        const auto s = static_cast<std::size_t>(i);
        // Only raises the stop flag: the talk task goes on by itself until talking has faded out,
        // so it is not stopped here.
        scripts[s]->stop();
        if (ZorvikAvatar* avatar = m_avatars[s].get()) {
            if (AvatarIK* ik = avatar->GetAvatarIK()) {
                // The counterpart of the set-up: network head source and IK component on again,
                // master mode, and no playing-back mark.
                EnableHeadSource(*ik, true);
                ik->m_non_live_playing_back = false;
                ik->networkMode = AvatarIK::NetworkMode::Master;
                ik->SetIKHandsActive(false);
                ik->SetEnabled(true);
            }
        }
        // The helper was added for this playback alone; the next one adds its own.
        if (AvatarPopulateTrackingHelper* helper = m_ik_recorders[s].m_helper.get()) Engine::Object::Destroy(helper);
        m_ik_recorders[s].m_helper.reset();
    }
    if (m_active_script_run) StopCoroutine(m_active_script_run);
    if (!fromTrackedTask && m_tracked_playback_run) StopCoroutine(m_tracked_playback_run);
    m_time_passed = 0;
    m_active_script_run = {};
    m_tracked_playback_run = {};
}

Engine::Coroutine AvatarPopulateUtility::playbackScriptsTask(Engine::Ref<AvatarPopulateUtility> self) {
    Engine::Debug::Log("Starting Script Playback");
    float end = 0;
    for (int i = 0; i < kSlots; ++i) {
        AvatarPlaybackScript& script = *self->scripts[static_cast<std::size_t>(i)];
        script.m_current_index = 0;
        // Takes the last entry for the latest, so a slot's lines must be written in rising time.
        // The longest slot decides the end.
        if (!script.m_entries.empty()) end = std::max(end, script.m_entries.back().m_trigger_time);
        if (ZorvikAvatar* avatar = self->SlotAvatar(i)) script.start(*avatar);
    }
    float clock = 0;
    // The clock is raised before the test, so the frame that passes `end` still runs its entries:
    // with an end of 1.0 and frames of 0.3 s, the entry at 1.0 runs at 1.2 and the loop stops
    // after it.
    while (clock <= end) {
        clock += static_cast<float>(Engine::Time::deltaTime());
        for (int i = 0; i < kSlots; ++i) {
            AvatarPlaybackScript& script = *self->scripts[static_cast<std::size_t>(i)];
            const auto next = static_cast<std::size_t>(script.m_current_index);
            // At most one entry per slot runs in a frame, in list order. An entry whose time has
            // passed still waits for those listed before it.
            if (next >= script.m_entries.size() || !(script.m_entries[next].m_trigger_time < clock)) continue;
            script.m_entries[next].execute(Gestures(self->SlotAvatar(i)), script);
            ++script.m_current_index;
        }
        co_await Engine::NextFrame();
    }
    co_await Engine::NextFrame();
    // The same tail as in hasFramesBeyond: talking and smiling set by the last entry last a little
    // before the scripts are stopped.
    co_await Engine::WaitForSeconds(AvatarPlaybackScript::kTail_s);
    if (AvatarPopulateUtility* u = self.get())
        for (auto& script : u->scripts) script->stop();
    Engine::Debug::Log("Script Playback done");
}

Engine::Coroutine AvatarPopulateUtility::trackedRecordnPlaybackTask(Engine::Ref<AvatarPopulateUtility> self) {
    AvatarPopulateUtility* u = self.get();
    u->m_time_passed = 0;
    float nextFrame = 0;
    // The first state that differs from -1 counts as a change, so a starting state of 0 is
    // recorded at once.
    std::int32_t lastState = -1;
    for (int i = 0; i < kSlots; ++i) {
        const auto s = static_cast<std::size_t>(i);
        ZorvikAvatar* avatar = u->SlotAvatar(i);
        AvatarIK* ik = avatar ? avatar->GetAvatarIK() : nullptr;
        // A slot without an avatar or its IK gets no helper and is left as it is.
        if (!ik) continue;
        TransformRecorder& recorder = u->m_ik_recorders[s];
        GestureRecorder& gestureRecorder = u->m_gesture_recorders[s];
        // Rewound before the recorders are copied into the helper below, so that the copies start
        // at the beginning too.
        recorder.resetPlayback();
        gestureRecorder.resetPlayback();
        EnableHeadSource(*ik, false);
        // Only a slot with recorded frames is marked as playing back and set to slave; one without
        // stays master. endPlayback takes both settings back.
        ik->m_non_live_playing_back = recorder.hasFrames();
        ik->SetEnabled(false);
        ik->networkMode = recorder.hasFrames() ? AvatarIK::NetworkMode::Slave : AvatarIK::NetworkMode::Master;
        AvatarGestures* gestures = Gestures(avatar);
        if (gestures) {
            // Tracked gestures are for slots that have a gesture recording or are being recorded
            // now, unless the movement recording forces head only.
            const bool tracked = (gestureRecorder.hasFrames() || i == u->m_recording_index) && !recorder.ForceHeadOnly();
            gestures->SetGesturesMode(tracked ? AvatarGestures::Mode::Tracked : AvatarGestures::Mode::Animated);
        }
        auto* helper = ik->gameObject()->AddComponent<AvatarPopulateTrackingHelper>();
        helper->m_ik = Engine::Ref<AvatarIK>(ik);
        helper->m_gestures = Engine::Ref<AvatarGestures>(gestures);
        helper->m_recorder = recorder;
        helper->m_g_recorder = gestureRecorder;
        helper->m_current_time = u->m_time_passed;
        // Kept so that the loop below can feed the helper its time and new frames, and endPlayback
        // can destroy it.
        recorder.m_helper = Engine::Ref<AvatarPopulateTrackingHelper>(helper);
    }
    for (;;) {
        // Asked for again after each wait, since the component may have been destroyed in between.
        u = self.get();
        if (!u) co_return;
        // Read anew each frame: resetTrackingSetup can end the recording while this task runs.
        const int r = u->m_recording_index;
        if (ValidSlot(r)) {
            const auto rs = static_cast<std::size_t>(r);
            ZorvikAvatar* local = ZorvikAvatar::LocalInstance();
            AvatarIK* localIK = local ? local->GetAvatarIK() : nullptr;
            // Frames are taken at most once per recording step, not on each rendered frame.
            if (localIK && u->m_time_passed >= nextFrame) {
                u->m_ik_recorders[rs].addFrame(*localIK, u->m_time_passed);
                // The tracking component plays its own copy: give it the frame too.
                if (AvatarPopulateTrackingHelper* helper = u->m_ik_recorders[rs].m_helper.get())
                    helper->m_recorder.addFrame(*localIK, u->m_time_passed);
                // The value is used as a span in seconds, whatever its name says. Adding it to the
                // due time, not to the present time, keeps small delays from piling up: with a
                // step of 0.1, a frame taken at 0.13 instead of 0.1 is still followed by one due
                // at 0.2.
                nextFrame += c_rec_framerate;
            }
            AvatarGestures* localGestures = Gestures(local);
            if (AvatarGestures* slotGestures = Gestures(u->SlotAvatar(r)); slotGestures && localGestures)
                slotGestures->SetGesturesMode(localGestures->GesturesMode());
            if (localGestures) {
                const std::int32_t state = localGestures->getTrackedGestureState();
                // Only changes are stored: the states 0, 0, 3, 3 make two frames, one at the first
                // 0 and one at the first 3.
                if (state != lastState) {
                    u->m_gesture_recorders[rs].addFrame(state, u->m_time_passed);
                    lastState = state;
                }
            }
        }
        // An active recording keeps the task going even when no slot has frames left to play.
        bool running = ValidSlot(r);
        try {
            for (int i = 0; i < kSlots; ++i) {
                const auto s = static_cast<std::size_t>(i);
                // The slot being recorded plays one recording step behind the clock, where frames
                // have already been taken. With a step of 0.1 it shows 1.9 while 2.0 is being
                // recorded.
                const float time = i == r ? u->m_time_passed - c_rec_framerate : u->m_time_passed;
                TransformRecorder& recorder = u->m_ik_recorders[s];
                if (recorder.hasFramesBeyond(time)) {
                    // The helper's time is set from here, so the slots share one clock.
                    if (AvatarPopulateTrackingHelper* helper = recorder.m_helper.get()) helper->m_current_time = time;
                    running = true;
                }
                if (u->scripts[s]->hasFramesBeyond(time)) running = true;
            }
        } catch (const std::exception& e) {
            // After an exception `running` keeps what was found before it: playback goes on if a
            // recording or an earlier slot had set it, and otherwise ends in this frame.
            Engine::Debug::LogError("Error updating playback!\nTime: " + TextFormat::ShortFloat(u->m_time_passed) +
                                    " Rec: " + TextFormat::ShortFloat(u->m_time_passed - c_rec_framerate) + "\n" +
                                    e.what());
        }
        // Advanced after the work, so the first pass records and plays at time 0.
        u->m_time_passed += static_cast<float>(Engine::Time::deltaTime());
        if (!running) {
            u->endPlayback(true);
            co_return;
        }
        co_await Engine::NextFrame();
    }
}

// --- Recording set-up ---

void AvatarPopulateUtility::moveBodyToAvatar(int index) {
    // Brings the local user to the slot's avatar: the body goes to that avatar's eye position and
    // the local avatar to its place and rotation. An empty slot moves nothing.
    ZorvikAvatar* avatar = SlotAvatar(index);
    if (!avatar) return;
    NetBehaviourAvatar* net = avatar->GetNetBehaviourAvatar();
    Engine::Transform* body = Head::exists() ? Head::instance()->Body() : nullptr;
    if (body && net) {
        body->SetPosition(net->GetCurrentEyePos());
        // Without a camera transform the body is moved but keeps its rotation.
        if (Engine::Transform* camera = net->m_avatarSekeletonCameraTransform.get()) body->SetRotation(camera->rotation());
    }
    if (ZorvikAvatar* local = ZorvikAvatar::LocalInstance())
        local->transform()->SetPositionAndRotation(avatar->transform()->position(), avatar->transform()->rotation());
    if (DetectedDevice::SupportsPositionalTracking && PositionalTrackingSupport::exists())
        PositionalTrackingSupport::instance()->Recenter();
}

// Prepares recording into the chosen slot. The user then looks out from the avatar's eye position,
// so its head is hidden and its colliders are switched off; resetTrackingSetup reverses both.
// m_recording_index must be set before the call.
void AvatarPopulateUtility::prepTrackingSetup() {
    ZorvikAvatar* avatar = SlotAvatar(m_recording_index);
    if (!avatar) return;
    moveBodyToAvatar(m_recording_index);
    if (ChangeClothes* clothes = Clothes(avatar)) clothes->setHeadVisible(false);
    if (AvatarIK* ik = avatar->GetAvatarIK()) ik->m_colliders.setCollidersEnabled(false);
}

void AvatarPopulateUtility::resetTrackingSetup() {
    if (ValidSlot(m_recording_index)) {
        // Takes the user back to the avatar of slot 0, whichever slot was recorded.
        moveBodyToAvatar(0);
        if (ZorvikAvatar* avatar = SlotAvatar(m_recording_index)) {
            if (ChangeClothes* clothes = Clothes(avatar)) clothes->setHeadVisible(true);
            if (AvatarIK* ik = avatar->GetAvatarIK()) ik->m_colliders.setCollidersEnabled(true);
        }
    }
    // Cleared last, since the steps above still need the index to find the avatar. From its next
    // frame the tracked task no longer records and runs on only while some slot has something left
    // to play.
    m_recording_index = -1;
}

void AvatarPopulateUtility::addRecordingGestureState(std::int32_t state) {
    // Ignored outside a recording. The state is stamped with the tracked task's clock, the same
    // one the movement frames use.
    if (ValidSlot(m_recording_index))
        m_gesture_recorders[static_cast<std::size_t>(m_recording_index)].addFrame(state, m_time_passed);
}

}  // namespace Zorvik
