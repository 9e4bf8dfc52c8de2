/*
 * Puts a text overlay in front of the user's head with the frame rate, the frame time and a fixed
 * temperature line. createIfMissing hangs the template instance under the head, Wake starts it
 * with both readouts off, and the two setters switch the readouts and, through UpdateActive, the
 * whole object. While the frame-rate readout is on, Update closes one stopwatch reading, turns it
 * into text and starts the next. The setters are the way back on from the inactive state, so they
 * must be called from outside the overlay.
 */
#include "devtools/ProfilerLive.h"

#include <string>

#include "ar/ARSupport.h"
#include "foundation/SceneObjectExt.h"
#include "foundation/TextFormat.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/render/TextMesh.h"
#include "ui/LookAtCamera.h"
#include "xr/head/Head.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ProfilerLive, "Zorvik.ProfilerLive",
                          Engine::Field("m_FPS_display", &Zorvik::ProfilerLive::m_FPS_display),
                          Engine::Field("m_temp_display", &Zorvik::ProfilerLive::m_temp_display),
                          Engine::Field("m_FPS_object", &Zorvik::ProfilerLive::m_FPS_object),
                          Engine::Field("m_temp_object", &Zorvik::ProfilerLive::m_temp_object));

namespace Zorvik {

void ProfilerLive::createIfMissing() {
    if (exists()) return;
    // Checked before anything is loaded, because the new object is parented to the head further
    // down.
    if (!Head::exists()) {
        Engine::Debug::LogError("ProfilerLive: no head to carry the overlay");
        return;
    }
    auto tmpl = Engine::Resources::Load<Engine::Template>(k_template_name);
    if (!tmpl) {
        Engine::Debug::LogError(std::string("ProfilerLive: resource '") + k_template_name + "' not found");
        return;
    }
    Engine::GameObject* obj = Engine::Instantiate(tmpl);
    if (!obj) return;
    SceneObjectExt::KeepAcrossScenes(obj, false);
    Engine::Transform* t = obj->transform();
    // Parented first, so that the position, rotation and scale set next are relative to the head.
    t->SetParent(Head::instance()->transform(), false);
    t->SetLocalPosition(Engine::Vector3(0, 0, 1));
    t->SetLocalRotation(Engine::Quaternion::identity);
    t->SetLocalScale(Engine::Vector3(1, 1, 1));
}

void ProfilerLive::Wake() {
    Singleton<ProfilerLive>::Wake();
    // Going through the setters also stops the stopwatch and hides both readout objects; after the
    // second call the overlay itself is inactive.
    SetShowFPS(false);
    SetShowTemp(false);
    for (Engine::TextMesh* text : {m_FPS_display.get(), m_temp_display.get()}) {
        if (!text) continue;
        text->color = Engine::Color::green;
        text->gameObject()->AddComponent<LookAtCamera>();
    }
}

void ProfilerLive::SetShowFPS(bool value) {
    _m_show_fps = value;
    if (value) {
        // Timing starts at the switch, so the first reading leaves out the time the readout was
        // off.
        m_frametime_stopwatch.Restart();
    } else {
        m_frametime_stopwatch.Stop();
    }
    if (Engine::GameObject* o = m_FPS_object.get()) o->SetActive(value);
    UpdateActive();
}

void ProfilerLive::SetShowTemp(bool value) {
    _m_show_temp = value;
    if (Engine::GameObject* o = m_temp_object.get()) o->SetActive(value);
    UpdateActive();
}

void ProfilerLive::UpdateActive() { gameObject()->SetActive(_m_show_fps || _m_show_temp); }

std::string ProfilerLive::FrameRateText(double framerate, double frametime) const {
    std::string text = "FPS  ";
    TextFormat::AppendDecimals(text, framerate, 2);
    text += "\nTime ";
    TextFormat::AppendDecimals(text, frametime, 2);
    return text;
}

void ProfilerLive::Update() {
    if (_m_show_fps) {
        m_frametime_stopwatch.Stop();
        m_last_frametime = m_frametime_stopwatch.ElapsedMilliseconds();
        // A frame of 20 ms gives 1000 / 20 = 50 frames per second.
        m_last_framerate = 1000.0 / m_last_frametime;
        std::string text;
        if (UseAverageValues) {
            m_last_5_framerates[static_cast<std::size_t>(m_this_frame_index)] = m_last_framerate;
            m_last_5_frametimes[static_cast<std::size_t>(m_this_frame_index)] = m_last_frametime;
            // The means are renewed only when the ring is full. The rate is the mean of the rates,
            // not the inverse of the mean time: four frames of 10 ms and one of 20 ms give (4 *
            // 100 + 50) / 5 = 90 FPS beside a time of 60 / 5 = 12 ms.
            if (++m_this_frame_index >= kRingSize) {
                double rates = 0;
                double times = 0;
                for (int i = 0; i < kRingSize; ++i) {
                    rates += m_last_5_framerates[static_cast<std::size_t>(i)];
                    times += m_last_5_frametimes[static_cast<std::size_t>(i)];
                }
                m_avg_framerate = rates / kRingSize;
                m_avg_frametime = times / kRingSize;
                m_this_frame_index = 0;
            }
            text = FrameRateText(m_avg_framerate, m_avg_frametime);
        } else {
            text = FrameRateText(m_last_framerate, m_last_frametime);
        }
        if (ZorvikDynamicReality::isAR()) {
            text += "\nAmbient: ";
            // Without an ARSupport instance the line still appears, with an estimate of 0.
            const float ambient = ARSupport::exists() ? ARSupport::instance()->getAmbientLightEstimate() : 0.0f;
            text += TextFormat::ShortFloat(ambient);
        }
        if (Engine::TextMesh* display = m_FPS_display.get()) display->text = text;
        // Restarted last, so building the text is not counted in the next reading.
        m_frametime_stopwatch.Restart();
    }
    if (_m_show_temp) {
        if (Engine::TextMesh* display = m_temp_display.get()) display->text = "Temp N/A";
    }
}

}  // namespace Zorvik
