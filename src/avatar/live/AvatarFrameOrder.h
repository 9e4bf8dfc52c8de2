#pragma once
// The avatar steps that run after animation, as FrameLoop LateUpdate hooks
// (animators have advanced by then): the IK solve, then the pose and face
// data applied on top of it, then the gestures' after-animation step, which
// reads the solved and applied pose.

namespace Zorvik::AvatarFrameOrder {

inline constexpr int kIKSolve = 100;
inline constexpr int kPoseAndFaceApply = 200;
inline constexpr int kGesturesAfterAnimation = 300;
// The eyes turn last, from where the solved and applied head put them.
inline constexpr int kEyesAfterAnimation = 400;

}  // namespace Zorvik::AvatarFrameOrder
