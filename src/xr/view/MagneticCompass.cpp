/*
 * Shows the device compass on two children: Start switches the compass on, and Update combines its
 * magnetic heading with the main camera's yaw. A missing child is skipped, and without a main
 * camera the yaw counts as 0.
 */
#include "xr/view/MagneticCompass.h"

#include <cstdio>
#include <string>

#include "platform/engine/ComponentRegistry.h"
#include "platform/input/Compass.h"
#include "platform/input/Input.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/render/Camera.h"
#include "platform/render/TextMesh.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MagneticCompass, "Zorvik.MagneticCompass");

namespace Zorvik {

namespace {
std::string OneDecimal(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

std::string VectorText(const Engine::Vector3& v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", v.x, v.y, v.z);
    return buf;
}
}  // namespace

void MagneticCompass::Start() { Engine::Input::compass().SetEnabled(true); }

void MagneticCompass::Update() {
    const Engine::Compass compass = Engine::Input::compass();
    const float h = compass.magneticHeading();
    float a = 0;
    if (Engine::Camera* main = Engine::Camera::main()) {
        Engine::Vector3 f = main->transform()->forward();
        f.y = 0;
        // The rotation runs from the camera's flattened direction to world forward, so a is the
        // camera's yaw negated. With yaw 90 and heading 30, a is 270 and RotRoot gets -300, the
        // same as 60: yaw minus heading.
        a = Engine::Quaternion::FromToRotation(f, Engine::Vector3::forward).eulerAngles().y;
    }
    if (Engine::GameObject* rot = GetChildNamed("RotRoot"))
        rot->transform()->SetRotation(Engine::Quaternion::Euler(0, -(h + a), 0));
    if (Engine::GameObject* dbg = GetChildNamed("DbgText"))
        if (auto* text = dbg->GetComponent<Engine::TextMesh>())
            text->text = OneDecimal(h) + " : " + VectorText(compass.rawVector());
}

}  // namespace Zorvik
