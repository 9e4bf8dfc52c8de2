#include "xr/DemoCamera.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/StrongRandom.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "xr/head/Head.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::DemoCamera, "Zorvik.DemoCamera",
                          Engine::Field("m_manualCameraSwitch", &Zorvik::DemoCamera::m_manualCameraSwitch),
                          Engine::Field("spectatePos", &Zorvik::DemoCamera::spectatePos),
                          Engine::Field("autoShotTime", &Zorvik::DemoCamera::autoShotTime));

namespace Zorvik {

namespace {

// Where the view stands relative to a framed avatar: up and in front of it.
const Engine::Vector3 kAvatarShotOffset{0.0f, 1.2f, 1.4f};

std::string Text(const Engine::Vector3& v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return buf;
}

std::string Text(const Engine::Quaternion& q) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "(%.5f, %.5f, %.5f, %.5f)", q.x, q.y, q.z, q.w);
    return buf;
}

}  // namespace

DemoCamera::DemoCamera() : spectatePos(StrongRandom::GetInt(5)) {}

DemoCamera* DemoCamera::OfHead() {
    if (!Head::exists()) return nullptr;
    Head* head = Head::instance();
    return head ? head->DemoCamera() : nullptr;
}

Engine::GameObject* DemoCamera::SpectatePoint(int pos) {
    const auto catalogue = ExperienceCatalogue::Installed();
    return catalogue ? catalogue->SpectatePoint(pos) : nullptr;
}

void DemoCamera::SetManualSpectatePosition(int pos) {
    endTime = 0.0f;
    m_startShotNow = true;
    m_manualCameraSwitch = true;
    spectatePos = pos;
    UpdateAutomatic();
    // The pointer cursor would be hidden here; a headless build has none.
}

void DemoCamera::UpdateAutomatic() {
    const float now = static_cast<float>(Engine::Time::time());
    if (m_startShotNow || now > endTime) StartShot(now);

    // A shot of no length (or a negative one from scene data) is over at once:
    // dividing by it would put NaN into the pose.
    float fraction = 1.0f;
    if (autoShotTime > 0.0f) fraction = std::clamp((now - startTime) / autoShotTime, 0.0f, 1.0f);
    transform()->SetPositionAndRotation(Engine::Vector3::Lerp(startPos, endPos, fraction),
                                        Engine::Quaternion::Lerp(startDir, endDir, fraction));
}

void DemoCamera::StartShot(float now) {
    m_startShotNow = false;
    startTime = now;
    endTime = now + autoShotTime;
    if (!m_manualCameraSwitch) spectatePos = (spectatePos + StrongRandom::GetInt(4) + 1) % 5;
    Engine::Debug::Log("Auto Camera: " + std::to_string(spectatePos));

    int pos = spectatePos;
    bool placed = false;
    if (pos == 0) {
        const std::vector<NetBehaviourAvatar*> avatars = Engine::Object::FindObjectsOfType<NetBehaviourAvatar>();
        if (!avatars.empty()) {
            Engine::Transform* avatar = StrongRandom::GetOne(avatars)->transform();
            startPos = avatar->TransformPoint(kAvatarShotOffset);
            // Turned round so the view faces the avatar.
            startDir = avatar->rotation() * Engine::Quaternion::Euler(0.0f, 180.0f, 0.0f);
            placed = true;
        } else {
            pos = 1;
        }
    }
    if (!placed) {
        // Any position without a point (out of range, or missing in this
        // experience) keeps the previous pose.
        if (Engine::GameObject* point = SpectatePoint(pos)) {
            startPos = point->transform()->position();
            startDir = point->transform()->rotation();
        }
    }
    endPos = startPos;
    endDir = startDir;
    Engine::Debug::Log("View: " + Text(startPos) + " " + Text(startDir));
    if (Head::exists())
        if (Head* head = Head::instance()) head->transform()->SetPositionAndRotation(startPos, startDir);
}

}  // namespace Zorvik
