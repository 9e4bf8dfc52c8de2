/*
 * Writes recorded local bone rotations straight onto the bones of the avatar's IK chains.
 * LateUpdate fetches the frame for m_current_time, and applyFrameToAvatar shares it out by
 * position in the list. Nothing here advances the time, so an unchanged time asks for the same
 * frame again.
 */
#include "avatar/live/AvatarPopulateTrackingHelper.h"

#include "avatar/live/AvatarGestures.h"
#include "avatar/live/AvatarIK.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/ik/IKChainSolver.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarPopulateTrackingHelper, "Zorvik.AvatarPopulateTrackingHelper",
                          Engine::Field("m_current_time", &Zorvik::AvatarPopulateTrackingHelper::m_current_time),
                          Engine::Field("m_ik", &Zorvik::AvatarPopulateTrackingHelper::m_ik),
                          Engine::Field("m_gestures", &Zorvik::AvatarPopulateTrackingHelper::m_gestures));

namespace Zorvik {

namespace {

// A missing chain or bone is passed over silently, so an avatar with shorter chains still takes
// the rest of the frame.
void SetBone(const Engine::IKChainSolver* chain, std::size_t bone, const Engine::Quaternion& rotation) {
    if (!chain || bone >= chain->bones.size()) return;
    if (Engine::Transform* t = chain->bones[bone].get()) t->SetLocalRotation(rotation);
}

}  // namespace

void AvatarPopulateTrackingHelper::applyFrameToAvatar(AvatarIK& ik, const std::vector<Engine::Quaternion>& frame) {
    // The head-only flag also admits frames of other lengths, provided the four entries read below
    // exist.
    const bool head_only = frame.size() == 4 || (m_recorder.ForceHeadOnly() && frame.size() >= 4);
    if (!head_only && frame.size() != 12) {
        Engine::Debug::Log("Incompatible amount of bones sent in avatar utility IK playback");
        return;
    }
    SetBone(ik.m_spine_chain.get(), 0, frame[0]);
    SetBone(ik.m_spine_chain.get(), 1, frame[1]);
    SetBone(ik.m_neck_chain.get(), 0, frame[2]);
    SetBone(ik.m_neck_chain.get(), 1, frame[3]);
    if (head_only) return;
    // Entries 4 to 7 are the left arm and 8 to 11 the right.
    for (std::size_t i = 0; i < 4; ++i) {
        SetBone(ik.m_l_arm_chain.get(), i, frame[4 + i]);
        SetBone(ik.m_r_arm_chain.get(), i, frame[8 + i]);
    }
}

void AvatarPopulateTrackingHelper::LateUpdate() {
    AvatarIK* ik = m_ik.get();
    if (!ik || !m_recorder.hasFrames()) return;
    applyFrameToAvatar(*ik, m_recorder.getFrame(m_current_time));
}

}  // namespace Zorvik
