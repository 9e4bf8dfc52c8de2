#pragma once
// The profiling menu: developer bubble menus built in code on the system
// menu's bubbles. The main menu starts the benchmark harness's runs (simple,
// deterministic, event, whole library, multi, weekly, 360), switches the
// live frame-rate display and reaches the test menus: the optimisation toggles
// (scene parts and rendering features off and on, and the flags the
// benchmark harness's 360-five-times run and avatar clean-up read), the
// stitching test and the texture performance test.
//
// The "static" flags are process-wide in the app's sense: they live in the
// runtime (one per app instance) and keep their values when the menu is
// rebuilt, the experience changes or the component is replaced.
//
// Without a local avatar the stitching menu and the smooth copy log one line
// ("ProfilingMenu - no local avatar") and do nothing more; so does the
// "Rejig Local Avatar" event, whose run then goes on without the rejig.
//
// A run started from the menu closes the system menu, hides its ball and
// holds one count of the input-disabled counter, the gaze module off, until
// the harness reports no running benchmark (polled every second, every five
// for a multi run). The event, library and multi runs are tasks of the run
// host start-up installs (the global asset holder, which lives for the whole
// run), so they end normally when the menu goes; without a host they run on
// the menu itself.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color32.h"

namespace Engine {
class Behaviour;
class ParticleSystem;
class Texture2D;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class KX_Audio_Container;
class NetVoiceTransmit;
class NodeUI;

class ProfilingMenu : public BaseComponent {
public:
    enum class SkyboxMode : std::int32_t {
        SixSidedCheap = 0,  // the experience's own skybox
        CubemapSmall = 1,
        CubemapFull = 2,
    };
    static const char* SkyboxModeName(SkyboxMode mode);

    // How the local avatar is drawn; the harness undoes the variant when it
    // removes its temporary avatars.
    enum class AvatarRenderingMode : std::int32_t {
        Normal = 0,
        SMR_Off = 1,
        SMR_to_MRs = 2,
        SMR_to_minimal_MRs = 3,
        Minimal_SMRs = 4,
    };
    static const char* AvatarRenderingModeName(AvatarRenderingMode mode);

    // --- Process-wide flags (per runtime); false, 0 or none at start ---
    static bool& s_environment_scene_nuked();
    static bool& s_force_all_avatars();
    static bool& s_shaders_replaced();
    static SkyboxMode& s_skybox_mode();
    static AvatarRenderingMode& s_avatar_mode();
    static bool& s_is_5_6_cameras();
    static bool& s_is_5_6_skybox();

    // One settings group of a multi run; the harness's settings have the
    // same members and values except IsFrameBased.
    enum Settings : std::int32_t {
        Standard = 0,
        RunEngineProfiler = 1,
        CycleAllSeats = 2,
        Do360 = 4,
        SpawnAllAvatars = 8,
        WriteToDB = 16,
        OfficialBench = 32,
        IsFrameBased = 64,
    };

    // A run around a scripted event: prep and close actions may be empty.
    struct BenchmarkEvent {
        BenchmarkEvent(std::string name, std::function<void()> eventAction, std::function<void()> prepAction,
                       std::function<void()> closeAction);
        std::string m_name;
        std::function<void()> m_prep_action;
        std::function<void()> m_event_action;
        std::function<void()> m_close_action;
    };

    // --- Fields ---
    // The bubbles the menus are built on (the system menu's when not set).
    Engine::Ref<NodeUI> m_bubbles;
    // The next multi run: its settings groups, experience ids and run count
    // (the count also serves the library run).
    std::vector<std::int32_t> m_multi_bench_settings_set;
    std::vector<std::string> m_multi_bench_experience_list;
    std::int32_t m_multi_repeat_count = 1;
    // The harness settings of simple, event and library runs.
    int m_benchmark_settings = 0;
    bool m_deterministic_event_benchmark = false;
    // Filled when the component starts: "Open menu", "Rejig Local Avatar".
    std::vector<BenchmarkEvent> m_event_benchmarks;
    std::vector<Engine::Ref<Engine::ParticleSystem>> m_particles;
    bool m_particles_nuked = false;
    bool m_kx_audio_containers_nuked = false;
    bool m_nuke_all_net_voice_transmit = false;
    bool m_stagger_merge = false;
    std::vector<Engine::Ref<KX_Audio_Container>> m_kx_audios;
    Engine::Ref<NetVoiceTransmit> m_net_voice_transmit;

    // The component that carries the event, library and multi run tasks;
    // start-up installs it while it lives.
    static void SetRunHost(Engine::Behaviour* host);
    static Engine::Behaviour* RunHost();

    // --- Menus ---
    // The profiling menu's top level; the test menus' "Back" comes here.
    void mainProfilingMenu(BubbleNode2* bubble = nullptr);
    void spawnProfilingMenu(BubbleNode2* bubble);
    void spawnEventBenchmarksMenu(BubbleNode2* bubble);
    void spawnSelectMultiSettingsMenu(BubbleNode2* bubble);
    void spawnSelectExperiencesMenu(BubbleNode2* bubble);
    // source: the harness's Library or MultiBench mode, the run it starts.
    void spawnRepetitionMenu(BubbleNode2* bubble, int source);
    void createBenchmarkOption(int flag);
    void toggleBenchmarkOption(BubbleNode2* bubble, int flag);
    static void toggleSetting(std::int32_t& group, std::int32_t flag, BubbleNode2* bubble);
    void toggleExperience(const std::string& experienceId, BubbleNode2* bubble);

    // --- Runs ---
    Engine::Coroutine runBench(int settings, bool deterministic);
    // The deterministic flag is the menu's, read when the task starts.
    Engine::Coroutine runEventBench(int settings, BenchmarkEvent event, bool deterministic);
    Engine::Coroutine runLibraryBench(int settings);
    Engine::Coroutine runMultiBenchTask(std::vector<int> settingsGroups, std::vector<std::string> experienceIds,
                                        int runs);
    // The settings groups as harness settings (IsFrameBased dropped), then the multi run.
    void runMultiBench();
    static std::vector<int> ToHarnessSettings(const std::vector<std::int32_t>& groups);
    void spawnOptimizationsToggleMenu(BubbleNode2* bubble);
    void spawnStitchingTestMenu(BubbleNode2* bubble);
    void spawnTexturePerfMenu(BubbleNode2* bubble);

    // --- Switches ---
    void nukeAllParticleSystems();
    void unNukeAllParticleSystems();
    void nukeAllKXAudioContainers();
    void unNukeAllKXAudioContainers();
    void nukeNetVoiceTransmit();
    void unNukeNetVoiceTransmit();
    // Unloads the current experience's first sub-scene tagged exactly "!HD".
    static void nukeEnvironmentScene();
    void unNukeEnvironmentScene();
    Engine::Coroutine loadEnvironmentScene(std::string sceneName);
    // While the transmitter is switched off: a keep-alive at once, then every second.
    Engine::Coroutine whileNVTNukedTask();
    // Installs or removes the particle switch as the harness's preparation and clean-up.
    void toggleParticleSystemsForBenchmark(BubbleNode2* bubble);
    static void set_5_6_Cameras(bool on);

    // --- Texture tests ---
    // Pixel i: red i mod 255, green (i div 255) mod 256, blue (i div 65025) mod 256, alpha 255.
    static std::vector<Engine::Color32> TestPattern(int width, int height);
    Engine::Coroutine staggeredCreateSetPixelsApplyTexture(int width, int height);
    Engine::Coroutine smoothCopyTest(int width, int height, std::shared_ptr<Engine::Texture2D> target);

    // The anti-aliasing entry's step: 0 -> 2 -> 4 -> 8 -> 0; any other count
    // logs "AA was invalid, resetting to 0" and gives 2.
    static void NextAntiAliasing();

protected:
    void Start() override;

private:
    NodeUI* Bubbles();
    // Replaces the graph: keeps the given bubble as the centre, or makes one.
    BubbleNode2* ReplaceGraph(BubbleNode2* keep, const std::string& centreName, const std::string& centreTitle);
    // Starts a run task on the host (or on the menu without one).
    void StartOnHost(Engine::Coroutine task);
    // The common start of the three menus: a back state and a fresh graph.
    BubbleNode2* BeginMenu(BubbleNode2* keep, const std::string& centreName, const std::string& centreTitle);
    void AddBack();
};

}  // namespace Zorvik
