/*
 * Builds the profiling menus as graphs of bubbles and starts benchmark runs and optimisation
 * switches from their callbacks. A menu clears the graph, adds its actions and lays them out
 * around a centre bubble; an entry whose label shows a state rebuilds its menu to refresh it.
 * Choices gather in members of the menu or in flags held by the runtime, and reach ProfilerLite
 * when a run starts. Simple, event, library and multi runs go through RunHoldingInput, which
 * closes the menu, holds input back until the harness is idle and then returns it.
 */
#include "devtools/ProfilingMenu.h"

#include <algorithm>
#include <chrono>
#include <sstream>

#include "audio/KX_Audio_Container.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/assembly/stitching/AvatarStitcher.h"
#include "avatar/live/ZorvikAvatar.h"
#include "devtools/ProfilerLite.h"
#include "devtools/ProfilerLive.h"
#include "devtools/RuntimePerformanceMonitor.h"
#include "experiences/ExperienceLibrary.h"
#include "experiences/MultiSceneLite.h"
#include "foundation/ComponentExt.h"
#include "foundation/TextureLoader.h"
#include "menus/SystemMenu.h"
#include "platform/animation/ParticleSystem.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/engine/SystemInfo.h"
#include "platform/engine/MainThreadSleep.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Image.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/xr/XRDisplay.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/BubbleGaze.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/input/GazeInputModule.h"
#include "ui/input/InteractionController.h"
#include "xr/head/Head.h"
#include "ui/panes/BackAndClose.h"
#include "ui/panes/Notifications.h"
#include "ui/panes/UIStack.h"
#include "voice/NetVoiceTransmit.h"

namespace Zorvik {

namespace {

// The switches behind the static s_ accessors. They live in the runtime and not in a menu object,
// so a menu that is created later finds the values an earlier one left.
struct ProfilingMenuFlags {
    bool environmentSceneNuked = false;
    bool forceAllAvatars = false;
    bool shadersReplaced = false;
    ProfilingMenu::SkyboxMode skyboxMode = ProfilingMenu::SkyboxMode::SixSidedCheap;
    ProfilingMenu::AvatarRenderingMode avatarMode = ProfilingMenu::AvatarRenderingMode::Normal;
    bool is56Cameras = false;
    bool is56Skybox = false;
};

// Returns a reference into the runtime's own copy, so a write through any of the accessors is seen
// by the next reader.
ProfilingMenuFlags& Flags() { return Engine::Runtime::Get().Service<ProfilingMenuFlags>(); }

constexpr float kChildrenAngleRange = 200.0f;
constexpr const char* kNoLocalAvatar = "ProfilingMenu - no local avatar";

// Green for on, white for off, on the bubble's icon background.
void Mark(BubbleNode2* bubble, bool on) {
    if (bubble) bubble->SetIconBG(on ? Engine::Color::green : Engine::Color::white);
}

const char* Nuke(bool nuked) { return nuked ? "UnNuke" : "Nuke"; }
const char* OnOff(bool on) { return on ? "On" : "Off"; }

// The engine's default decimal form of a float (1.1, 0.9, 1).
std::string DefaultDecimal(float value) {
    // A stream prints six significant digits by default, which hides float rounding: 1.0f + 0.1f
    // comes out as 1.1 in the render scale labels.
    std::ostringstream out;
    out << value;
    return out.str();
}

// The current experience's sub-scene tagged exactly "!HD", by its scene name; empty when none.
std::string EnvironmentSceneName() {
    MultiSceneLite* loader = MultiSceneLite::instance();
    if (!loader) return {};
    // Tags and names are parallel lists matched by index, and the first match wins. A tag with no
    // name at its index is passed over: tags {"a", "!HD"} with the single name "x" give an empty
    // result.
    for (std::size_t i = 0; i < loader->subScenesTags.size(); ++i)
        if (loader->subScenesTags[i] == "!HD" && i < loader->subSceneNames.size()) return loader->subSceneNames[i];
    return {};
}

// The device's texture-copy capabilities by the engine's names.
std::string CopyTextureSupportNames() {
    using S = Engine::SystemInfo;
    const int flags = S::copyTextureSupport();
    // Tested apart, since the loop below would give an empty string when no bit is set.
    if (flags == S::None) return "None";
    std::string out;
    for (const auto& [flag, name] : {std::pair<int, const char*>{S::Basic, "Basic"}, {S::Copy3D, "Copy3D"},
                                     {S::DifferentTypes, "DifferentTypes"}, {S::TextureToRT, "TextureToRT"},
                                     {S::RTToTexture, "RTToTexture"}})
        if (flags & flag) out += (out.empty() ? "" : ", ") + std::string(name);
    return out;
}

}  // namespace

const char* ProfilingMenu::SkyboxModeName(SkyboxMode mode) {
    switch (mode) {
        case SkyboxMode::SixSidedCheap: return "SixSidedCheap";
        case SkyboxMode::CubemapSmall: return "CubemapSmall";
        case SkyboxMode::CubemapFull: return "CubemapFull";
    }
    // Reached only by a value outside the enum; it then gets the name of the default mode.
    return "SixSidedCheap";
}

const char* ProfilingMenu::AvatarRenderingModeName(AvatarRenderingMode mode) {
    switch (mode) {
        case AvatarRenderingMode::Normal: return "Normal";
        case AvatarRenderingMode::SMR_Off: return "SMR_Off";
        case AvatarRenderingMode::SMR_to_MRs: return "SMR_to_MRs";
        case AvatarRenderingMode::SMR_to_minimal_MRs: return "SMR_to_minimal_MRs";
        case AvatarRenderingMode::Minimal_SMRs: return "Minimal_SMRs";
    }
    return "Normal";
}

// These accessors hand out references, so the menu entries both read and change the flags through
// them.
bool& ProfilingMenu::s_environment_scene_nuked() { return Flags().environmentSceneNuked; }
bool& ProfilingMenu::s_force_all_avatars() { return Flags().forceAllAvatars; }
bool& ProfilingMenu::s_shaders_replaced() { return Flags().shadersReplaced; }
ProfilingMenu::SkyboxMode& ProfilingMenu::s_skybox_mode() { return Flags().skyboxMode; }
ProfilingMenu::AvatarRenderingMode& ProfilingMenu::s_avatar_mode() { return Flags().avatarMode; }
bool& ProfilingMenu::s_is_5_6_cameras() { return Flags().is56Cameras; }
bool& ProfilingMenu::s_is_5_6_skybox() { return Flags().is56Skybox; }

void ProfilingMenu::set_5_6_Cameras(bool on) { s_is_5_6_cameras() = on; }

// --- Menu frame ---

NodeUI* ProfilingMenu::Bubbles() {
    // The node UI is looked up when first needed and again whenever the held reference has become
    // empty. The result can still be null while there is no system menu, which is why the menu
    // builders test it.
    if (!m_bubbles && SystemMenu::exists() && SystemMenu::instance()->nodeUI)
        m_bubbles = Engine::Ref<NodeUI>(SystemMenu::instance()->nodeUI.get());
    return m_bubbles.get();
}

BubbleNode2* ProfilingMenu::BeginMenu(BubbleNode2* keep, const std::string& centreName,
                                      const std::string& centreTitle) {
    // The callbacks hold this reference and test it before use, because a bubble or a back step
    // can be used after the menu object has gone.
    Engine::Ref<ProfilingMenu> self(this);
    if (BackAndClose::exists())
        BackAndClose::instance()->Push([self](BubbleNode2*) {
            if (self) self->mainProfilingMenu();
        });
    NodeUI* ui = Bubbles();
    if (!ui) return nullptr;
    // With a bubble to keep, that bubble stays as the centre of the new menu under its old title,
    // and centreName and centreTitle are not used. With null everything goes and a new centre is
    // made.
    ui->DestroyAllBut(keep);
    if (keep) return keep;
    BubbleNode2* centre = ui->CreateBubble(centreName);
    if (centre) centre->SetTitleText(centreTitle);
    return centre;
}

void ProfilingMenu::AddBack() {
    // Uses the node UI without a test, so it may be called only after BeginMenu has returned a
    // centre.
    Engine::Ref<ProfilingMenu> self(this);
    Bubbles()->CreateAction("Back", [self](BubbleNode2*) {
        if (self) self->mainProfilingMenu();
    });
}

// --- Run host ---

namespace {
// Holds the host by reference only: the slot does not keep it alive, and RunHost gives null once
// it has gone.
struct RunHostSlot {
    Engine::Ref<Engine::Behaviour> host;
};
}  // namespace

void ProfilingMenu::SetRunHost(Engine::Behaviour* host) {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime) return;
    if (!host) {
        // Removing looks the slot up only: the host may go while its runtime is torn down.
        if (auto* slot = runtime->FindService<RunHostSlot>()) slot->host.reset();
        return;
    }
    runtime->Service<RunHostSlot>().host = Engine::Ref<Engine::Behaviour>(host);
}

// Looks the slot up without creating it, so asking for a host before one was set, or with no
// runtime, gives null.
Engine::Behaviour* ProfilingMenu::RunHost() {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    auto* slot = runtime ? runtime->FindService<RunHostSlot>() : nullptr;
    return slot ? slot->host.get() : nullptr;
}

// A run closes the menu as its first step. Started on the host, the task belongs to the host and
// not to this component; without a host this component runs it.
void ProfilingMenu::StartOnHost(Engine::Coroutine task) {
    if (Engine::Behaviour* host = RunHost())
        host->StartCoroutine(std::move(task));
    else
        StartCoroutine(std::move(task));
}

// --- Life ---

ProfilingMenu::BenchmarkEvent::BenchmarkEvent(std::string name, std::function<void()> eventAction,
                                              std::function<void()> prepAction, std::function<void()> closeAction)
    : m_name(std::move(name)),
      m_prep_action(std::move(prepAction)),
      m_event_action(std::move(eventAction)),
      m_close_action(std::move(closeAction)) {}

void ProfilingMenu::Start() {
    // Cleared first, so a repeated call does not list the events twice.
    m_event_benchmarks.clear();
    // The arguments after the name are the event, the preparation and the closing step. Here the
    // closing step shuts the menu that the event opened.
    m_event_benchmarks.emplace_back("Open menu", [] { SystemMenu::Open(); }, nullptr, [] { SystemMenu::Close(); });
    m_event_benchmarks.emplace_back(
        "Rejig Local Avatar",
        [] {
            // Without a local avatar there is nothing to rejig; the capture around the event goes on.
            ZorvikAvatar* avatar = ZorvikAvatar::LocalInstance();
            ChangeClothes* clothes = avatar ? avatar->gameObject()->GetComponentInChildren<ChangeClothes>() : nullptr;
            if (!clothes) {
                Engine::Debug::Log(kNoLocalAvatar);
                return;
            }
            clothes->DoRejig(ChangeClothes::kRejigAll);
        },
        nullptr, nullptr);
}

// --- Main menu ---

BubbleNode2* ProfilingMenu::ReplaceGraph(BubbleNode2* keep, const std::string& centreName,
                                         const std::string& centreTitle) {
    // Does the same clearing and centring as BeginMenu but adds no back step. Callers must stop on
    // null, which means there is no node UI or the centre could not be made.
    NodeUI* ui = Bubbles();
    if (!ui) return nullptr;
    ui->DestroyAllBut(keep);
    if (keep) return keep;
    BubbleNode2* centre = ui->CreateBubble(centreName);
    if (centre) centre->SetTitleText(centreTitle);
    return centre;
}

void ProfilingMenu::mainProfilingMenu(BubbleNode2*) {
    // Made here so that the harness entries below have a ProfilerLite to find when they are
    // tapped.
    ProfilerLite::createIfMissing();
    BubbleNode2* centre = ReplaceGraph(nullptr, "Profiling", "Profiling");
    if (!centre) return;
    NodeUI* ui = Bubbles();
    Engine::Ref<ProfilingMenu> self(this);
    // Wraps an action on the harness as a bubble callback. The harness is looked up at the tap and
    // not captured, so an entry does nothing when there is none by then.
    auto harness = [](std::function<void(ProfilerLite&)> run) {
        return [run](BubbleNode2*) {
            if (ProfilerLite* p = ProfilerLite::Find()) run(*p);
        };
    };
    ui->CreateAction("Simple Benchmark", [self](BubbleNode2* b) {
        if (self) self->spawnProfilingMenu(b);
    });
    ui->CreateAction("Event Benchmark", [self](BubbleNode2* b) {
        if (self) self->spawnEventBenchmarksMenu(b);
    });
    ui->CreateAction("Multi Benchmark", [self](BubbleNode2* b) {
        if (!self) return;
        // A multi run is composed from nothing each time this entry is used. Moving on to the
        // experiences or rebuilding the settings menu keeps what has been gathered.
        self->m_multi_bench_settings_set.clear();
        self->m_multi_bench_experience_list.clear();
        self->spawnSelectMultiSettingsMenu(b);
    });
    ui->CreateAction("Weekly Benchmark", harness([](ProfilerLite& p) { p.runWeeklyBenchmark(true, true); }));
    ui->CreateAction("Weekly Profiler Only", harness([](ProfilerLite& p) { p.runWeeklyBenchmark(false, true); }));
    ui->CreateAction("New\nDestination\n Benchmark", harness([](ProfilerLite& p) { p.runNewDestinationBenchmark(); }));
    ui->CreateAction("360 5 Times", harness([](ProfilerLite& p) { p.run360FiveTimes(false); }));
    ui->CreateAction("360 5 Times\n+ Profiler", harness([](ProfilerLite& p) { p.run360FiveTimes(true); }));
    ui->CreateAction("Toggle FPS", [](BubbleNode2*) {
        // On a first tap the overlay is made with both readouts off, so the toggle that follows
        // turns the frame rate on.
        ProfilerLive::createIfMissing();
        if (ProfilerLive::exists()) ProfilerLive::instance()->SetShowFPS(!ProfilerLive::instance()->ShowFPS());
    });
    ui->CreateAction("Toggle Temp", [](BubbleNode2*) {
        ProfilerLive::createIfMissing();
        if (ProfilerLive::exists()) ProfilerLive::instance()->SetShowTemp(!ProfilerLive::instance()->ShowTemp());
    });
    // Never makes the display: without one nothing happens.
    ui->CreateAction("Toggle Average FPS", [](BubbleNode2* b) {
        if (!ProfilerLive::exists()) return;
        // A reference to the overlay's own field, so flipping it takes effect at the overlay's
        // next update.
        bool& average = ProfilerLive::instance()->UseAverageValues;
        average = !average;
        Mark(b, average);
    });
    ui->CreateAction("Mono Cam Deets", [](BubbleNode2*) {
        // The head is tested before its camera is asked for, so the entry is silent when either is
        // missing.
        Engine::Camera* camera = Head::exists() ? Head::instance()->MonoCamera() : nullptr;
        if (!camera) return;
        const std::string text =
            "FOV: " + DefaultDecimal(camera->fieldOfView) + " Aspect Ratio:" + DefaultDecimal(camera->aspect());
        if (Notifications::exists()) Notifications::instance()->Show(text);
        Engine::Debug::Log(text);
    });
    ui->CreateAction("Set 60 FOV", [](BubbleNode2*) {
        if (Engine::Camera* camera = Head::exists() ? Head::instance()->MonoCamera() : nullptr)
            camera->fieldOfView = 60.0f;
    });
    ui->CreateAction("Set 60 FOV\n+Reset Aspect", [](BubbleNode2*) {
        if (Engine::Camera* camera = Head::exists() ? Head::instance()->MonoCamera() : nullptr) {
            camera->fieldOfView = 60.0f;
            camera->ResetAspect();
        }
    });
    ui->CreateAction("Benchmark timer: " + std::to_string(ProfilerLite::s_cooldown_timeout()), [self](BubbleNode2*) {
        // A reference to the harness's own setting. Taps step it through 1, 2, 3, 5, 10, 20 and
        // back to 1; a value outside that list also goes to 1.
        int& step = ProfilerLite::s_cooldown_timeout();
        switch (step) {
            case 1: step = 2; break;
            case 2: step = 3; break;
            case 3: step = 5; break;
            case 5: step = 10; break;
            case 10: step = 20; break;
            default: step = 1; break;
        }
        // The label was made from the old value, so the menu is built again.
        if (self) self->mainProfilingMenu();
    });
    ui->CreateAction("Optimization\nToggles", [self](BubbleNode2* b) {
        if (self) self->spawnOptimizationsToggleMenu(b);
    });
    ui->CreateAction("Stitching\nTest", [self](BubbleNode2* b) {
        if (self) self->spawnStitchingTestMenu(b);
    });
    ui->CreateAction("Texture\nPerformance", [self](BubbleNode2* b) {
        if (self) self->spawnTexturePerfMenu(b);
    });
    // Comes after the last action has been added, so that every child gets its place in the arc.
    centre->LayoutChildren(kChildrenAngleRange);
}

// --- Benchmark options ---

namespace {
const char* HarnessFlagName(int flag) {
    // Compares with single flags, so a combination of flags falls through to "Standard".
    switch (flag) {
        case ProfilerLite::RunEngineProfiler: return "RunEngineProfiler";
        case ProfilerLite::CycleAllSeats: return "CycleAllSeats";
        case ProfilerLite::Do360: return "Do360";
        case ProfilerLite::SpawnAllAvatars: return "SpawnAllAvatars";
        case ProfilerLite::WriteToDB: return "WriteToDB";
        case ProfilerLite::OfficialBench: return "OfficialBench";
        default: return "Standard";
    }
}
}  // namespace

void ProfilingMenu::createBenchmarkOption(int flag) {
    NodeUI* ui = Bubbles();
    if (!ui) return;
    Engine::Ref<ProfilingMenu> self(this);
    // The icon colour shows whether the flag is set in m_benchmark_settings. The simple and event
    // menus share that field, so a choice made in one is already marked in the other, and a
    // library run uses it too.
    BubbleNode2* bubble = ui->CreateAction(HarnessFlagName(flag), [self, flag](BubbleNode2* b) {
        if (self) self->toggleBenchmarkOption(b, flag);
    });
    Mark(bubble, (m_benchmark_settings & flag) != 0);
}

void ProfilingMenu::toggleBenchmarkOption(BubbleNode2* bubble, int flag) {
    // Exclusive or flips this one bit and leaves the others, so a second tap restores the earlier
    // settings.
    m_benchmark_settings ^= flag;
    Mark(bubble, (m_benchmark_settings & flag) != 0);
}

namespace {
// The order in which the options appear in the simple and event menus. OfficialBench has a name
// above but is not offered as a toggle.
constexpr int kOptionOrder[] = {ProfilerLite::Do360, ProfilerLite::CycleAllSeats, ProfilerLite::RunEngineProfiler,
                                ProfilerLite::SpawnAllAvatars, ProfilerLite::WriteToDB};
}  // namespace

// --- Simple and event menus ---

void ProfilingMenu::spawnProfilingMenu(BubbleNode2* bubble) {
    // The tapped bubble is passed as the one to keep, so it becomes the centre of this menu.
    BubbleNode2* centre = ReplaceGraph(bubble, "DEBUG", "Debug");
    if (!centre) return;
    NodeUI* ui = Bubbles();
    Engine::Ref<ProfilingMenu> self(this);
    ui->CreateAction("Run Benchmark", [self](BubbleNode2*) {
        // The settings are read at the tap, so options switched after the menu was built count.
        if (self) self->StartCoroutine(self->runBench(self->m_benchmark_settings, false));
    });
    ui->CreateAction("Run Deterministic Benchmark", [self](BubbleNode2*) {
        if (self) self->StartCoroutine(self->runBench(self->m_benchmark_settings, true));
    });
    for (const int flag : kOptionOrder) createBenchmarkOption(flag);
    ui->CreateAction("Run Whole\nLibrary Benchmark", [self](BubbleNode2* b) {
        // The repetition menu takes the kind of run as an int and uses it to choose which run
        // button to show.
        if (self) self->spawnRepetitionMenu(b, static_cast<int>(ProfilerLite::BenchmarkMode::Library));
    });
    centre->LayoutChildren(kChildrenAngleRange);
}

void ProfilingMenu::spawnEventBenchmarksMenu(BubbleNode2* bubble) {
    BubbleNode2* centre = ReplaceGraph(bubble, "Event Benchmarks", "Event\nBenchmarks");
    if (!centre) return;
    NodeUI* ui = Bubbles();
    Engine::Ref<ProfilingMenu> self(this);
    BubbleNode2* deterministic = ui->CreateAction("Toggle\nDeterministic", [self](BubbleNode2* b) {
        if (!self) return;
        self->m_deterministic_event_benchmark = !self->m_deterministic_event_benchmark;
        Mark(b, self->m_deterministic_event_benchmark);
    });
    // The tap callback marks later changes; this call shows the state the menu opens with.
    Mark(deterministic, m_deterministic_event_benchmark);
    for (const int flag : kOptionOrder) createBenchmarkOption(flag);
    for (const BenchmarkEvent& event : m_event_benchmarks) {
        // The event is captured by copy, so the callback does not depend on the list, which Start
        // clears and fills again.
        ui->CreateAction(event.m_name, [self, event](BubbleNode2*) {
            if (self) self->StartOnHost(self->runEventBench(self->m_benchmark_settings, event, false));
        });
    }
    centre->LayoutChildren(kChildrenAngleRange);
}

// --- Multi run menus ---

void ProfilingMenu::toggleSetting(std::int32_t& group, std::int32_t flag, BubbleNode2* bubble) {
    // Works on the group it is given and not on m_benchmark_settings, so composing a multi run
    // leaves the simple menu's options alone.
    group ^= flag;
    Mark(bubble, (group & flag) != 0);
}

void ProfilingMenu::spawnSelectMultiSettingsMenu(BubbleNode2*) {
    // The number in the title is the count of groups added so far; the menu is rebuilt after each
    // change to keep it right.
    BubbleNode2* centre = ReplaceGraph(
        nullptr, "Settings", "Settings\n(" + std::to_string(m_multi_bench_settings_set.size()) + ")");
    if (!centre) return;
    NodeUI* ui = Bubbles();
    Engine::Ref<ProfilingMenu> self(this);
    // The group being composed lives as long as this build's bubbles.
    auto group = std::make_shared<std::int32_t>(Standard);
    // These are the menu's own flags. ToHarnessSettings passes their bits on unchanged, so they
    // must have the same values as the ProfilerLite flags of the same names.
    const std::pair<std::int32_t, const char*> flags[] = {{RunEngineProfiler, "RunEngineProfiler"},
                                                          {CycleAllSeats, "CycleAllSeats"},
                                                          {Do360, "Do360"},
                                                          {SpawnAllAvatars, "SpawnAllAvatars"},
                                                          {WriteToDB, "WriteToDB"}};
    for (const auto& [flag, name] : flags) {
        const std::int32_t f = flag;
        ui->CreateAction(name, [group, f](BubbleNode2* b) { toggleSetting(*group, f, b); });
    }
    ui->CreateAction("Add These Settings", [self, group](BubbleNode2* b) {
        if (!self) return;
        // Groups are appended without a check for duplicates, and adding with no option switched
        // on appends a plain Standard group. Two taps with the same options therefore make two
        // groups.
        self->m_multi_bench_settings_set.push_back(*group);
        *group = Standard;
        // The rebuild makes a fresh group and unmarked bubbles, so the next group starts from
        // Standard.
        self->spawnSelectMultiSettingsMenu(b);
    });
    ui->CreateAction("Clear All Settings", [self](BubbleNode2* b) {
        if (!self) return;
        self->m_multi_bench_settings_set.clear();
        self->spawnSelectMultiSettingsMenu(b);
    });
    ui->CreateAction("Select\nExperiences", [self](BubbleNode2* b) {
        if (self) self->spawnSelectExperiencesMenu(b);
    });
    centre->LayoutChildren(kChildrenAngleRange);
}

void ProfilingMenu::toggleExperience(const std::string& experienceId, BubbleNode2* bubble) {
    // Keeps the list in the order of selection with no experience added twice: tapping A, B and
    // then A again leaves only B.
    auto& list = m_multi_bench_experience_list;
    auto it = std::find(list.begin(), list.end(), experienceId);
    if (it != list.end()) {
        list.erase(it);
        Mark(bubble, false);
    } else {
        list.push_back(experienceId);
        Mark(bubble, true);
    }
}

void ProfilingMenu::spawnSelectExperiencesMenu(BubbleNode2*) {
    BubbleNode2* centre = ReplaceGraph(nullptr, "Experiences", "Experiences");
    if (!centre) return;
    NodeUI* ui = Bubbles();
    Engine::Ref<ProfilingMenu> self(this);
    // Without a library the list is empty and the menu has just its three fixed entries.
    const std::vector<std::string> ids =
        ExperienceLibrary::exists() ? ExperienceLibrary::instance()->AvailableExperiences() : std::vector<std::string>{};
    ui->CreateAction("Clear Experience List", [self](BubbleNode2* b) {
        if (!self) return;
        self->m_multi_bench_experience_list.clear();
        self->spawnSelectExperiencesMenu(b);
    });
    for (const std::string& id : ids) {
        // The dot marks a bubble as an experience, which the "All" entry relies on to tell these
        // bubbles from the others.
        ui->CreateAction(id + ".", [self](BubbleNode2* b) {
            if (!self || !b || !b->title()) return;
            const std::string& title = b->title()->text;
            // The id is read back from the title by cutting at the first dot, so "beach." gives
            // "beach". An id must therefore hold no dot of its own.
            self->toggleExperience(title.substr(0, title.find('.')), b);
        });
    }
    // The "All" callback runs later, when the centre may have been destroyed, so it holds a
    // reference it can test.
    Engine::Ref<BubbleNode2> keep(centre);
    ui->CreateAction("All", [self, ids, keep](BubbleNode2*) {
        if (!self) return;
        // Replaces the earlier selection with the ids as they were when this menu was built, in
        // the library's order.
        self->m_multi_bench_experience_list = ids;
        if (!keep) return;
        for (auto& child : keep->children) {
            if (!child || !child->title()) continue;
            const std::string& title = child->title()->text;
            // Only titles that end in a dot are experiences; "All", "Confirm" and "Clear
            // Experience List" keep their colour.
            if (!title.empty() && title.back() == '.') Mark(child.get(), true);
        }
    });
    ui->CreateAction("Confirm", [self](BubbleNode2* b) {
        if (self) self->spawnRepetitionMenu(b, static_cast<int>(ProfilerLite::BenchmarkMode::MultiBench));
    });
    centre->LayoutChildren(kChildrenAngleRange);
}

void ProfilingMenu::spawnRepetitionMenu(BubbleNode2*, int source) {
    // The count starts at 1 each time the menu opens, whatever was chosen before.
    m_multi_repeat_count = 1;
    BubbleNode2* centre = ReplaceGraph(nullptr, "Repeat", "Runs:\n" + std::to_string(m_multi_repeat_count));
    if (!centre) return;
    NodeUI* ui = Bubbles();
    Engine::Ref<ProfilingMenu> self(this);
    Engine::Ref<BubbleNode2> keep(centre);
    // Changes the title of the existing centre, so a tap on minus or plus needs no rebuild.
    auto retitle = [keep](const ProfilingMenu& m) {
        if (keep) keep->SetTitleText("Runs:\n" + std::to_string(m.m_multi_repeat_count));
    };
    ui->CreateAction("-", [self, retitle](BubbleNode2*) {
        if (!self) return;
        // Stops at zero: from 1, two taps on minus give 0 and 0 again.
        self->m_multi_repeat_count = std::max(self->m_multi_repeat_count - 1, 0);
        retitle(*self);
    });
    using Mode = ProfilerLite::BenchmarkMode;
    // One run button at most is placed between minus and plus. Any other source gives a menu with
    // the counters alone.
    if (source == static_cast<int>(Mode::Library)) {
        ui->CreateAction("Run Library\nBenchmark", [self](BubbleNode2*) {
            if (self) self->StartOnHost(self->runLibraryBench(self->m_benchmark_settings));
        });
    } else if (source == static_cast<int>(Mode::MultiBench)) {
        ui->CreateAction("Run Multi\nBenchmark", [self](BubbleNode2*) {
            if (self) self->runMultiBench();
        });
    }
    ui->CreateAction("+", [self, retitle](BubbleNode2*) {
        if (!self) return;
        ++self->m_multi_repeat_count;
        retitle(*self);
    });
    centre->LayoutChildren(kChildrenAngleRange);
}

// Makes one harness value for each group, in the same order. Bits outside the carried set are
// dropped and Standard is added, so a group with RunEngineProfiler and Do360 becomes Standard with
// those two flags.
std::vector<int> ProfilingMenu::ToHarnessSettings(const std::vector<std::int32_t>& groups) {
    constexpr std::int32_t kCarried =
        RunEngineProfiler | CycleAllSeats | Do360 | SpawnAllAvatars | WriteToDB | OfficialBench;
    std::vector<int> out;
    out.reserve(groups.size());
    for (const std::int32_t group : groups) out.push_back(ProfilerLite::Standard | (group & kCarried));
    return out;
}

void ProfilingMenu::runMultiBench() {
    // The settings, ids and count are copied before the task starts, so later changes in the menu
    // do not reach a run that is under way.
    std::vector<int> settings = ToHarnessSettings(m_multi_bench_settings_set);
    std::vector<std::string> ids = m_multi_bench_experience_list;
    StartOnHost(runMultiBenchTask(std::move(settings), std::move(ids), m_multi_repeat_count));
}

// --- Run tasks ---

namespace {

// The run's frame: the menu closed, its ball hidden, input and gaze off;
// the run started; then a poll until the harness is idle, which gives them back.
Engine::Coroutine RunHoldingInput(double poll_s, std::function<void()> start) {
    // The menu goes first and input is switched off before the wait below, so the user cannot open
    // or tap anything while the stack empties.
    SystemMenu::Close();
    SystemMenu::SetMenuBallHidden(true);
    InteractionController::DisableInput();
    if (GazeInputModule::exists()) GazeInputModule::instance()->SetEnabled(false);
    BubbleGaze::SetLookingAt(nullptr);
    // Closing the menu pops the pane stack one pane a frame until it finds it
    // empty; a name prompt pushed before then would be popped as if the user
    // backed out. So the run starts once the stack has been seen empty over
    // two frames (or the close is over).
    for (int emptyFrames = 0; UIStack::exists() && UIStack::instance()->closing() && emptyFrames < 2;) {
        // A pane that turns up again sets the count back to 0. Seen as active, empty, empty, the
        // count goes 0, 1, 2 and the wait ends.
        emptyFrames = UIStack::instance()->IsActive() ? 0 : emptyFrames + 1;
        co_await Engine::NextFrame();
    }
    // The start must leave IsRunningBenchmark true by the time it returns, or the loop below ends
    // at once. That is also what returns the input when no harness was found and nothing started.
    start();
    while (ProfilerLite::IsRunningBenchmark()) co_await Engine::WaitForSeconds(poll_s);
    SystemMenu::SetMenuBallHidden(false);
    InteractionController::EnableInput();
    if (GazeInputModule::exists()) GazeInputModule::instance()->SetEnabled(true);
}

// Seconds between checks for the end of a run. Input can come back up to about that long after the
// harness goes idle: one second for single and library runs, five for multi runs.
constexpr double kPoll_s = 1.0;
constexpr double kMultiPoll_s = 5.0;

}  // namespace

Engine::Coroutine ProfilingMenu::runBench(int settings, bool deterministic) {
    // The start callback runs after this function may have returned, so it captures the settings
    // by value and looks the harness up only when it runs.
    return RunHoldingInput(kPoll_s, [settings, deterministic] {
        ProfilerLite* p = ProfilerLite::Find();
        if (!p) return;
        if (deterministic)
            p->startDeterministicBenchmark(settings);
        else
            p->startBenchmark(settings);
    });
}

Engine::Coroutine ProfilingMenu::runEventBench(int settings, BenchmarkEvent event, bool) {
    Engine::Ref<ProfilingMenu> self(this);
    return RunHoldingInput(kPoll_s, [self, settings, event] {
        ProfilerLite* p = ProfilerLite::Find();
        if (!p) return;
        // Both hooks are replaced even when the event has none, so an empty one clears what
        // another caller had set, such as toggleParticleSystemsForBenchmark. They are in place
        // before the benchmark is prepared and started.
        p->PrepForBenchmarkAction = event.m_prep_action;
        p->CleanupAfterBenchmarkAction = event.m_close_action;
        p->prepEventBenchmark(event.m_event_action, 2, 2);
        // Determinism is read as the run starts, not when the event was tapped, and counts as off
        // if the menu has gone.
        p->startEventBenchmark(settings, self && self->m_deterministic_event_benchmark, true, std::string());
    });
}

Engine::Coroutine ProfilingMenu::runLibraryBench(int settings) {
    Engine::Ref<ProfilingMenu> self(this);
    return RunHoldingInput(kPoll_s, [self, settings] {
        // A library run makes the harness itself if needed, where the other tasks only look for
        // it.
        ProfilerLite::createIfMissing();
        ProfilerLite* p = ProfilerLite::Find();
        if (!p) return;
        // The repeat count is read from the menu as the run starts; if the menu has gone by then,
        // the library is run once.
        p->startFullLibraryBenchmark(settings, std::string(), self ? self->m_multi_repeat_count : 1, std::string());
    });
}

// Takes everything by value, the count included, so the task needs nothing from the menu once it
// has been made.
Engine::Coroutine ProfilingMenu::runMultiBenchTask(std::vector<int> settingsGroups,
                                                   std::vector<std::string> experienceIds, int runs) {
    return RunHoldingInput(kMultiPoll_s, [settingsGroups, experienceIds, runs] {
        if (ProfilerLite* p = ProfilerLite::Find()) p->startMultiBenchmark(settingsGroups, experienceIds, runs);
    });
}

// --- Optimisation toggles ---

void ProfilingMenu::spawnOptimizationsToggleMenu(BubbleNode2* bubble) {
    BubbleNode2* centre = BeginMenu(bubble, "Optimizations", "Optimizations");
    if (!centre) return;
    NodeUI* ui = Bubbles();
    Engine::Ref<ProfilingMenu> self(this);
    Engine::Ref<BubbleNode2> keep(centre);
    // Runs an entry's action, then rebuilds this menu on the same centre.
    auto rebuilding = [self, keep](std::function<void(ProfilingMenu&)> step) {
        return [self, keep, step](BubbleNode2*) {
            if (!self) return;
            step(*self);
            self->spawnOptimizationsToggleMenu(keep.get());
        };
    };
    AddBack();
    // The label names what the next tap will do: "Nuke" while the particles run and "UnNuke" while
    // they are off. The flag is flipped first and the branch acts on its new value; the audio,
    // environment and voice entries follow the same pattern.
    ui->CreateAction(std::string(Nuke(m_particles_nuked)) + "\nParticles", rebuilding([](ProfilingMenu& m) {
        m.m_particles_nuked = !m.m_particles_nuked;
        if (m.m_particles_nuked)
            m.nukeAllParticleSystems();
        else
            m.unNukeAllParticleSystems();
    }));
    ui->CreateAction(std::string(Nuke(m_kx_audio_containers_nuked)) + "\nKX Audio", rebuilding([](ProfilingMenu& m) {
        m.m_kx_audio_containers_nuked = !m.m_kx_audio_containers_nuked;
        if (m.m_kx_audio_containers_nuked)
            m.nukeAllKXAudioContainers();
        else
            m.unNukeAllKXAudioContainers();
    }));
    // This flag belongs to the runtime, unlike the particle, audio and voice flags, which are
    // members of this menu.
    ui->CreateAction(std::string(Nuke(s_environment_scene_nuked())) + "\n.Environment",
                     rebuilding([](ProfilingMenu& m) {
                         s_environment_scene_nuked() = !s_environment_scene_nuked();
                         if (s_environment_scene_nuked())
                             nukeEnvironmentScene();
                         else
                             m.unNukeEnvironmentScene();
                     }));
    ui->CreateAction(std::string(Nuke(m_nuke_all_net_voice_transmit)) + "\nNetVoiceTransmit",
                     rebuilding([](ProfilingMenu& m) {
                         m.m_nuke_all_net_voice_transmit = !m.m_nuke_all_net_voice_transmit;
                         if (m.m_nuke_all_net_voice_transmit)
                             m.nukeNetVoiceTransmit();
                         else
                             m.unNukeNetVoiceTransmit();
                     }));
    // Read once for both labels: a scale of 1 offers 1.1 and 0.9. The callbacks read the scale
    // again and step from its value at the tap.
    const float scale = Engine::XRDisplay::eyeTextureResolutionScale();
    ui->CreateAction("Up Render\nScale to " + DefaultDecimal(scale + 0.1f), rebuilding([](ProfilingMenu&) {
        Engine::XRDisplay::SetEyeTextureResolutionScale(Engine::XRDisplay::eyeTextureResolutionScale() + 0.1f);
    }));
    ui->CreateAction("Reduce Render\nScale to " + DefaultDecimal(scale - 0.1f), rebuilding([](ProfilingMenu&) {
        Engine::XRDisplay::SetEyeTextureResolutionScale(Engine::XRDisplay::eyeTextureResolutionScale() - 0.1f);
    }));
    ui->CreateAction("Freeze for 10", [](BubbleNode2*) {
        // Holds the whole frame loop on purpose; the wall clock is the runtime's.
        const auto until = Engine::Time::UtcNow() + std::chrono::seconds(10);
        while (Engine::Time::UtcNow() < until) Engine::MainThreadSleep::For(0.001);
    });
    ui->CreateAction("Anti-Aliasing " + std::to_string(Engine::QualitySettings::antiAliasing()),
                     rebuilding([](ProfilingMenu&) { NextAntiAliasing(); }));
    // This label shows the present state, while the shader entry below shows what a tap will
    // switch to.
    ui->CreateAction(std::string("Force All\nAvatars: ") + OnOff(s_force_all_avatars()),
                     rebuilding([](ProfilingMenu&) { s_force_all_avatars() = !s_force_all_avatars(); }));
    ui->CreateAction(std::string("Force Unlit\nShaders\n") + (s_shaders_replaced() ? "Off" : "On"),
                     rebuilding([](ProfilingMenu&) { s_shaders_replaced() = !s_shaders_replaced(); }));
    ui->CreateAction(std::string("Skybox Mode:\n") + SkyboxModeName(s_skybox_mode()), rebuilding([](ProfilingMenu&) {
        // Taps go from SixSidedCheap to CubemapSmall to CubemapFull and round again. The tap
        // changes the stored mode and nothing else here.
        SkyboxMode& mode = s_skybox_mode();
        switch (mode) {
            case SkyboxMode::SixSidedCheap: mode = SkyboxMode::CubemapSmall; break;
            case SkyboxMode::CubemapSmall: mode = SkyboxMode::CubemapFull; break;
            default: mode = SkyboxMode::SixSidedCheap; break;
        }
    }));
    ui->CreateAction(std::string("Avatar Mode:\n") + AvatarRenderingModeName(s_avatar_mode()),
                     rebuilding([](ProfilingMenu&) {
                         AvatarRenderingMode& mode = s_avatar_mode();
                         // Steps through the five modes in the order of their names above;
                         // Minimal_SMRs leads back to Normal.
                         switch (mode) {
                             case AvatarRenderingMode::Normal: mode = AvatarRenderingMode::SMR_Off; break;
                             case AvatarRenderingMode::SMR_Off: mode = AvatarRenderingMode::SMR_to_MRs; break;
                             case AvatarRenderingMode::SMR_to_MRs: mode = AvatarRenderingMode::SMR_to_minimal_MRs; break;
                             case AvatarRenderingMode::SMR_to_minimal_MRs: mode = AvatarRenderingMode::Minimal_SMRs; break;
                             default: mode = AvatarRenderingMode::Normal; break;
                         }
                     }));
    ui->CreateAction(std::string("SinglePass\nCameras:\n") + OnOff(s_is_5_6_cameras()),
                     rebuilding([](ProfilingMenu&) { s_is_5_6_cameras() = !s_is_5_6_cameras(); }));
    ui->CreateAction(std::string("SinglePass\nSkybox:\n") + OnOff(s_is_5_6_skybox()), rebuilding([](ProfilingMenu&) {
        // A tap only logs and leaves the flag as it was, so the rebuilt label reads the same.
        Engine::Debug::LogError("Don't use this! single pass disabled for now!");
    }));
    centre->LayoutChildren(kChildrenAngleRange);
}

void ProfilingMenu::NextAntiAliasing() {
    int next = 0;
    // The normal cycle is 0, 2, 4, 8 and back to 0 samples, one step for each tap.
    switch (Engine::QualitySettings::antiAliasing()) {
        case 0: next = 2; break;
        case 2: next = 4; break;
        case 4: next = 8; break;
        case 8: next = 0; break;
        default:
            Engine::Debug::LogError("AA was invalid, resetting to 0");
            next = 2;
            break;
    }
    Engine::QualitySettings::SetAntiAliasing(next);
}

// --- Switches ---

void ProfilingMenu::nukeAllParticleSystems() {
    // The list must hold just the systems this call switches off, because the counterpart switches
    // on whatever it finds there.
    m_particles.clear();
    for (Engine::ParticleSystem* ps : Engine::Object::FindObjectsOfType<Engine::ParticleSystem>()) {
        ps->gameObject()->SetActive(false);
        m_particles.emplace_back(ps);
    }
}

void ProfilingMenu::unNukeAllParticleSystems() {
    // A system may have been destroyed since it was listed, for instance with its scene, so each
    // reference is tested first.
    for (auto& ps : m_particles)
        if (ps) ps->gameObject()->SetActive(true);
    m_particles.clear();
}

void ProfilingMenu::nukeAllKXAudioContainers() {
    m_kx_audios.clear();
    for (KX_Audio_Container* c : Engine::Object::FindObjectsOfType<KX_Audio_Container>()) {
        // Disables the component alone and leaves its object active, unlike the particle switch,
        // which deactivates whole objects.
        c->SetEnabled(false);
        m_kx_audios.emplace_back(c);
    }
}

void ProfilingMenu::unNukeAllKXAudioContainers() {
    // Containers that have gone since they were listed are skipped. The list is then emptied, so a
    // second call changes nothing.
    for (auto& c : m_kx_audios)
        if (c) c->SetEnabled(true);
    m_kx_audios.clear();
}

void ProfilingMenu::nukeEnvironmentScene() {
    // An empty name means no loader or no "!HD" sub-scene in the current experience; there is then
    // nothing to unload.
    const std::string name = EnvironmentSceneName();
    if (name.empty()) return;
    Engine::SceneManager::UnloadSceneAsync(name);
    Engine::Resources::UnloadUnusedAssets();
}

void ProfilingMenu::unNukeEnvironmentScene() {
    // The name is looked up again and not remembered from the unloading, so it is the current
    // experience's scene that gets loaded.
    const std::string name = EnvironmentSceneName();
    if (name.empty()) return;
    StartCoroutine(loadEnvironmentScene(name));
}

Engine::Coroutine ProfilingMenu::loadEnvironmentScene(std::string sceneName) {
    // Additive, so the scenes already open stay.
    Engine::AsyncOperationPtr load = Engine::SceneManager::LoadSceneAsync(sceneName, Engine::LoadSceneMode::Additive);
    for (;;) {
        Engine::Scene scene = Engine::SceneManager::GetSceneByName(sceneName);
        // The scene is made active only once it is loaded. This is tested before the load handle,
        // so a scene that is already there becomes active even if no load could be started.
        if (scene.isLoaded()) {
            Engine::SceneManager::SetActiveScene(scene);
            co_return;
        }
        // With no load under way the scene would never arrive, and the loop would go on for ever.
        if (!load) co_return;
        co_await Engine::NextFrame();
    }
}

void ProfilingMenu::nukeNetVoiceTransmit() {
    NetVoiceTransmit* nvt = Engine::Object::FindObjectOfType<NetVoiceTransmit>();
    // Set before the task starts, because the task runs only while this reference holds. With no
    // transmitter it is cleared, and the matching un-nuke then does nothing.
    m_net_voice_transmit = Engine::Ref<NetVoiceTransmit>(nvt);
    if (!nvt) return;
    nvt->totallyDisableNVT = true;
    StartCoroutine(whileNVTNukedTask());
}

void ProfilingMenu::unNukeNetVoiceTransmit() {
    if (!m_net_voice_transmit) return;
    m_net_voice_transmit->totallyDisableNVT = false;
    // Clearing the reference is what ends the keep-alive task, at its next check and so within
    // about a second.
    m_net_voice_transmit.reset();
}

Engine::Coroutine ProfilingMenu::whileNVTNukedTask() {
    // Sends one keep-alive packet a second in place of the disabled transmitter. The loop also
    // ends if the transmitter is destroyed, and the reference is tested again after each wait.
    while (m_net_voice_transmit) {
        m_net_voice_transmit->SendKeepAlivePacket();
        co_await Engine::WaitForSeconds(1);
    }
}

void ProfilingMenu::toggleParticleSystemsForBenchmark(BubbleNode2* bubble) {
    ProfilerLite* harness = ProfilerLite::Find();
    if (!bubble || !bubble->iconBG || !harness) return;
    Engine::Ref<ProfilingMenu> self(this);
    // The icon colour is the only record of the state: green means the two hooks are installed.
    // Switching off clears both hooks, whoever set them.
    if (bubble->iconBG->color == Engine::Color::green) {
        bubble->iconBG->color = Engine::Color::white;
        harness->PrepForBenchmarkAction = nullptr;
        harness->CleanupAfterBenchmarkAction = nullptr;
    } else {
        bubble->iconBG->color = Engine::Color::green;
        // The hooks switch the particles off before a benchmark and on again after it. They do so
        // directly, without touching m_particles_nuked, and do nothing once the menu has gone.
        harness->PrepForBenchmarkAction = [self] {
            if (self) self->nukeAllParticleSystems();
        };
        harness->CleanupAfterBenchmarkAction = [self] {
            if (self) self->unNukeAllParticleSystems();
        };
    }
}

// --- Stitching test ---

void ProfilingMenu::spawnStitchingTestMenu(BubbleNode2*) {
    // Looked up before the graph is cleared, so without a local avatar the present menu stays as
    // it is.
    Engine::Ref<ZorvikAvatar> avatar(ZorvikAvatar::LocalInstance());
    if (!avatar) {
        Engine::Debug::Log(kNoLocalAvatar);
        return;
    }
    BubbleNode2* centre = BeginMenu(nullptr, "Stitching", "Stitching");
    if (!centre) return;
    NodeUI* ui = Bubbles();
    Engine::Ref<ProfilingMenu> self(this);
    AddBack();
    ui->CreateAction("Stitch\nNow", [self, avatar](BubbleNode2*) {
        if (!self || !avatar) return;
        // The choice is read at the tap. Staggered stitching runs as a task over time, while the
        // other branch does it all within this call.
        if (self->m_stagger_merge)
            ComponentExt::StartSlowTask(self.get(), AvatarStitcher::StitchStaggered(*avatar));
        else
            AvatarStitcher::StitchNow(*avatar);
    });
    ui->CreateAction(m_stagger_merge ? "Will Stagger\n" : "Won't Stagger\n", [self](BubbleNode2*) {
        if (!self) return;
        self->m_stagger_merge = !self->m_stagger_merge;
        self->spawnStitchingTestMenu(nullptr);
    });
    // Shown when there is no performance monitor; a tap then changes nothing and only rebuilds the
    // menu.
    std::string level = "Normal";
    if (RuntimePerformanceMonitor::exists())
        level = RuntimePerformanceMonitor::LevelName(RuntimePerformanceMonitor::instance()->m_smoothness);
    ui->CreateAction("Smoothness:\n" + level, [self](BubbleNode2*) {
        if (!self) return;
        if (RuntimePerformanceMonitor::exists()) {
            using Level = RuntimePerformanceMonitor::PerformanceLevel;
            Level& s = RuntimePerformanceMonitor::instance()->m_smoothness;
            // The order is Normal, Smoother, Smooth and back to Normal.
            switch (s) {
                case Level::Normal: s = Level::Smoother; break;
                case Level::Smoother: s = Level::Smooth; break;
                default: s = Level::Normal; break;
            }
        }
        self->spawnStitchingTestMenu(nullptr);
    });
    ChangeClothes* clothes = avatar->gameObject()->GetComponentInChildren<ChangeClothes>();
    // Settled when the menu is built and captured below, so a tap does what its label says even if
    // the avatar has changed since.
    const bool stitched = clothes && clothes->IsStitched();
    ui->CreateAction(stitched ? "Clear Stitching" : "Full Rejig", [self, avatar, stitched](BubbleNode2*) {
        if (!self || !avatar) return;
        // Fetched again at the tap, since the component found while building may have been
        // replaced.
        ChangeClothes* cc = avatar->gameObject()->GetComponentInChildren<ChangeClothes>();
        if (!cc) return;
        if (stitched) {
            cc->clearStitching();
            // Clearing changes what the entry should offer next, so the menu is built again.
            self->spawnStitchingTestMenu(nullptr);
        } else {
            cc->DoRejig(ChangeClothes::kRejigAll);
        }
    });
    centre->LayoutChildren(kChildrenAngleRange);
}

// --- Texture performance ---

std::vector<Engine::Color32> ProfilingMenu::TestPattern(int width, int height) {
    // A zero or negative side gives an empty pattern. The sides are widened before the product is
    // taken, so it is not worked out in int.
    const std::size_t n = width > 0 && height > 0 ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height) : 0;
    std::vector<Engine::Color32> pixels(n);
    for (std::size_t i = 0; i < n; ++i)
        pixels[i] = Engine::Color32(static_cast<std::uint8_t>(i % 255), static_cast<std::uint8_t>((i / 255) % 256),
                                    static_cast<std::uint8_t>((i / 65025) % 256), 255);
    return pixels;
}

void ProfilingMenu::spawnTexturePerfMenu(BubbleNode2*) {
    BubbleNode2* centre = BeginMenu(nullptr, "Tex Perf Menu", "Tex Perf");
    if (!centre) return;
    NodeUI* ui = Bubbles();
    // Shows on opening which kinds of texture copy the device reports, as background for the copy
    // tests below.
    if (Notifications::exists())
        Notifications::instance()->Show("Texture copy: " + CopyTextureSupportNames());
    Engine::Ref<ProfilingMenu> self(this);
    AddBack();
    for (const int size : {256, 512, 1024, 2048}) {
        const std::string s = std::to_string(size);
        ui->CreateAction("Apply\n" + s + "x" + s, [self, size](BubbleNode2*) {
            if (self) self->StartCoroutine(self->staggeredCreateSetPixelsApplyTexture(size, size));
        });
    }
    for (const int size : {2048, 4096}) {
        const std::string s = std::to_string(size);
        ui->CreateAction("Smooth Copy\n" + s + "x" + s, [self, size](BubbleNode2*) {
            if (!self) return;
            ZorvikAvatar* avatar = ZorvikAvatar::LocalInstance();
            if (!avatar) {
                Engine::Debug::Log(kNoLocalAvatar);
                return;
            }
            // Aims at the main texture of the first material on the avatar's stitched body, so the
            // test pattern is written over it. If any link is missing, or the texture is not a
            // Texture2D, the target stays null and smoothCopyTest makes its own.
            std::shared_ptr<Engine::Texture2D> target;
            if (ChangeClothes* cc = avatar->gameObject()->GetComponentInChildren<ChangeClothes>())
                if (Engine::SkinnedMeshRenderer* body = cc->m_stitching.Body())
                    if (!body->sharedMaterials().empty() && body->sharedMaterials()[0])
                        target = std::dynamic_pointer_cast<Engine::Texture2D>(body->sharedMaterials()[0]->mainTexture());
            self->StartCoroutine(self->smoothCopyTest(size, size, target));
        });
    }
    centre->LayoutChildren(kChildrenAngleRange);
}

Engine::Coroutine ProfilingMenu::staggeredCreateSetPixelsApplyTexture(int width, int height) {
    // Each step has a frame to itself: creating the texture, allocating the buffer, filling it,
    // setting the pixels and applying them. A frame-time readout can then show the cost of each
    // one separately.
    auto texture = std::make_shared<Engine::Texture2D>(width, height);
    co_await Engine::NextFrame();
    std::vector<Engine::Color32> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    co_await Engine::NextFrame();
    // The pattern comes in a vector of its own that takes the place of the buffer above, so this
    // frame pays for another allocation as well as the fill.
    pixels = TestPattern(width, height);
    co_await Engine::NextFrame();
    texture->SetPixels32(pixels);
    co_await Engine::NextFrame();
    texture->Apply(true, true);
}

Engine::Coroutine ProfilingMenu::smoothCopyTest(int width, int height, std::shared_ptr<Engine::Texture2D> target) {
    // The target is held by a shared pointer for the whole test, so it stays alive across the
    // frames of the upload even if the avatar lets go of it.
    if (!target) target = std::make_shared<Engine::Texture2D>(width, height);
    auto source = std::make_shared<Engine::Texture2D>(width, height, Engine::TextureFormat::RGBA32, false);
    const std::vector<Engine::Color32> pattern = TestPattern(width, height);
    source->SetPixels32(pattern);
    source->Apply(true, false);
    // The pixels are read back from the source texture and shared as constant data, so the upload
    // can use them over several frames without a change under it.
    auto pixels = std::make_shared<const TextureLoader::Pixels>(source->GetPixels32());
    if (TextureLoader::exists()) {
        auto upload = TextureLoader::instance()->smoothTextureUploadTask(
            pixels, width, height, target, TextureLoader::BitsPerPixel::RGBA32, true, true, {});
        // Waits for the whole upload, so the apply below comes after the last part has been
        // written.
        co_await std::move(upload);
    } else {
        Engine::Debug::LogError("ProfilingMenu - no texture loader for the smooth copy");
    }
    target->Apply(true, false);
}

}  // namespace Zorvik
