/*
 * Runs a timed show for a spawned camera prop and then asks for its removal. OnNetworkInit notes
 * the poses and starts takePic, a coroutine that moves on by frames and waits on each device,
 * while Update acts only on the owner's device and cuts the show short on loading or when the time
 * is up. PropState holds the count and the busy flag that the props of one runtime share, and
 * OnDestroy has to settle both whichever way the prop ends.
 */
#include "library/capture/SelfieHandleRemoteCameras.h"

#include "experiences/ExperienceLibrary.h"
#include "library/capture/SelfieCam.h"
#include "menus/SystemMenu.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/NetObjects.h"
#include "platform/animation/ParticleSystem.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/render/MeshRenderer.h"
#include "ui/bubbles/UISFX.h"
#include "ui/panes/Notifications.h"
#include "xr/head/Head.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SelfieHandleRemoteCameras, "Zorvik.SelfieHandleRemoteCameras",
                          Engine::Field("time", &Zorvik::SelfieHandleRemoteCameras::time));

namespace Zorvik {

namespace {
// What the props of one device share.
struct PropState {
    explicit PropState(Engine::Runtime&) {}
    int enabledInstanceCount = 0;
    bool takingpic = false;
};
PropState& Props() { return Engine::Runtime::Get().Service<PropState>(); }

void PlaySound(const UISFXRecord UISFX::*which) {
    if (UISFX::exists()) SystemMenu::Play(UISFX::instance()->*which);
}
}  // namespace

int SelfieHandleRemoteCameras::enabledInstanceCount() { return Props().enabledInstanceCount; }
bool SelfieHandleRemoteCameras::takingpic() { return Props().takingpic; }

void SelfieHandleRemoteCameras::Awake() {
    NetBehaviour::Awake();
    ++Props().enabledInstanceCount;
    // Pairs the decrement in OnDestroy with this increment, so a prop whose Awake did not run, or
    // a second OnDestroy, leaves the count alone.
    m_counted = true;
}

void SelfieHandleRemoteCameras::OnDestroy() {
    // takePic pauses notifications and does not resume them itself, so the release has to happen
    // here.
    if (Notifications::exists()) Notifications::instance()->Pause(false);
    if (!m_counted) return;
    m_counted = false;
    PropState& props = Props();
    --props.enabledInstanceCount;
    // A prop destroyed mid-show ends its routine here: the next prop's is no second one.
    if (m_running) props.takingpic = false;
}

void SelfieHandleRemoteCameras::OnNetworkInit(NetIdentity* identity) {
    (void)identity;
    Engine::Transform* self = transform();
    // The spawn pose is the end of the flight and must be read before the prop is moved to its
    // start below.
    endPos = self->position();
    endRot = self->rotation();
    // Without a start point the prop grows where it was spawned.
    startPos = endPos;
    startRot = endRot;
    if (Engine::GameObject* start = Engine::GameObject::Find("SelfieCameraStartPos")) {
        startPos = start->transform()->position();
        startRot = start->transform()->rotation();
    }
    self->SetPositionAndRotation(startPos, startRot);
    if (auto* model = GetComponentInChildren<Engine::MeshRenderer>(true)) {
        modelTransform = Engine::Ref<Engine::Transform>(model->transform());
        startScale = modelTransform->localScale();
        modelTransform->SetLocalScale(Engine::Vector3(0.00001f, 0.00001f, 0.00001f));
    }
    go = Engine::Ref<Engine::GameObject>(Engine::GameObject::Find("SelfieCameraPoint"));
    if (go && Head::exists())
        if (auto* selfie = dynamic_cast<SelfieCam*>(Head::instance()->SelfieCam())) selfie->SetCamToObj(go.get());
    StartCoroutine(takePic());
}

Engine::Coroutine SelfieHandleRemoteCameras::takePic() {
    PropState& props = Props();
    if (props.takingpic) Engine::Debug::LogError("takePic() :- trying to take a pic when already taking a pic.");
    props.takingpic = true;
    m_running = true;

    float t = 0;
    do {
        t += Engine::Time::deltaTime();
        // The factor 2 makes the growth end at kGrow_s: at t = 0.25 s half the size is reached, at
        // 0.5 s all of it. The 0.5 in the flight is tied to kFly_s in the same way, so change each
        // pair together.
        if (modelTransform)
            modelTransform->SetLocalScale(startScale * Engine::Mathf::SmoothStep(0, 1, Engine::Mathf::Clamp01(t * 2)));
        co_await Engine::NextFrame();
    } while (t < kGrow_s);

    t = 0;
    do {
        t += Engine::Time::deltaTime();
        const float a = Engine::Mathf::SmoothStep(0, 1, Engine::Mathf::Clamp01(t * 0.5f));
        transform()->SetPositionAndRotation(Engine::Vector3::Lerp(startPos, endPos, a),
                                            Engine::Quaternion::Slerp(startRot, endRot, a));
        co_await Engine::NextFrame();
    } while (t < kFly_s);

    transform()->SetPositionAndRotation(endPos, endRot);
    if (Notifications::exists()) Notifications::instance()->Pause(true);
    Engine::ParticleSystem* flashes = GetComponentInChildren<Engine::ParticleSystem>(true);
    if (flashes) {
        PlaySound(&UISFX::selfiephoto);
        // Eight flashes 0.25 s apart take 2 s, the shutter sound follows at 2.75 s, the double
        // flash at 3 s and the end at 4.5 s. The branch without particles waits 3 + 1.5 s, so both
        // last the same.
        for (int i = 0; i < kFlashes; ++i) {
            flashes->Emit(1);
            co_await Engine::WaitForSeconds(0.25);
        }
        co_await Engine::WaitForSeconds(0.75);
        PlaySound(&UISFX::photo);
        co_await Engine::WaitForSeconds(0.25);
        flashes->Emit(2);
        co_await Engine::WaitForSeconds(1.5);
    } else {
        co_await Engine::WaitForSeconds(3);
        co_await Engine::WaitForSeconds(1.5);
    }

    RequestDestroy();
    m_destroyed = true;
    // Given up here together with m_running, so that OnDestroy does not later clear a flag that
    // another prop has taken.
    props.takingpic = false;
    m_running = false;
}

void SelfieHandleRemoteCameras::RequestDestroy() {
    if (NetObjects::exists()) NetObjects::instance()->NetworkDestroy(gameObject());
}

void SelfieHandleRemoteCameras::Update() {
    NetIdentity* ident = GetNetIdentity();
    if (!ident || ident->m_owner != NetOwner::Local) return;
    // Loading and the time limit share m_destroyed, so Update asks for the removal at most once.
    if (!m_destroyed && ExperienceLibrary::exists() && ExperienceLibrary::instance()->IsLoading()) {
        m_destroyed = true;
        RequestDestroy();
    }
    time -= Engine::Time::deltaTime();
    if (time < 0 && !m_destroyed) {
        m_destroyed = true;
        RequestDestroy();
    }
}

}  // namespace Zorvik
