#pragma once
// A headset platform as a test scripts it: what it reports is what the test
// sets, and it counts the recentres and tracking switches asked of it.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Template.h"
#include "xr/tracking/ITrackablePlatform.h"

namespace ZorvikTest {

struct ScriptedTrackablePlatform : Zorvik::ITrackablePlatform {
    Zorvik::ControllerInfo active;
    bool hasActive = true, tracked = true, focus = true;
    bool selectUp = false, selectTap = false, selectHeld = false, back = false, recentering = false;
    bool customUpdate = true;
    std::string lostMessage = "Tracking lost";
    Zorvik::IKNode nodes = Zorvik::IKNode::None;
    std::shared_ptr<Engine::Template> controller, leftModel, rightModel;
    int recenters = 0, toggles = 0;

    std::vector<Zorvik::ControllerInfo> Controllers() override {
        return hasActive ? std::vector<Zorvik::ControllerInfo>{active} : std::vector<Zorvik::ControllerInfo>{};
    }
    const Zorvik::ControllerInfo* ActiveController() override { return hasActive ? &active : nullptr; }
    bool IsTracked() override { return tracked; }
    bool HasFocus() override { return focus; }
    bool SelectUp() override { return selectUp; }
    bool SelectTap() override { return selectTap; }
    bool SelectHeld() override { return selectHeld; }
    bool BackPressed() override { return back; }
    bool IsRecentering() override { return recentering; }
    std::string TrackingLostMessage() override { return lostMessage; }
    void Recenter() override { ++recenters; }
    void TogglePositionalTracking() override { ++toggles; }
    Zorvik::IKNode getTrackedNodes() override { return nodes; }
    std::shared_ptr<Engine::Template> ControllerTemplate() override { return controller; }
    std::shared_ptr<Engine::Template> LeftControllerModel() override { return leftModel; }
    std::shared_ptr<Engine::Template> RightControllerModel() override { return rightModel; }
    bool CustomControllerUpdate() override { return customUpdate; }
};

// A controller as a platform's template gives it: a kinematic body, the
// controller with its wrist sphere and hand offsets, a tracked-pose driver.
inline std::shared_ptr<Engine::Template> TrackedControllerTemplate(bool checkForIdle = false) {
    auto ref = [](const char* path) { return nlohmann::json{{"ref", path}}; };
    nlohmann::json fields = {{"_m_interaction_transform", ref("/Controller/Interaction")},
                             {"_m_l_hand_offset", ref("/Controller/LeftHand")},
                             {"_m_r_hand_offset", ref("/Controller/RightHand")},
                             {"m_wrist_collider", ref("/Controller/Wrist")},
                             {"_m_rigid_body", ref("/Controller")}};
    if (checkForIdle) fields["CheckForIdle"] = true;
    return Engine::Template::FromJson(
        {{"name", "Controller"},
         {"components",
          nlohmann::json::array({{{"type", "Engine.Rigidbody"}},
                                 {{"type", "Zorvik.TrackedController"}, {"fields", fields}},
                                 {{"type", "Engine.TrackedPoseDriver"}}})},
         {"children",
          nlohmann::json::array(
              {{{"name", "Wrist"},
                {"components", nlohmann::json::array({{{"type", "Engine.SphereCollider"}, {"fields", {{"radius", 0.04}}}}})}},
               {{"name", "Interaction"}},
               {{"name", "LeftHand"}},
               {{"name", "RightHand"}}})}});
}

}  // namespace ZorvikTest
