#pragma once
// The profiling menu: developer bubble menus built in code on the system
// menu's bubbles. This file holds its test menus: the optimisation toggles
// (scene parts and rendering features off and on, and the flags the
// benchmark harness's 360-five-times run and avatar clean-up read), the
// stitching test and the texture performance test.
//
// The "static" flags are process-wide in the app's sense: they live in the
// runtime (one per app instance) and keep their values when the menu is
// rebuilt, the experience changes or the component is replaced.
//
// Without a local avatar the stitching menu and the smooth copy log one line
// ("ProfilingMenu - no local avatar") and do nothing more.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color32.h"

namespace Engine {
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

    // --- Fields ---
    // The bubbles the menus are built on (the system menu's when not set).
    Engine::Ref<NodeUI> m_bubbles;
    std::vector<Engine::Ref<Engine::ParticleSystem>> m_particles;
    bool m_particles_nuked = false;
    bool m_kx_audio_containers_nuked = false;
    bool m_nuke_all_net_voice_transmit = false;
    bool m_stagger_merge = false;
    std::vector<Engine::Ref<KX_Audio_Container>> m_kx_audios;
    Engine::Ref<NetVoiceTransmit> m_net_voice_transmit;

    // --- Menus ---
    // The profiling menu's top level; the test menus' "Back" comes here.
    void mainProfilingMenu();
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

private:
    NodeUI* Bubbles();
    // The common start of the three menus: a back state and a fresh graph.
    BubbleNode2* BeginMenu(BubbleNode2* keep, const std::string& centreName, const std::string& centreTitle);
    void AddBack();
};

}  // namespace Zorvik
