/*
 * Builds a menu level of developer tools and carries out its entries. AddOptionsItems puts the
 * entries into the options menu, Show fills the level when its entry is pressed, and each bubble's
 * callback runs a static action. The toggles look their target up at every press and return the
 * state they reached, which MarkOnOff shows on the bubble. Saving audio puts a CaptureSink in
 * front of the mixer's sink, and a coroutine takes it out again before writing the file.
 */
#include "devtools/StudioTools.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "ar/ARCompassHeadingTest.h"
#include "ar/drop/ARRecordingDebugMenu.h"
#include "backend/ServerStatus.h"
#include "devtools/DoSelfie.h"
#include "devtools/MockUp.h"
#include "devtools/NetLogReceiver.h"
#include "devtools/Output360Pano.h"
#include "devtools/ProfilingMenu.h"
#include "devtools/StillFrameRecorder.h"
#include "devtools/WriteWavFile.h"
#include "menus/OptionsMenu.h"
#include "menus/SystemMenu.h"
#include "platform/audio/AudioSink.h"
#include "platform/audio/SoftwareMixer.h"
#include "platform/engine/Application.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Color.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"

namespace Zorvik {

namespace {

// Null when there is none. With several, the first of the returned list is used, both for the
// label in Show and for the action.
template <typename T>
T* FirstOf() {
    auto all = Engine::Object::FindObjectsOfType<T>(true);
    return all.empty() ? nullptr : all.front();
}

// The readouts' object (the boot's copy of the template): the ancestor of the
// relay log receiver that the boot placed switched off.
Engine::GameObject* ReadoutsObject() {
    // Climbs from each receiver towards its root and stops at the first ancestor with the wanted
    // name, either plain or with the "(Clone)" suffix of a copy. Null when no ancestor matches.
    for (Engine::GameObject* root : Engine::SceneManager::GetDontDestroyOnLoadScene().GetRootGameObjects())
        for (NetLogReceiver* receiver : root->GetComponentsInChildren<NetLogReceiver>(true))
            for (Engine::Transform* t = receiver->transform(); t; t = t->parent())
                if (const std::string& name = t->gameObject()->name();
                    name == StudioTools::kReadoutsObject || name == std::string(StudioTools::kReadoutsObject) + "(Clone)")
                    return t->gameObject();
    return nullptr;
}

void MarkOnOff(BubbleNode2* b, const char* what, bool on) {
    // Lets callers pass the result of AddItem unchecked. The colour is optional too: without it
    // only the label changes, for example to "Readouts: On".
    if (!b) return;
    if (auto colour = NodeUI::GlobalColour(on ? "OnlineColorOn" : "UniversalColorOff")) b->SetIconBG(*colour);
    b->SetLabelText(StudioTools::OnOffLabel(what, on));
}

void Missing(const char* what) { Engine::Debug::LogWarning(std::string("Developer Tools: no ") + what + " placed"); }

// Passes everything on to the sink it replaced and keeps the first frames
// as 16-bit mono (the two channels averaged) until it holds wanted_frames.
class CaptureSink final : public Engine::AudioSink {
public:
    CaptureSink(std::shared_ptr<Engine::AudioSink> next, std::size_t wanted_frames)
        : m_next(std::move(next)), m_wanted_frames(wanted_frames) {
        // Reserves the full length at once, so that Write never has to grow the vector while sound
        // is being rendered.
        m_mono.reserve(wanted_frames);
    }
    void Write(std::span<const float> interleavedStereo) override {
        // The whole block goes on first and unchanged, so the output continues as before, even
        // after the capture is full.
        if (m_next) m_next->Write(interleavedStereo);
        // Takes one left and right pair per step; i + 1 keeps an unpaired last value from being
        // read past the end.
        for (std::size_t i = 0; i + 1 < interleavedStereo.size() && m_mono.size() < m_wanted_frames; i += 2) {
            // Clamping keeps the scaled value within 16 bits. A pair of 0.5 and 0.25 averages
            // 0.375, which is stored as 12288.
            const float v = std::clamp((interleavedStereo[i] + interleavedStereo[i + 1]) * 0.5f, -1.0f, 1.0f);
            m_mono.push_back(static_cast<std::int16_t>(std::lround(v * 32767.0f)));
        }
    }
    void Flush() override {
        if (m_next) m_next->Flush();
    }
    const std::shared_ptr<Engine::AudioSink>& next() const noexcept { return m_next; }
    const std::vector<std::int16_t>& mono() const noexcept { return m_mono; }
    bool full() const noexcept { return m_mono.size() >= m_wanted_frames; }

private:
    std::shared_ptr<Engine::AudioSink> m_next;
    std::size_t m_wanted_frames;
    std::vector<std::int16_t> m_mono;
};

// Holds the sink by value, so it and its samples outlive the mixer's own reference, which is
// dropped before the file is written.
Engine::Coroutine CaptureAudio(std::shared_ptr<CaptureSink> sink) {
    // Until the sink holds its seconds of sound; a mixer that stops rendering
    // (or a sink put in its place) ends it after twice that time with what it has.
    const double until = Engine::Time::unscaledTime() + 2 * StudioTools::kAudioCapture_s;
    while (!sink->full() && Engine::SoftwareMixer::Instance().sink() == sink && Engine::Time::unscaledTime() < until)
        co_await Engine::NextFrame();
    Engine::SoftwareMixer& mixer = Engine::SoftwareMixer::Instance();
    // Restores the earlier sink only while this one is still in place; otherwise it would throw
    // out a sink that was set in the meantime.
    if (mixer.sink() == sink) mixer.SetSink(sink->next());
    std::string name;
    // The mixer has its sink back by now, so a failure here costs the file and a log line but not
    // the sound.
    try {
        const std::string folder = WriteWavFile::OutputDirPath();
        std::error_code ec;
        // Counts up to the first free name so that earlier recordings stay: with numbers 0 and 1
        // present, n ends at 2. On a file system error exists returns false, which ends the
        // search.
        int n = 0;
        while (std::filesystem::exists(folder + "/" + StudioTools::AudioFileName(n), ec)) ++n;
        name = StudioTools::AudioFileName(n);
        WriteWavFile::WriteWav(name, Engine::SoftwareMixer::kSampleRate, sink->mono());
        Engine::Debug::Log("Developer Tools: wrote " + folder + "/" + name + " (" + std::to_string(sink->mono().size()) +
                           " samples)");
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("Developer Tools: the audio was not written: ") + e.what());
    }
}

Engine::Coroutine SelfieOnceStarted(Engine::Ref<DoSelfie> selfie) {
    // Its start makes the folder.
    co_await Engine::NextFrame();
    // The reference is resolved after the wait and a null result skipped, since the object may
    // have gone during that frame.
    if (DoSelfie* s = selfie.get()) s->Capture();
}

}  // namespace

std::string StudioTools::OnOffLabel(const char* what, bool on) { return std::string(what) + ": " + (on ? "On" : "Off"); }

std::string StudioTools::AudioFileName(int n) { return "ZorvikAudio_" + std::to_string(n) + ".wav"; }

bool StudioTools::Offered() {
    return Engine::Application::isDevelopmentBuild() && ServerStatus::exists() && ServerStatus::instance()->InStudio();
}

void StudioTools::AddOptionsItems(OptionsMenu& menu) {
    // The callbacks run long after this method returns, so they hold this reference and test it
    // instead of capturing menu itself.
    Engine::Ref<OptionsMenu> self(&menu);
    // A separate condition from Offered: this one reads the inStudio field, while Offered calls
    // InStudio().
    if (Engine::Application::isDevelopmentBuild() && ServerStatus::exists() && ServerStatus::instance()->inStudio) {
        if (BubbleNode2* b = menu.AddItem("Profiling", std::string(), nullptr, nullptr, [self](BubbleNode2*) {
                if (!self) return;
                ProfilingMenu* profiling = self->gameObject()->GetComponent<ProfilingMenu>();
                // Added on the first press and reused afterwards, so the menu's object gets no
                // second one.
                if (!profiling) profiling = self->gameObject()->AddComponent<ProfilingMenu>();
                // Handed over at every press and before the menu opens, so a reused component
                // works on the current bubbles.
                profiling->m_bubbles = Engine::Ref<NodeUI>(self->Bubbles());
                profiling->mainProfilingMenu();
            })) {
            b->SetTitleText("Profiling");
            b->SetIconBG(Engine::Color::white);
        }
    }
    AddItem(menu);
}

void StudioTools::AddItem(OptionsMenu& menu) {
    if (!Offered()) return;
    Engine::Ref<OptionsMenu> self(&menu);
    if (BubbleNode2* b = menu.AddItem(kItemName, kItemName, "IconBuildNo", "BgColAccount", [self](BubbleNode2* op) {
            if (self) Show(*self, op);
        }))
        b->SetTitleText(kItemName);
}

void StudioTools::Show(OptionsMenu& menu, BubbleNode2* op) {
    // Built only where the entry is offered.
    if (!Offered()) return;
    Engine::Ref<OptionsMenu> self(&menu);
    // Set before the bubble checks below, so the back action leads to the options even when this
    // method returns early.
    OptionsMenu::SetBack([self](BubbleNode2*) {
        if (self) self->BackToOptions();
    });
    if (!menu.Bubbles()) return;
    BubbleNode2* centre = menu.BeginLevel(op);
    // The options bubble stands in when no level could be begun; with neither, no entries are
    // added.
    if (!centre) centre = menu.OptionsBubble(false);
    if (!centre) return;
    // The outer lambda may hold menu by reference because it is called only within Show. The press
    // callback outlives Show, so it captures just name and flip. It keeps name as a pointer, so
    // callers must pass string literals or other text that lasts.
    const auto toggle = [&menu](const char* name, bool on, bool (*flip)()) {
        BubbleNode2* b = menu.AddItem(name, OnOffLabel(name, on), "IconBuildNo", nullptr,
                                      [name, flip](BubbleNode2* self) { MarkOnOff(self, name, flip()); });
        MarkOnOff(b, name, on);
    };
    // The first labels come from the tools' real state, so a tool left on shows as on when the
    // level is opened again. A tool that was not found shows as off.
    Engine::GameObject* readouts = ReadoutsObject();
    auto* pano = FirstOf<Output360Pano>();
    auto* frames = FirstOf<StillFrameRecorder>();
    toggle("Readouts", readouts && readouts->activeSelf(), &ToggleReadouts);
    menu.AddItem("Selfie", "Selfie", "IconBuildNo", "BgColAvatar", [](BubbleNode2*) { TakeSelfie(); });
    toggle("Panorama", pano && pano->enabled(), &TogglePanorama);
    toggle("Record Frames", frames && frames->enabled() && frames->StartRecording, &ToggleFrameRecorder);
    menu.AddItem("Save Audio", "Save Audio", "IconAudio", "BgColAudio", [](BubbleNode2*) { SaveAudio(); });
    menu.AddItem("View Image", "View Image", "IconBuildNo", "BgColAvatar", [](BubbleNode2*) { ViewImage(); });
    menu.AddItem("Drop Recording", "Drop Recording", "IconBuildNo", "BgColAccount",
                 [](BubbleNode2*) { OpenDropRecording(); });
    menu.AddItem("Compass Test", "Compass Test", "IconBuildNo", "BgColAccount", [](BubbleNode2*) { OpenCompassTest(); });
    // Comes last, once the children to be arranged have been added.
    centre->LayoutChildren(OptionsMenu::kChildrenAngleRange);
}

bool StudioTools::ToggleReadouts() {
    Engine::GameObject* readouts = ReadoutsObject();
    if (!readouts) {
        Missing("readouts");
        return false;
    }
    // activeSelf is the object's own switch, regardless of its parents, so the value returned is
    // the one just set.
    readouts->SetActive(!readouts->activeSelf());
    return readouts->activeSelf();
}

bool StudioTools::TogglePanorama() {
    Output360Pano* pano = FirstOf<Output360Pano>();
    if (!pano) {
        Missing("panorama writer");
        return false;
    }
    const bool on = !pano->enabled();
    // One picture each time it is switched on.
    if (on) pano->takepic = true;
    // Enabled only after takepic is set, so the request is already waiting when the component
    // begins to run.
    pano->SetEnabled(on);
    return on;
}

bool StudioTools::ToggleFrameRecorder() {
    StillFrameRecorder* recorder = FirstOf<StillFrameRecorder>();
    if (!recorder) {
        Missing("frame recorder");
        return false;
    }
    // Counts as on only when enabled and recording. From a half-set state, such as enabled but not
    // recording, the first press therefore switches both on.
    const bool on = !(recorder->enabled() && recorder->StartRecording);
    recorder->StartRecording = on;
    recorder->SetEnabled(on);
    return on;
}

void StudioTools::TakeSelfie() {
    DoSelfie* selfie = FirstOf<DoSelfie>();
    if (!selfie) return Missing("selfie taker");
    // Enabling the component would not activate its object, so an inactive one is reported
    // instead.
    if (!selfie->gameObject()->activeInHierarchy()) return Missing("active selfie taker");
    selfie->SetEnabled(true);
    selfie->StartCoroutine(SelfieOnceStarted(Engine::Ref<DoSelfie>(selfie)));
}

void StudioTools::SaveAudio() {
    MockUp* host = MockUp::exists() ? MockUp::instance() : nullptr;
    // The host only runs the coroutine. It is checked before the mixer is touched, because without
    // the coroutine nothing would take the capture sink out again.
    if (!host || !host->gameObject()->activeInHierarchy()) return Missing("capture tools");
    Engine::SoftwareMixer& mixer = Engine::SoftwareMixer::Instance();
    // The type of the mixer's current sink tells whether a capture is under way, so no separate
    // flag is needed and two captures are not stacked.
    if (std::dynamic_pointer_cast<CaptureSink>(mixer.sink())) {
        Engine::Debug::LogWarning("Developer Tools: the audio is being saved already");
        return;
    }
    // Counts stereo frames, each of which becomes one mono sample.
    const auto frames = static_cast<std::size_t>(kAudioCapture_s * Engine::SoftwareMixer::kSampleRate);
    // Keeps the current sink as its next one, both to pass sound on and for CaptureAudio to put
    // back.
    auto sink = std::make_shared<CaptureSink>(mixer.sink(), frames);
    mixer.SetSink(sink);
    host->StartCoroutine(CaptureAudio(sink));
}

void StudioTools::ViewImage() {
    if (!MockUp::exists()) return Missing("picture viewer");
    MockUp::instance()->ViewImage();
}

void StudioTools::OpenDropRecording() {
    if (ARRecordingDebugMenu::Instance()) return;
    auto t = Engine::Resources::Load<Engine::Template>(kDropMenuTemplate);
    if (!t) return Missing("drop recording menu");
    Engine::Instantiate(t);
    // Reached only once the menu has been created, so the system menu stays open when the template
    // is not found.
    SystemMenu::Close();
}

void StudioTools::OpenCompassTest() {
    // An existing test object means the scene is loaded already; a second additive load would
    // duplicate it.
    if (Engine::Object::FindObjectOfType<ARCompassHeadingTest>()) return;
    Engine::SceneManager::LoadScene(kCompassScene, Engine::LoadSceneMode::Additive);
}

}  // namespace Zorvik
