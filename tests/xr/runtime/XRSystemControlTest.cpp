/*
 * Drives XRSystemControl against a harness runtime whose settings, manager, loaders and subsystems
 * come from a small JSON description. Loaders and Viewer assemble that JSON, Xr builds a runtime
 * from it, and Xr::Start runs the start coroutine to its end on a host behaviour. Results are then
 * read through the static queries of XRSystemControl, the engine's subsystem lists and the log.
 * Log texts are matched literally, so rewording a message breaks tests here. Display and tracking
 * are switched separately, which is why IsStereo and TrackingEnabled are checked apart from
 * Started.
 */
#include <gtest/gtest.h>

#include <string>

#include "net/objects/NetObjects.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/xr/XRDisplay.h"
#include "platform/xr/XRGeneralSettings.h"
#include "platform/xr/XRLoader.h"
#include "platform/xr/XRSubsystem.h"
#include "platform/xr/XRViewer.h"
#include "support/RuntimeHarness.h"
#include "xr/XRSystemControl.h"
#include "support/RealityScript.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/head/Head.h"
#include "xr/input/DragToLook.h"

namespace {

using Zorvik::XRSystemControl;

// The object is left without its closing brace so that Viewer can append further members and then
// close it; used alone it is not valid JSON.
constexpr const char* kViewer =
    R"({"name": "Viewer", "display": "Viewer Display", "input": "Viewer Input", "devices": ["Head"],
        "originModes": ["Device", "Floor"], "origin": "Floor")";

struct Host : Engine::Behaviour {};

// A runtime whose device description has this "xr" member.
struct Xr {
    ZorvikTest::RuntimeHarness h;
    Engine::Behaviour* host = nullptr;
    explicit Xr(const std::string& xr) : h(Options(xr)) {
        h.Build([&] { host = Engine::GameObject::Create("Host")->AddComponent<Host>(); });
    }
    // Static because it runs in the constructor's initialiser list, before h exists. The argument
    // must be one complete JSON value, as it is pasted verbatim behind the "xr" key.
    static ZorvikTest::HarnessOptions Options(const std::string& xr) {
        ZorvikTest::HarnessOptions o;
        o.deviceDescription = R"({"device": {"uniqueIdentifier": "xr"}, "xr": )" + xr + "}";
        return o;
    }
    // Runs Start to its end.
    void Start(bool tracking, bool display, int frames = 600) {
        bool done = false;
        // The lambda captures nothing and takes its inputs as parameters, which live in the
        // coroutine frame. Captures would die with the temporary closure at the end of this
        // statement, while the coroutine still has frames to run.
        host->StartCoroutine([](bool t, bool d, bool& end) -> Engine::Coroutine {
            co_await XRSystemControl::Start(t, d);
            end = true;
        }(tracking, display, done));
        // Running out of frames fails the test but returns only from this helper, so the caller's
        // later checks still run.
        ASSERT_TRUE(h.RunUntil([&] { return done; }, frames));
    }
    // Counts the running subsystems instead of stopping at the first, so a restart that left two
    // running would show up as 2.
    int Running(bool display) {
        int n = 0;
        if (display) {
            for (auto* d : Engine::XRSubsystems::Displays()) n += d->running();
        } else {
            for (auto* i : Engine::XRSubsystems::Inputs()) n += i->running();
        }
        return n;
    }
};

std::string Loaders(const std::string& list) { return R"({"loaders": [)" + list + "]}"; }
// The extra text must begin with a comma, as in the "initFails" case, because it directly follows
// the last member of kViewer.
std::string Viewer(const std::string& extra = "") { return std::string(kViewer) + extra + "}"; }

TEST(XRSystemControlTest, StartsTheFirstLoaderSeatedWithDisplayAndTracking) {
    // The dead loader stands first in the list, so the start has to pass over it and take Viewer.
    Xr x(Loaders(R"({"name": "Gone", "dead": true}, )" + Viewer()));
    EXPECT_FALSE(XRSystemControl::Started());
    x.Start(true, true);
    EXPECT_TRUE(XRSystemControl::Started());
    EXPECT_TRUE(XRSystemControl::IsStereo());
    EXPECT_TRUE(Engine::XRDisplay::running());
    EXPECT_TRUE(XRSystemControl::TrackingEnabled());
    EXPECT_TRUE(XRSystemControl::HasHeadMountedTrackingDevice());
    // The described origin is Floor, so the last message reports the mode as it was found; the
    // check for Device below shows that the seated setup then changed it.
    x.h.ExpectLoggedInOrder({"Initialising XR loader", "XR initialized.", "Starting XR...", "XR started.",
                             "XRSystemControls - SetSeated Supporting tracking instance modes: Device, Floor",
                             "XRSystemControls - SetSeated current tracking mode is Floor"});
    ASSERT_EQ(XRSystemControl::InputSubsystems().size(), 1u);
    EXPECT_EQ(XRSystemControl::InputSubsystems()[0]->GetTrackingOriginMode(), Engine::TrackingOriginModeFlags::Device);
    x.h.ExpectNoErrors();

    // Already started with the display on: nothing happens.
    x.Start(true, true);
    x.h.ExpectNotLogged("XR already started - switching to Stereo mode");
}

TEST(XRSystemControlTest, TheMagicWindowStartStopsTheDisplayAtOnceAndTrackingAFrameLater) {
    Xr x(Loaders(Viewer()));
    // Started says that a loader is up, not that anything is shown: with both flags false it is
    // true while display and tracking are off.
    x.Start(false, false);
    EXPECT_TRUE(XRSystemControl::Started());
    EXPECT_FALSE(XRSystemControl::IsStereo());
    EXPECT_FALSE(XRSystemControl::TrackingEnabled());
    x.h.ExpectLoggedInOrder({"Starting XR...", "Stopping XR display subsystem: Viewer Display",
                             "Stopping XR Input Subsystem Viewer Input"});

    // Both come back from their descriptors, once each.
    XRSystemControl::ToggleDisplaySubsystem();
    EXPECT_TRUE(XRSystemControl::IsStereo());
    EXPECT_EQ(x.Running(true), 1);
    x.h.ExpectLogged("Starting XR display subsystem: Viewer Display");
    XRSystemControl::ToggleTrackingSubsystem();
    EXPECT_TRUE(XRSystemControl::TrackingEnabled());
    XRSystemControl::ToggleTrackingSubsystem();
    EXPECT_FALSE(XRSystemControl::TrackingEnabled());
    XRSystemControl::ToggleTrackingSubsystem();
    // Tracking has gone off, on, off and on again by now. One running and one listed input
    // subsystem show that a restart leaves no extra instance behind.
    EXPECT_EQ(x.Running(false), 1);
    EXPECT_EQ(Engine::XRSubsystems::Inputs().size(), 1u);

    // Started with the display off, a start switches it on.
    XRSystemControl::ToggleDisplaySubsystem();
    ASSERT_FALSE(XRSystemControl::IsStereo());
    x.Start(true, true);
    x.h.ExpectLogged("XR already started - switching to Stereo mode");
    EXPECT_TRUE(XRSystemControl::IsStereo());
}

TEST(XRSystemControlTest, WhatCannotStartLeavesStartedFalse) {
    struct Case {
        const char* name;
        // Owns its text because Loaders and Viewer return temporary strings; the other two members
        // point at literals.
        std::string xr;
        const char* error;
    };
    // The cases follow the order of a start: settings, manager, loader list, loader
    // initialisation, subsystem start. Each breaks one step and leaves the earlier ones working,
    // so its error identifies that step.
    const Case cases[] = {
        {"no settings", R"({"settings": false})", "XRSystemControl: the XR general settings did not come up within 5 seconds"},
        {"no manager", R"({"manager": false})",
         "XRSystemControl: the XR general settings have no loader manager (XRManagerSettings)"},
        {"no loaders", Loaders(""), "Error during XR loader initialisation: no active loader identified"},
        {"failing loader", Loaders(Viewer(R"(, "initFails": true)")),
         "Error during XR loader initialisation: Viewer failed to initialise"},
        {"failing start", Loaders(Viewer(R"(, "startFails": true)")),
         "XRSystemControl: the XR loader Viewer could not start its subsystems"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Xr x(c.xr);
        // Without settings the start gives up only after its five-second wait, so these 400 frames
        // have to span more than that.
        x.Start(true, true, 400);
        x.h.ExpectLogged(c.error, Engine::LogType::Error);
        EXPECT_FALSE(XRSystemControl::Started());
        EXPECT_FALSE(XRSystemControl::IsStereo());
    }
}

TEST(XRSystemControlTest, LateSettingsAreWaitedForUpToFiveSeconds) {
    // Two seconds lies inside the five-second limit, so the start logs that it is waiting and then
    // completes normally.
    Xr x(R"({"settingsAfter_s": 2, "loaders": [)" + Viewer() + "]}");
    x.Start(true, true);
    x.h.ExpectLogged("XRSystemControl: waiting for the XR general settings");
    EXPECT_TRUE(XRSystemControl::Started());
}

TEST(XRSystemControlTest, StopDeinitialisesTheSameLoaderEachTime) {
    Xr x(Loaders(Viewer()));
    x.Start(true, true);
    Engine::XRLoader* loader = Engine::XRGeneralSettings::Instance()->Manager()->activeLoaders()[0];
    // The second Stop follows the first with no start between them, yet the count goes from 1 to
    // 2: the loader is deinitialised even when Started is already false.
    for (int i = 1; i <= 2; ++i) {
        XRSystemControl::Stop();
        EXPECT_FALSE(XRSystemControl::Started());
        EXPECT_FALSE(XRSystemControl::IsStereo());
        EXPECT_EQ(loader->deinitializeCount(), i);
    }
    // Started again from the same loader.
    x.Start(true, true);
    EXPECT_TRUE(XRSystemControl::IsStereo());
}

TEST(XRSystemControlTest, TheFirstInputSubsystemThatReportsItsDevicesDecides) {
    struct Case {
        std::string loaders;
        bool head;
    };
    // In the second case the added "devices" member repeats a key that kViewer already has, so the
    // expected false depends on the later one winning.
    const Case cases[] = {
        {Viewer(), true},
        {Viewer(R"(, "devices": [])"), false},
        {Viewer(R"(, "devicesUnreadable": true)"), false},
    };
    for (const Case& c : cases) {
        Xr x(Loaders(c.loaders));
        x.Start(true, true);
        EXPECT_EQ(XRSystemControl::HasHeadMountedTrackingDevice(), c.head) << c.loaders;
        // Tracking that reports no device (or none it can read) stays on.
        XRSystemControl::ToggleTrackingSubsystem();
        // With a head device one toggle switches tracking off, giving false; without one the
        // toggle leaves it on, giving true. Hence the negation.
        EXPECT_EQ(XRSystemControl::TrackingEnabled(), !c.head);
    }
}

TEST(XRSystemControlTest, PlatformStartedXrIsStartedFromTheBeginning) {
    Xr x(R"({"initManagerOnStart": true, "loaders": [)" + Viewer() + "]}");
    // No Start has run here; building the runtime is enough for both queries to report true.
    EXPECT_TRUE(XRSystemControl::Started());
    EXPECT_TRUE(XRSystemControl::IsStereo());
    EXPECT_FALSE(XRSystemControl::UserPresence()) << "unreadable";
}

TEST(XRSystemControlTest, RecenterTurnsTheViewerOrTheDragAndNotASpectatorsDrag) {
    Xr x(Loaders(Viewer()));
    Zorvik::DragToLook* drag = nullptr;
    x.h.Build([&] {
        auto* body = Engine::GameObject::Create("Body");
        auto* head = Engine::GameObject::Create("Head", body->transform());
        auto* look = Engine::GameObject::Create("DragLook", head->transform());
        drag = look->AddComponent<Zorvik::DragToLook>();
        head->AddComponent<Zorvik::Head>()->DragLook = drag;
    });
    // Differs from identity, so a drag left alone and a drag that was reset can be told apart.
    const Engine::Quaternion turned = Engine::Quaternion::Euler(10, 20, 0);
    auto turn = [&] { drag->transform()->SetLocalRotation(turned); };

    ZorvikTest::SetCurrentReality(Zorvik::ZorvikDynamicReality::Reality::Virtual);
    x.Start(true, true);
    turn();
    XRSystemControl::Recenter();
    EXPECT_EQ(Engine::XRViewer::recenterCount(), 1) << "stereo: the viewer";
    EXPECT_EQ(drag->transform()->localRotation(), turned);

    XRSystemControl::ToggleDisplaySubsystem();  // magic window, tracking on: still the viewer
    XRSystemControl::Recenter();
    EXPECT_EQ(Engine::XRViewer::recenterCount(), 2);

    XRSystemControl::ToggleTrackingSubsystem();  // magic window without tracking: the drag
    XRSystemControl::Recenter();
    // The count staying at 2 shows that the drag is reset instead of the viewer, not in addition
    // to it.
    EXPECT_EQ(Engine::XRViewer::recenterCount(), 2);
    EXPECT_EQ(drag->transform()->localRotation(), Engine::Quaternion::identity);
}

}  // namespace
