/*
 * Covers the view with two independent effects, a stack of fade layers and a two-bar shutter, and
 * turns their state into drawing, a mixer level and an input hold. The fade tasks change the
 * layers; OnPostRender draws the shutter, blends the stack and draws the result over it. Update
 * moves the shutter and takes or gives back the input hold. The mixer and input callbacks live in
 * a per-runtime Sinks record, apart from the component, each with an owner who alone can remove
 * it.
 */
#include "xr/fade/ScreenFade.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/render/GL.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ScreenFade, "Zorvik.ScreenFade",
                          Engine::Field("m_shutter_speed", &Zorvik::ScreenFade::m_shutter_speed));

namespace Zorvik {

namespace {

constexpr float kQuadDepth = 0.05f;
// The mixer's level at full audio fade: 10 · log10(1e-6) = -60 dB.
constexpr float kMinAudioGain = 0.000001f;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

struct Corner {
    float x, y;
};

// One quad per four corners, in a pushed unit orthographic projection.
void DrawQuads(const Engine::Material& material, std::initializer_list<Corner> corners) {
    Engine::GL::PushMatrix();
    material.SetPass(0);
    Engine::GL::LoadOrtho();
    Engine::GL::Begin(Engine::GLMode::Quads);
    Engine::GL::Color(Engine::Color(1, 1, 1, 1));
    for (const Corner& c : corners) Engine::GL::Vertex3(c.x, c.y, kQuadDepth);
    Engine::GL::End();
    Engine::GL::PopMatrix();
}

}  // namespace

ScreenFade::Sinks& ScreenFade::SinksOf() { return Engine::Runtime::Get().Service<Sinks>(); }

void ScreenFade::SetMixerFadeLevelSink(const void* owner, std::function<void(float)> sink) {
    Sinks& s = SinksOf();
    s.mixerFadeLevel = std::move(sink);
    s.mixerOwner = owner;
}

// Only the current owner can remove the sink. If A sets one, B replaces it and A then removes its
// own, B's stays in place.
void ScreenFade::RemoveMixerFadeLevelSink(const void* owner) {
    Sinks& s = SinksOf();
    if (s.mixerOwner != owner) return;
    s.mixerFadeLevel = nullptr;
    s.mixerOwner = nullptr;
}

void ScreenFade::SetInputHandler(const void* owner, std::function<void()> disableAllInput,
                                 std::function<void()> enableAllInput) {
    Sinks& s = SinksOf();
    s.disableAllInput = std::move(disableAllInput);
    s.enableAllInput = std::move(enableAllInput);
    s.inputOwner = owner;
}

void ScreenFade::RemoveInputHandler(const void* owner) {
    Sinks& s = SinksOf();
    if (s.inputOwner != owner) return;
    s.disableAllInput = nullptr;
    s.enableAllInput = nullptr;
    s.inputOwner = nullptr;
}

void ScreenFade::Wake() {
    Singleton<ScreenFade>::Wake();
    const auto shader = Engine::Shader::Find("Hidden/ScreenFadeShader");
    if (!shader) Engine::Debug::LogError("ScreenFade: no shader Hidden/ScreenFadeShader");
    // Each effect needs its own material: the fade's colour is rewritten while rendering, the
    // shutter's stays the opaque black set below.
    fadeMaterial = std::make_shared<Engine::Material>(shader);
    shutterMaterial = std::make_shared<Engine::Material>(shader);
    if (shader && shader->HasProperty("Tiling")) {
        fadeMaterial->SetTextureScale("Tiling", Engine::Vector2(1, 1));
        shutterMaterial->SetTextureScale("Tiling", Engine::Vector2(1, 1));
    }
    fadeMaterial->SetColor(Engine::Color(0, 0, 0, 0));
    shutterMaterial->SetColor(Engine::Color(0, 0, 0, 1));
}

void ScreenFade::Teardown() {
    Singleton<ScreenFade>::Teardown();
    // A hold this fade took would otherwise stay on the count for good.
    if (m_holdingInput) {
        m_holdingInput = false;
        if (const Sinks& s = SinksOf(); s.enableAllInput) s.enableAllInput();
    }
}

void ScreenFade::OnApplicationQuit() { StopAllCoroutines(); }

std::shared_ptr<Fader> ScreenFade::Add(std::shared_ptr<Fader> fader) {
    ScreenFade* fade = instance();
    if (!fade || !fader) return fader;
    if (std::find(fade->faders.begin(), fade->faders.end(), fader) != fade->faders.end())
        Engine::Debug::LogError("Double fade add!");
    fade->faders.push_back(fader);
    return fader;
}

// Takes off one entry per call, so a fader added twice needs two removals. A tween can outlast the
// screen fade, hence the check that one exists.
void ScreenFade::Remove(const std::shared_ptr<Fader>& fader) {
    if (!exists()) return;
    auto& stack = instance()->faders;
    if (auto it = std::find(stack.begin(), stack.end(), fader); it != stack.end()) stack.erase(it);
}

// The fader goes onto the stack before the tween so that its rise is visible, and it stays there
// afterwards, keeping the view covered until it is removed, for example by FadeIn with the same
// fader.
Engine::Coroutine ScreenFade::FadeOut(std::shared_ptr<Fader> fader, std::optional<FadeParams> params) {
    if (!fader) co_return;
    FadeParams p = params.value_or(FadeParams{});
    p.targetAlpha = 1;
    Add(fader);
    co_await fader->TweenTo(p);
}

// Does not add the fader: one that is not on the stack still tweens but is not drawn.
Engine::Coroutine ScreenFade::FadeIn(std::shared_ptr<Fader> fader, std::optional<FadeParams> params) {
    if (!fader) co_return;
    FadeParams p = params.value_or(FadeParams{});
    p.targetAlpha = 0;
    co_await fader->TweenTo(p);
    Remove(fader);
}

// Leaves the shutter's position alone, so opening during a close turns back from where the bars
// are. When already Opened, the new speed is not taken over either.
void ScreenFade::OpenShutter(float speed) {
    if (m_shutter_state == ShutterState::Opened) return;
    m_shutter_state = ShutterState::Opening;
    m_shutter_target = 0;
    m_shutter_speed = speed;
}

void ScreenFade::CloseShutter(float speed) {
    if (m_shutter_state == ShutterState::Closed) return;
    m_shutter_state = ShutterState::Closing;
    m_shutter_target = 1;
    m_shutter_speed = speed;
}

void ScreenFade::CombineFaders() {
    Engine::Color c(1, 1, 1, 1);
    float a = 0;
    float b = 0;
    for (const auto& fader : faders) {
        const float alpha = fader->m_alpha;
        // Skipping clear layers avoids 0 / 0 in the weight below; their audio alpha is left out as
        // well.
        if (!(alpha > 0)) continue;
        // The first visible layer gets weight 1, so the initial white never shows. Black at 0.5
        // followed by white at 0.5 gives a weight of 0.5, a mid grey, and a combined alpha of 0.5
        // + 0.5 · 0.5 = 0.75.
        const float w = alpha / (a + alpha);
        c = c * (1 - w) + fader->m_color * w;
        a = a + (1 - a) * alpha;
        b = b + (1 - b) * fader->m_audioAlpha;
    }
    m_current_color = c;
    m_current_alpha = a;
    m_current_audio_alpha = b;
}

void ScreenFade::OnPostRender(Engine::Camera*) {
    if (ShutterEnabled && shutterAmount > 0 && shutterMaterial) {
        // Half the amount for each of two bars, from the bottom and the top edge: at 0.5 they
        // cover 0 to 0.25 and 0.75 to 1 of the height, and at 1 they meet in the middle.
        const float s = shutterAmount / 2;
        DrawQuads(*shutterMaterial, {{0, 0}, {0, s}, {1, s}, {1, 0}, {0, 1 - s}, {1, 1 - s}, {1, 1}, {0, 1}});
    }
    CombineFaders();
    // Sent on each render, also with no layers, so the level returns to 0 dB once the stack is
    // empty. An audio alpha of 0.9 gives -10 dB; at 1 the floor keeps the logarithm finite.
    if (const Sinks& s = SinksOf(); s.mixerFadeLevel)
        s.mixerFadeLevel(10.0f * std::log10(std::max(1.0f - m_current_audio_alpha, kMinAudioGain)));
    if (m_current_alpha != 0 && fadeMaterial) {
        Engine::Color c = m_current_color;
        c.a = m_current_alpha;
        fadeMaterial->SetColor(c);
        DrawQuads(*fadeMaterial, {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    }
}

void ScreenFade::Update() {
    if (m_shutter_current != m_shutter_target) {
        // The speed is in percent of the full travel per second: at 200, a frame of 0.02 s moves
        // the shutter by 0.04. Clamping lands exactly on 0 or 1, which the equality tests with the
        // target rely on.
        const float step = static_cast<float>(Engine::Time::deltaTime()) * m_shutter_speed / 100.0f;
        if (m_shutter_state == ShutterState::Closing)
            m_shutter_current = Clamp01(m_shutter_current + step);
        else if (m_shutter_state == ShutterState::Opening)
            m_shutter_current = Clamp01(m_shutter_current - step);
        shutterAmount = m_shutter_current;
    }
    // Settled whether or not it moved this frame: an open asked for before a
    // close had moved at all is already where it is going, and would
    // otherwise stay Opening (input off) for good.
    if (m_shutter_current == m_shutter_target) {
        if (m_shutter_state == ShutterState::Closing && m_shutter_current == 1) m_shutter_state = ShutterState::Closed;
        if (m_shutter_state == ShutterState::Opening && m_shutter_current == 0) m_shutter_state = ShutterState::Opened;
    }

    const Sinks& s = SinksOf();
    if (!s.inputOwner) return;
    // Input stays off while the shutter is still opening, not just while it is closed or closing;
    // the layers matter only once it is Opened.
    bool suppress = m_shutter_state != ShutterState::Opened;
    if (!suppress)
        suppress = std::any_of(faders.begin(), faders.end(), [](const auto& f) { return f->IsSuppressingInput(); });
    if (suppress != m_suppressingInput)
        Engine::Debug::Log(suppress ? "ScreenFade disabling input" : "ScreenFade enabling input");
    m_suppressingInput = suppress;
    // The count is shared: hold it while the view is covered (also when it was
    // covered from the first frame) and give back only this fade's own hold.
    if (suppress && !m_holdingInput) {
        if (s.disableAllInput) s.disableAllInput();
        m_holdingInput = true;
    } else if (!suppress && m_holdingInput) {
        if (s.enableAllInput) s.enableAllInput();
        m_holdingInput = false;
    }
}

}  // namespace Zorvik
