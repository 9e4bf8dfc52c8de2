#include "DemoARAudio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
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
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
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

// Moves a slider as its arrows do: the value, then its setter.
void Slide(Zorvik::VRSlider* slider, float value) {
    slider->SetValue(value);
    if (slider->valueSetter) slider->valueSetter(slider, slider->value, true);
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
    if (UserInput::Select(label, Zorvik::SupportedControls::Gaze)) return true;
    if (!UserInput::LookFor(label) && m_frames == kSayWhere_frames)
        std::printf("  Ben's %s shows no \"%s\" to select: %s\n", where, label.c_str(), UserInput::ShownLabels().c_str());
    return false;
}

void DemoARAudio::Step(DemoUser& ada, DemoUser& ben) {
    const double now = ben.runtime().clock_s();
    const std::size_t heard = ben.output().size() / 2;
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
        Zorvik::ARDebugMenu* menu = Zorvik::ARDebugMenu::Current();
        Zorvik::VRSlider* minSlider = menu ? menu->m_minDistance.get() : nullptr;
        Zorvik::VRSlider* maxSlider = menu ? menu->m_maxDistance.get() : nullptr;
        if (!minSlider || !maxSlider) return;
        Slide(minSlider, 1);
        Slide(maxSlider, 2);
        next(Stage::Closing);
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
                      "minDistance %.7g, maxDistance %.7g, the menu closed, the camera %.0f cm back", k.minDistance,
                      k.maxDistance, kStep_m * 100.0);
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
