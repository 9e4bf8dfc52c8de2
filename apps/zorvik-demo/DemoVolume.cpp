#include "DemoVolume.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>
#include <vector>

#include "DemoInput.h"
#include "DemoMainMenu.h"
#include "DemoUser.h"
#include "Milestones.h"
#include "audio/ZorvikMixer.h"
#include "foundation/LocalString.h"
#include "foundation/SupportedControls.h"
#include "menus/VolumeControls.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/xr/InputTracking.h"
#include "session/AudioMeasure.h"
#include "storage/DBPrefs.h"
#include "ui/panes/VRSlider.h"
#include "xr/head/Head.h"

namespace ZorvikDemo {

namespace {

char Buffer[200];

// Rounds a step may wait before a line says what shows instead.
constexpr int kSayWhere_rounds = 600;

// Turns the head (in the body's own space) towards a point, or ahead.
void LookAt(const Engine::Vector3* point) {
    Zorvik::Head* head = Zorvik::Head::exists() ? Zorvik::Head::instance() : nullptr;
    Engine::Transform* eye = head ? head->ActiveCameraTransform() : nullptr;
    Engine::Transform* body = head ? head->Body() : nullptr;
    if (!point || !eye || !body) {
        Engine::InputTracking::SetHeadPose(Engine::Vector3::zero, Engine::Quaternion::identity);
        return;
    }
    const Engine::Vector3 to = body->InverseTransformDirection(*point - eye->position());
    Engine::InputTracking::SetHeadPose(Engine::Vector3::zero, Engine::Quaternion::LookRotation(to));
}

float StoredComms() { return Zorvik::DBPrefs::GetFloat(Zorvik::ZorvikMixer::commsVolumeKey, -1); }

}  // namespace

void DemoVolume::AddMilestones(Milestones& milestones) {
    for (const char* name : {kOpened, kSet, kFell}) milestones.Add(name);
}

void DemoVolume::Step(DemoUser& ada, DemoUser& ben) {
    const double now = ben.runtime().clock_s();
    const std::size_t heard = ben.output().frames();
    switch (m_stage) {
    case Stage::Waiting:
        // Ben hears Ada steadily, his head back ahead from the menu ball.
        if (!m_milestones.Reached("Ben opened the menu") ||
            !m_milestones.Reached("Ben hears Ada above the voice threshold") ||
            !m_milestones.Reached(DemoMainMenu::kOpenedConnections))
            return;
        if (m_since_s < 0) m_since_s = now;
        if (now - m_since_s < kSettle_s) return;
        m_beforeFrom = heard;
        m_since_s = now;
        m_stage = Stage::Before;
        return;
    case Stage::Before:
        if (now - m_since_s < kMeasure_s) return;
        m_beforeTo = heard;
        m_stage = Stage::Options;
        return;
    case Stage::Options: {
        auto scope = ben.runtime().Enter();
        // His connections screen step closed the menu: he looks at his menu
        // ball again, then selects OPTIONS by its label.
        ++m_rounds;
        if (!m_ball.Open()) return;
        const std::string options = UserInput::Text(Zorvik::LocalizedStrings::Menu_OptionsBubble);
        if (UserInput::SelectOnScreen(options, Zorvik::SupportedControls::Gaze)) {
            m_stage = Stage::Audio;
            m_rounds = 0;
        } else if (!UserInput::Labelled(options) && m_rounds == kSayWhere_rounds) {
            std::printf("  Ben's main menu shows no \"%s\" to select: %s\n", options.c_str(), UserInput::ShownLabels().c_str());
        }
        return;
    }
    case Stage::Audio: {
        auto scope = ben.runtime().Enter();
        if (!Zorvik::VolumeControls::IsActive()) {
            // The options level comes up round the selected OPTIONS bubble.
            ++m_rounds;
            const std::string audio = UserInput::Text(Zorvik::LocalizedStrings::Menu_OptionsAudio);
            if (!UserInput::SelectOnScreen(audio, Zorvik::SupportedControls::Gaze) && !UserInput::Labelled(audio) &&
                m_rounds == kSayWhere_rounds)
                std::printf("  Ben's options show no \"%s\" to select: %s\n", audio.c_str(), UserInput::ShownLabels().c_str());
            return;
        }
        // The head back ahead of the screen before he looks for the arrow.
        Engine::InputTracking::SetHeadPose(Engine::Vector3::zero, Engine::Quaternion::identity);
        Zorvik::VolumeControls* screen = Zorvik::VolumeControls::Current();
        Zorvik::VRSlider* voice = screen ? screen->m_volumeSlider.get() : nullptr;
        if (!voice) return;
        m_storedWhileMoving = StoredComms();
        std::snprintf(Buffer, sizeof Buffer, "VolumeControls.IsActive, voice slider at %.0f", voice->value);
        m_milestones.Reach(kOpened, now, Buffer);
        m_stage = Stage::Sliding;
        return;
    }
    case Stage::Sliding: {
        auto scope = ben.runtime().Enter();
        Zorvik::VolumeControls* screen = Zorvik::VolumeControls::Current();
        Zorvik::VRSlider* voice = screen ? screen->m_volumeSlider.get() : nullptr;
        if (!voice) return;
        // Gazing at the lower arrow moves the slider a third a frame; the gaze
        // reaches the slider a frame after the head turns, so the look ends a
        // step early.
        if (voice->value > kTarget + 0.4f) {
            if (Zorvik::BubbleNode2* down = voice->downButton.get()) {
                const Engine::Vector3 at = down->transform()->position();
                LookAt(&at);
            }
            // While the head turns onto the arrow the gaze may leave it for a
            // frame or two, and each leaving is a release that stores the
            // level: the steady look counts from its tenth frame.
            m_lookStreak = voice->looking ? m_lookStreak + 1 : 0;
            if (m_lookStreak == kSteadyLook) m_storedWhileMoving = StoredComms();
            if (m_lookStreak > kSteadyLook && StoredComms() != m_storedWhileMoving) m_storedEarly = true;
            return;
        }
        LookAt(nullptr);
        if (voice->looking) return;
        std::snprintf(Buffer, sizeof Buffer,
                      "slider at %.1f, \"Audio.CommsVolume\" %.0f while moving, %.1f once released%s", voice->value,
                      m_storedWhileMoving, StoredComms(), m_storedEarly ? " (written while moving)" : "");
        m_milestones.Reach(kSet, now, Buffer);
        m_since_s = now;
        m_stage = Stage::After;
        return;
    }
    case Stage::After: {
        if (m_afterFrom == 0 && now - m_since_s >= kSettle_s) m_afterFrom = heard;
        if (m_afterFrom == 0 || now - m_since_s < kSettle_s + kMeasure_s) return;
        const double before = HeardToneLevel(ada, ben, m_beforeFrom, m_beforeTo);
        const double after = HeardToneLevel(ada, ben, m_afterFrom, heard);
        const double fell = before - after;
        std::snprintf(Buffer, sizeof Buffer, "%.1f dBFS before, %.1f dBFS after, %.1f dB lower (Ben's output, %.0f Hz)",
                      before, after, fell, ada.spoken().toneHz);
        if (std::fabs(fell - 6.02) <= 1.0) m_milestones.Reach(kFell, now, Buffer);
        else std::printf("[%7.2f s] Ada's level at Ben's ear: %s\n", now, Buffer);
        m_stage = Stage::Done;
        return;
    }
    case Stage::Done:
        return;
    }
}

}  // namespace ZorvikDemo
