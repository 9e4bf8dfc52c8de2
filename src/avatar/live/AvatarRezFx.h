#pragma once
// The rez effect of an avatar: a horizontal clip plane rises through the
// avatar's materials (rez in) or falls back (rez out), a ring of effect
// quads travels with it and a sound marks the start of each transition. One
// value drives it, the rez value, between 0 (invisible) and 1 (visible). The
// registered parts (the avatar root) are told when a rez-in starts and when
// a rez-out has finished. Other members' avatars show quads and sounds; the
// local avatar fades silently unless the effect is forced on or in AR.
//
// Contract with the avatar's materials (every renderer on this object and
// below it, active or not): the float "RezVal" is the clip plane's world
// height, rez value x 2.5 + (m_worldY - 0.5); keyword "AVATAR_NOCLIP" on
// for the unclipped variant; keyword "AVATAR_HI_DEF" on for high detail.
//
// For the first 11 frames after it wakes the avatar is held invisible. While
// the value rests at its target nothing is touched (hiddenstate).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/math/AnimationCurve.h"

namespace Engine {
class AudioSource;
class Component;
class GameObject;
class Material;
class Runtime;
}  // namespace Engine

namespace Zorvik {

class IRezzable;

class AvatarRezFx : public BaseComponent {
public:
    enum class State : int { Initialising = 0, Working = 1 };
    enum class ShaderType : int { ClipPlaneShader = 0, NoClipPlaneShader = 1 };

    static constexpr const char* kRezVal = "RezVal";
    static constexpr const char* kNoClipKeyword = "AVATAR_NOCLIP";
    static constexpr const char* kHiDefKeyword = "AVATAR_HI_DEF";
    // The clip plane spans 2.5 m, from 0.5 m below the avatar's origin.
    static constexpr float kRezHeight_m = 2.5f;
    static constexpr float kRezBelow_m = 0.5f;
    static constexpr int kInitialisingFrames = 10;

    // What the current experience asks of the avatar shaders; the experience
    // registry installs it while it exists. Unset or none: no experience.
    struct ExperienceShading {
        bool IsHDEnvironment = false;
        bool IsAREnvironment = false;
    };
    static void SetExperienceShadingSource(std::function<std::optional<ExperienceShading>()> source);

    struct ClassState {
        explicit ClassState(Engine::Runtime&) {}
        std::function<std::optional<ExperienceShading>()> shading;
    };

    // A registered part; one that is a component reads as empty once destroyed.
    struct Rezzable {
        IRezzable* rezzable = nullptr;
        Engine::Ref<Engine::Component> life;
        bool isComponent = false;
        IRezzable* get() const { return isComponent && !life ? nullptr : rezzable; }
    };
    std::vector<Rezzable> m_rezzables;
    bool m_overrideShowFX = false;
    Engine::Ref<Engine::GameObject> m_rezEffectQuads;
    Engine::AnimationCurve m_quadSizeCurve;
    Engine::AnimationCurve m_quadAlphaCurve;
    std::vector<std::shared_ptr<Engine::Material>> m_allMaterials;
    std::int32_t resetCount = 3;
    std::vector<std::shared_ptr<Engine::Material>> m_effectMaterials;
    State m_curState = State::Initialising;
    float m_rezSpeed = 0.45f;
    float m_rezOutSpeed = 1.0f;
    bool LetMeChangeWorldY = false;
    float m_worldY = 0;
    float m_targetRezVal = 0;
    float m_rezVal = 0;
    bool m_forceInvisible = false;
    float hiddenstate = -1;
    bool useHiDefShader = false;
    ShaderType lastSetShaderType = ShaderType::ClipPlaneShader;
    std::string shaderDebug;
    float rotSpeed = 0;
    std::int32_t overrideRenderQueue = 3500;

    // Other members' avatars, the forced override, and AR show quads and sounds.
    bool ShouldShowFX() const;
    void addRezzable(IRezzable* rezzable);
    void removeRezzable(IRezzable* rezzable);
    void TriggerRezIn() { m_targetRezVal = 1; }
    void TriggerRezOut() { m_targetRezVal = 0; }
    void OverrideShowFX(bool show) { m_overrideShowFX = show; }
    // Invisible at once: clip-plane shaders at value 0, quads hidden; no
    // sound, no notification.
    void SetForceInvisibleOn();
    // The value stays 0 and moves towards the target from the next frame.
    void SetForceInvisibleOff() { m_forceInvisible = false; }
    bool IsForcedInvisible() const { return m_forceInvisible; }
    bool IsFading() const { return m_rezVal != m_targetRezVal && !m_forceInvisible; }
    bool isRezzedIn() const { return m_rezVal == 1.0f; }
    bool isRezzedOut() const { return m_rezVal == 0.0f; }
    float RezVal() const { return m_rezVal; }
    float TargetRezVal() const { return m_targetRezVal; }

    // Every material of every renderer of the avatar, collected on first use.
    const std::vector<std::shared_ptr<Engine::Material>>& GetAllMaterials();
    // Collects them again (after the avatar's meshes changed or were stitched).
    void refreshMaterials();
    void SwitchMaterialShaders(ShaderType type);
    void SetRezShaderParams(float rez_value);
    void UpdateEffectQuads(float rez_value);
    float GetWorldYForRezVal(float rez_value) const { return rez_value * kRezHeight_m + (m_worldY - kRezBelow_m); }
    void refreshRezFXShaders() { SetRezShaderParams(m_rezVal); }
    void onRezIn();
    void onRezzedOut();
    void PlayRezInSFX();
    void PlayRezOutSFX();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnPostLoadExperience();
    void Apply(float rez_value);
    bool m_materialsCollected = false;
    bool m_listening = false;
};

}  // namespace Zorvik
