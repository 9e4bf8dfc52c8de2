/*
 * Keeps one pose per XR node for the current runtime. The getters and setters all reach it through
 * PoseOf, which looks in the InputTracking::State service, so runtimes do not share poses.
 */
#include "platform/xr/InputTracking.h"

#include "platform/engine/Runtime.h"

namespace Engine {

namespace {

InputTracking::State::Pose& PoseOf(XRNode node) {
    auto& nodes = Runtime::Get().Service<InputTracking::State>().nodes;
    const auto i = static_cast<std::size_t>(node);
    // at() throws for a node value outside the array instead of touching other memory.
    return nodes.at(i);
}

}  // namespace

Vector3 InputTracking::GetLocalPosition(XRNode node) { return PoseOf(node).position; }
Quaternion InputTracking::GetLocalRotation(XRNode node) { return PoseOf(node).rotation; }
bool InputTracking::IsTracked(XRNode node) { return PoseOf(node).tracked; }

void InputTracking::SetNodePose(XRNode node, const Vector3& position, const Quaternion& rotation) {
    // Setting a pose also ends a loss reported by SetNodeLost.
    PoseOf(node) = {position, rotation, true};
}

void InputTracking::SetHeadPose(const Vector3& position, const Quaternion& rotation) {
    for (XRNode n : {XRNode::Head, XRNode::CenterEye, XRNode::LeftEye, XRNode::RightEye}) SetNodePose(n, position, rotation);
}

void InputTracking::SetNodeLost(XRNode node) { PoseOf(node).tracked = false; }

}  // namespace Engine
