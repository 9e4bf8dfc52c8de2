#include "DemoARAudio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <vector>

#include "DemoInput.h"
#include "DemoUser.h"
#include "Milestones.h"
#include "ar/ARAudioManager.h"
#include "ar/ARDebugMenu.h"
#include "audio/ZorvikMixer.h"
#include "backend/Features.h"
#include "foundation/LocalizedStrings.h"
#include "foundation/SupportedControls.h"
#include "menus/SystemBubbleMenu.h"
#include "menus/SystemMenu.h"
#include "platform/ar/ARScript.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/input/InputDevice.h"
#include "platform/math/Vector2.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/ui/UiReadBack.h"
#include "platform/xr/InputTracking.h"
#include "session/AudioMeasure.h"
#include "standin/BackendStandIn.h"
#include "standin/StandInProfiles.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/panes/UIStack.h"
#include "ui/panes/VRSlider.h"

namespace ZorvikDemo {

namespace {

// Frames a step waits at most before the demo gives the step up.
constexpr int kStepLimit_frames = 60 * 20;
constexpr const char* kFinishedAR = "Ben finished the AR start-up";

char Buffer[240];

// Frames a step may wait before a line says what shows instead.
constexpr int kSayWhere_frames = 60 * 10;
// The developer options' entry for the AR audio tuning.
constexpr const char* kEntry = "AR Audio Debug";

// What a distance slider's row is named on the screen, and where Ben leaves it.
struct Target {
    const char* row;
    float value;
};
constexpr Target kTargets[] = {{"Min distance", 1}, {"Max distance", 2}};
// A figure this close to the value reads as the value.
constexpr float kCloseEnough = 0.1f;
// Rounds an arrow stands still before his finger goes on it.
constexpr int kStill_rounds = 20;

// The figure the row shows under its name ("Min distance\n8"), read from the
// screen; none while the row does not show.
std::optional<float> ShownValue(const std::string& row) {
    const std::string head = row + "\n";
    const Engine::UiReadBack screen = Engine::UiReadBack::OfScreen();
    for (const auto& item : screen.items()) {
        if (!item.visible || item.text.rfind(head, 0) != 0) continue;
        const char* from = item.text.c_str() + head.size();
        char* end = nullptr;
        const float value = std::strtof(from, &end);
        if (end != from) return value;
    }
    return std::nullopt;
}

// Where the screen shows the bubble (the middle of its first visible
// graphic, in screen pixels); none while it draws off the screen.
std::optional<Engine::Vector2> ScreenPoint(const Zorvik::BubbleNode2* bubble) {
    if (!bubble) return std::nullopt;
    const Engine::UiReadBack screen = Engine::UiReadBack::OfScreen();
    for (const auto& item : screen.items())
        if (item.visible && item.graphic &&
            item.graphic->gameObject()->GetComponentInParent<Zorvik::BubbleNode2>() == bubble)
            return item.screenRect.center();
    return std::nullopt;
}

float Distance() {
    for (auto* m : Engine::Object::FindObjectsOfType<Zorvik::ARAudioManager>()) return m->Distance();
    return -1;
}

}  // namespace

DemoARAudio::DemoARAudio(Milestones& milestones, ZorvikTest::BackendStandIn& backend) : m_milestones(milestones) {
    // The developer tools are a feature the backend turns on for the account.
    backend.Area<ZorvikTest::StandInProfiles>().SetDefaultFeatures(R"({"features":["Debug"]})");
}

void DemoARAudio::AddMilestones(Milestones& milestones) {
    for (const char* name : {kOpened, kTuned, kFell}) milestones.Add(name);
}

void DemoARAudio::Build() {
    // The boot's features reader, which reads the account's features document.
    if (Engine::Object::FindObjectsOfType<Zorvik::Features>(true).empty()) {
        auto* obj = Engine::GameObject::Create("Features");
        Engine::Object::DontDestroyOnLoad(obj);
        obj->AddComponent<Zorvik::Features>();
    }
}

bool DemoARAudio::SelectLabelled(const std::string& label, const char* where) {
    // As he looks at it (his head turned to it while it draws off his view).
    if (UserInput::SelectOnScreen(label, Zorvik::SupportedControls::Gaze)) return true;
    if (!UserInput::Labelled(label) && m_frames == kSayWhere_frames)
        std::printf("  Ben's %s shows no \"%s\" to select: %s\n", where, label.c_str(), UserInput::ShownLabels().c_str());
    return false;
}

void DemoARAudio::Step(DemoUser& ada, DemoUser& ben) {
    const double now = ben.runtime().clock_s();
    const std::size_t heard = ben.output().frames();
    if (m_stage != Stage::Waiting && m_stage != Stage::Done && ++m_frames > kStepLimit_frames) {
        std::printf("[%7.2f s] Ben's AR audio tuning gave up at step %d\n", now, int(m_stage));
        m_stage = Stage::Done;
        return;
    }
    auto next = [&](Stage s) {
        m_stage = s;
        m_frames = 0;
    };
    switch (m_stage) {
    case Stage::Waiting:
        if (!m_milestones.Reached(kFinishedAR)) return;
        next(Stage::Options);
        return;
    case Stage::Options: {
        auto scope = ben.runtime().Enter();
        if (!Zorvik::Features::IsEnabled(Zorvik::Feature::Debug)) return;
        // His menu by its ball, then OPTIONS by its label.
        if (!m_ball.Open()) return;
        if (SelectLabelled(UserInput::Text(Zorvik::LocalizedStrings::Menu_OptionsBubble), "main menu")) next(Stage::Entry);
        return;
    }
    case Stage::Entry: {
        auto scope = ben.runtime().Enter();
        if (!Zorvik::ARDebugMenu::IsActive()) {
            SelectLabelled(kEntry, "options");
            return;
        }
        Engine::InputTracking::SetHeadPose(Engine::Vector3::zero, Engine::Quaternion::identity);
        m_milestones.Reach(kOpened, now, std::string("ARDebugMenu.IsActive from the options entry \"") + kEntry + "\"");
        next(Stage::Tuning);
        return;
    }
    case Stage::Tuning: {
        auto scope = ben.runtime().Enter();
        // On his phone's view a finger held on a slider's arrow moves its
        // value: he holds the lower arrow of each distance, watching the
        // row's figure, and lifts his finger once it reads the value.
        Zorvik::ARDebugMenu* menu = Zorvik::ARDebugMenu::Current();
        Zorvik::VRSlider* slider =
            !menu ? nullptr : m_slider == 0 ? menu->m_minDistance.get() : menu->m_maxDistance.get();
        if (!slider) return;
        const Target& target = kTargets[m_slider];
        const std::optional<float> shown = ShownValue(target.row);
        Engine::InputDevice& device = Engine::InputDevice::Instance();
        if (m_fingerDown) {
            // The lift takes a frame to reach the arrow: he lifts as the
            // figure comes within the last round's change of the value.
            const float change = m_lastShown && shown ? *m_lastShown - *shown : 0;
            m_lastShown = shown;
            if (!shown || change <= 0 || *shown - target.value > change + kCloseEnough) return;
            device.TouchUp(0);
            m_fingerDown = false;
            m_lastShown.reset();
            return;
        }
        // The lifted finger releases the arrow a frame later.
        if (slider->looking) return;
        if (!shown) {
            if (m_frames == kSayWhere_frames)
                std::printf("  Ben's AR audio menu shows no \"%s\" row: %s\n", target.row, UserInput::ShownTexts().c_str());
            return;
        }
        if (*shown <= target.value + kCloseEnough) {
            std::snprintf(Buffer, sizeof Buffer, "%s%s %.7g", m_reached.empty() ? "" : ", ", target.row, *shown);
            m_reached += Buffer;
            if (++m_slider == std::size(kTargets)) next(Stage::Closing);
            return;
        }
        const std::optional<Engine::Vector2> at = ScreenPoint(slider->downButton.get());
        if (!at) {
            if (m_frames == kSayWhere_frames)
                std::printf("  Ben's \"%s\" arrow draws off his screen\n", target.row);
            return;
        }
        // The arrows come out of the slider's middle as the screen opens: he
        // puts his finger on one once it stands still.
        m_stillRounds = m_arrowAt && (*m_arrowAt - *at).magnitude() < 0.5f ? m_stillRounds + 1 : 0;
        m_arrowAt = at;
        if (m_stillRounds < kStill_rounds) return;
        device.TouchDown(0, *at);
        m_fingerDown = true;
        m_arrowAt.reset();
        m_stillRounds = 0;
        return;
    }
    case Stage::Closing: {
        auto scope = ben.runtime().Enter();
        if (Zorvik::ARDebugMenu::IsActive() || Zorvik::SystemBubbleMenu::IsActive()) {
            // The menu's Close bubble, by its label.
            SelectLabelled(UserInput::Text(Zorvik::LocalizedStrings::Menu_Close), "menu");
            return;
        }
        Engine::InputTracking::SetHeadPose(Engine::Vector3::zero, Engine::Quaternion::identity);
        // The new distances apply once the distance changes: until the step
        // his ear hears Ada as before.
        m_since_s = now;
        next(Stage::Before);
        return;
    }
    case Stage::Before: {
        if (m_beforeFrom == 0 && now - m_since_s >= kSettle_s) m_beforeFrom = heard;
        if (m_beforeFrom == 0 || now - m_since_s < kSettle_s + kMeasure_s) return;
        m_beforeTo = heard;
        auto scope = ben.runtime().Enter();
        // His phone's camera, as the AR runtime tracks it, steps back.
        m_distanceBefore = Distance();
        Engine::ARScript::Current().devicePose.position.z -= kStep_m;
        const auto& k = Zorvik::ARAudioManager::tuning();
        std::snprintf(Buffer, sizeof Buffer,
                      "the lower arrows held till the rows read %s: minDistance %.7g, maxDistance %.7g, the menu "
                      "closed, the camera %.0f cm back",
                      m_reached.c_str(), k.minDistance, k.maxDistance, kStep_m * 100.0);
        m_milestones.Reach(kTuned, now, Buffer);
        m_since_s = now;
        next(Stage::After);
        return;
    }
    case Stage::After: {
        if (m_afterFrom == 0 && now - m_since_s >= kSettle_s) {
            m_afterFrom = heard;
            // The voice chain's figure at the end holds from here: Ben's
            // level of Ada is measured over the same stretch.
            ben.LevelFrom(now);
        }
        if (m_afterFrom == 0 || now - m_since_s < kSettle_s + kMeasure_s) return;
        const double before = HeardToneLevel(ada, ben, m_beforeFrom, m_beforeTo);
        const double after = HeardToneLevel(ada, ben, m_afterFrom, heard);
        const double fell = before - after;
        float distance = -1, multiplier = -1;
        {
            auto scope = ben.runtime().Enter();
            distance = Distance();
            if (Zorvik::ZorvikMixer::exists()) multiplier = Zorvik::ZorvikMixer::instance()->arVOIPVolumeMultiplier();
        }
        std::snprintf(Buffer, sizeof Buffer,
                      "%.1f dBFS before, %.1f dBFS after, %.1f dB lower, %.2f of the level (distance %.2f -> %.2f, "
                      "voice multiplier %.2f; Ben's output, %.0f Hz)",
                      before, after, fell, std::pow(10.0, -fell / 20.0), m_distanceBefore, distance, multiplier,
                      ada.spoken().toneHz);
        // 0.6 of the level is 4.44 dB.
        if (std::fabs(fell - 4.44) <= 1.0)
            m_milestones.Reach(kFell, now, Buffer);
        else
            std::printf("[%7.2f s] Ada's voice at Ben's ear: %s\n", now, Buffer);
        next(Stage::Done);
        return;
    }
    case Stage::Done: return;
    }
}

}  // namespace ZorvikDemo
