#include "devtools/ProfilingMenu.h"

#include <chrono>
#include <sstream>

#include "audio/KX_Audio_Container.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/assembly/stitching/AvatarStitcher.h"
#include "avatar/live/ZorvikAvatar.h"
#include "devtools/ProfilerLite.h"
#include "devtools/RuntimePerformanceMonitor.h"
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
#include "platform/render/Material.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/engine/SystemInfo.h"
#include "platform/engine/MainThreadSleep.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Image.h"
#include "platform/xr/XRDisplay.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/BackAndClose.h"
#include "ui/panes/Notifications.h"
#include "voice/NetVoiceTransmit.h"

namespace Zorvik {

namespace {

struct ProfilingMenuFlags {
    bool environmentSceneNuked = false;
    bool forceAllAvatars = false;
    bool shadersReplaced = false;
    ProfilingMenu::SkyboxMode skyboxMode = ProfilingMenu::SkyboxMode::SixSidedCheap;
    ProfilingMenu::AvatarRenderingMode avatarMode = ProfilingMenu::AvatarRenderingMode::Normal;
    bool is56Cameras = false;
    bool is56Skybox = false;
};

ProfilingMenuFlags& Flags() { return Engine::Runtime::Get().Service<ProfilingMenuFlags>(); }

constexpr float kChildrenAngleRange = 200.0f;
constexpr const char* kNoLocalAvatar = "ProfilingMenu - no local avatar";

const char* Nuke(bool nuked) { return nuked ? "UnNuke" : "Nuke"; }
const char* OnOff(bool on) { return on ? "On" : "Off"; }

// The engine's default decimal form of a float (1.1, 0.9, 1).
std::string DefaultDecimal(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// The current experience's sub-scene tagged exactly "!HD", by its scene name; empty when none.
std::string EnvironmentSceneName() {
    MultiSceneLite* loader = MultiSceneLite::instance();
    if (!loader) return {};
    for (std::size_t i = 0; i < loader->subScenesTags.size(); ++i)
        if (loader->subScenesTags[i] == "!HD" && i < loader->subSceneNames.size()) return loader->subSceneNames[i];
    return {};
}

// The device's texture-copy capabilities by the engine's names.
std::string CopyTextureSupportNames() {
    using S = Engine::SystemInfo;
    const int flags = S::copyTextureSupport();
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
    if (!m_bubbles && SystemMenu::exists() && SystemMenu::instance()->nodeUI)
        m_bubbles = Engine::Ref<NodeUI>(SystemMenu::instance()->nodeUI.get());
    return m_bubbles.get();
}

BubbleNode2* ProfilingMenu::BeginMenu(BubbleNode2* keep, const std::string& centreName,
                                      const std::string& centreTitle) {
    Engine::Ref<ProfilingMenu> self(this);
    if (BackAndClose::exists())
        BackAndClose::instance()->Push([self](BubbleNode2*) {
            if (self) self->mainProfilingMenu();
        });
    NodeUI* ui = Bubbles();
    if (!ui) return nullptr;
    ui->DestroyAllBut(keep);
    if (keep) return keep;
    BubbleNode2* centre = ui->CreateBubble(centreName);
    if (centre) centre->SetTitleText(centreTitle);
    return centre;
}

void ProfilingMenu::AddBack() {
    Engine::Ref<ProfilingMenu> self(this);
    Bubbles()->CreateAction("Back", [self](BubbleNode2*) {
        if (self) self->mainProfilingMenu();
    });
}

void ProfilingMenu::mainProfilingMenu() {
    NodeUI* ui = Bubbles();
    if (!ui) return;
    ui->DestroyGraph();
    BubbleNode2* centre = ui->CreateBubble("Profiling");
    if (!centre) return;
    centre->SetTitleText("Profiling");
    Engine::Ref<ProfilingMenu> self(this);
    ui->CreateAction("Optimizations", [self](BubbleNode2* b) {
        if (self) self->spawnOptimizationsToggleMenu(b);
    });
    ui->CreateAction("Stitching", [self](BubbleNode2* b) {
        if (self) self->spawnStitchingTestMenu(b);
    });
    ui->CreateAction("Tex Perf", [self](BubbleNode2* b) {
        if (self) self->spawnTexturePerfMenu(b);
    });
    centre->LayoutChildren(kChildrenAngleRange);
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
    ui->CreateAction(std::string("Force All\nAvatars: ") + OnOff(s_force_all_avatars()),
                     rebuilding([](ProfilingMenu&) { s_force_all_avatars() = !s_force_all_avatars(); }));
    ui->CreateAction(std::string("Force Unlit\nShaders\n") + (s_shaders_replaced() ? "Off" : "On"),
                     rebuilding([](ProfilingMenu&) { s_shaders_replaced() = !s_shaders_replaced(); }));
    ui->CreateAction(std::string("Skybox Mode:\n") + SkyboxModeName(s_skybox_mode()), rebuilding([](ProfilingMenu&) {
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
        Engine::Debug::LogError("Don't use this! single pass disabled for now!");
    }));
    centre->LayoutChildren(kChildrenAngleRange);
}

void ProfilingMenu::NextAntiAliasing() {
    int next = 0;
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
    m_particles.clear();
    for (Engine::ParticleSystem* ps : Engine::Object::FindObjectsOfType<Engine::ParticleSystem>()) {
        ps->gameObject()->SetActive(false);
        m_particles.emplace_back(ps);
    }
}

void ProfilingMenu::unNukeAllParticleSystems() {
    for (auto& ps : m_particles)
        if (ps) ps->gameObject()->SetActive(true);
    m_particles.clear();
}

void ProfilingMenu::nukeAllKXAudioContainers() {
    m_kx_audios.clear();
    for (KX_Audio_Container* c : Engine::Object::FindObjectsOfType<KX_Audio_Container>()) {
        c->SetEnabled(false);
        m_kx_audios.emplace_back(c);
    }
}

void ProfilingMenu::unNukeAllKXAudioContainers() {
    for (auto& c : m_kx_audios)
        if (c) c->SetEnabled(true);
    m_kx_audios.clear();
}

void ProfilingMenu::nukeEnvironmentScene() {
    const std::string name = EnvironmentSceneName();
    if (name.empty()) return;
    Engine::SceneManager::UnloadSceneAsync(name);
    Engine::Resources::UnloadUnusedAssets();
}

void ProfilingMenu::unNukeEnvironmentScene() {
    const std::string name = EnvironmentSceneName();
    if (name.empty()) return;
    StartCoroutine(loadEnvironmentScene(name));
}

Engine::Coroutine ProfilingMenu::loadEnvironmentScene(std::string sceneName) {
    Engine::AsyncOperationPtr load = Engine::SceneManager::LoadSceneAsync(sceneName, Engine::LoadSceneMode::Additive);
    for (;;) {
        Engine::Scene scene = Engine::SceneManager::GetSceneByName(sceneName);
        if (scene.isLoaded()) {
            Engine::SceneManager::SetActiveScene(scene);
            co_return;
        }
        if (!load) co_return;
        co_await Engine::NextFrame();
    }
}

void ProfilingMenu::nukeNetVoiceTransmit() {
    NetVoiceTransmit* nvt = Engine::Object::FindObjectOfType<NetVoiceTransmit>();
    m_net_voice_transmit = Engine::Ref<NetVoiceTransmit>(nvt);
    if (!nvt) return;
    nvt->totallyDisableNVT = true;
    StartCoroutine(whileNVTNukedTask());
}

void ProfilingMenu::unNukeNetVoiceTransmit() {
    if (!m_net_voice_transmit) return;
    m_net_voice_transmit->totallyDisableNVT = false;
    m_net_voice_transmit.reset();
}

Engine::Coroutine ProfilingMenu::whileNVTNukedTask() {
    while (m_net_voice_transmit) {
        m_net_voice_transmit->SendKeepAlivePacket();
        co_await Engine::WaitForSeconds(1);
    }
}

void ProfilingMenu::toggleParticleSystemsForBenchmark(BubbleNode2* bubble) {
    ProfilerLite* harness = ProfilerLite::Find();
    if (!bubble || !bubble->iconBG || !harness) return;
    Engine::Ref<ProfilingMenu> self(this);
    if (bubble->iconBG->color == Engine::Color::green) {
        bubble->iconBG->color = Engine::Color::white;
        harness->PrepForBenchmarkAction = nullptr;
        harness->CleanupAfterBenchmarkAction = nullptr;
    } else {
        bubble->iconBG->color = Engine::Color::green;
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
    std::string level = "Normal";
    if (RuntimePerformanceMonitor::exists())
        level = RuntimePerformanceMonitor::LevelName(RuntimePerformanceMonitor::instance()->m_smoothness);
    ui->CreateAction("Smoothness:\n" + level, [self](BubbleNode2*) {
        if (!self) return;
        if (RuntimePerformanceMonitor::exists()) {
            using Level = RuntimePerformanceMonitor::PerformanceLevel;
            Level& s = RuntimePerformanceMonitor::instance()->m_smoothness;
            switch (s) {
                case Level::Normal: s = Level::Smoother; break;
                case Level::Smoother: s = Level::Smooth; break;
                default: s = Level::Normal; break;
            }
        }
        self->spawnStitchingTestMenu(nullptr);
    });
    ChangeClothes* clothes = avatar->gameObject()->GetComponentInChildren<ChangeClothes>();
    const bool stitched = clothes && clothes->IsStitched();
    ui->CreateAction(stitched ? "Clear Stitching" : "Full Rejig", [self, avatar, stitched](BubbleNode2*) {
        if (!self || !avatar) return;
        ChangeClothes* cc = avatar->gameObject()->GetComponentInChildren<ChangeClothes>();
        if (!cc) return;
        if (stitched) {
            cc->clearStitching();
            self->spawnStitchingTestMenu(nullptr);
        } else {
            cc->DoRejig(ChangeClothes::kRejigAll);
        }
    });
    centre->LayoutChildren(kChildrenAngleRange);
}

// --- Texture performance ---

std::vector<Engine::Color32> ProfilingMenu::TestPattern(int width, int height) {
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
    auto texture = std::make_shared<Engine::Texture2D>(width, height);
    co_await Engine::NextFrame();
    std::vector<Engine::Color32> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    co_await Engine::NextFrame();
    pixels = TestPattern(width, height);
    co_await Engine::NextFrame();
    texture->SetPixels32(pixels);
    co_await Engine::NextFrame();
    texture->Apply(true, true);
}

Engine::Coroutine ProfilingMenu::smoothCopyTest(int width, int height, std::shared_ptr<Engine::Texture2D> target) {
    if (!target) target = std::make_shared<Engine::Texture2D>(width, height);
    auto source = std::make_shared<Engine::Texture2D>(width, height, Engine::TextureFormat::RGBA32, false);
    const std::vector<Engine::Color32> pattern = TestPattern(width, height);
    source->SetPixels32(pattern);
    source->Apply(true, false);
    auto pixels = std::make_shared<const TextureLoader::Pixels>(source->GetPixels32());
    if (TextureLoader::exists()) {
        auto upload = TextureLoader::instance()->smoothTextureUploadTask(
            pixels, width, height, target, TextureLoader::BitsPerPixel::RGBA32, true, true, {});
        co_await std::move(upload);
    } else {
        Engine::Debug::LogError("ProfilingMenu - no texture loader for the smooth copy");
    }
    target->Apply(true, false);
}

}  // namespace Zorvik
