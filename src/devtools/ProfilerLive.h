#pragma once
// The live profiler overlay: two readouts floating one unit in front of the
// user's head, the frame rate and frame time ("FPS  62.5\nTime 16") and a
// temperature line ("Temp N/A": nothing is measured). In AR the frame-rate
// readout adds the AR platform's ambient light estimate ("\nAmbient: 0.8").
//
// Made on demand by the profiling menu through createIfMissing, from the
// object template "ProfilerLiveDisplay", kept across scene loads as a child
// of the head. Inactive while both readouts are off; switching either on
// activates it. With UseAverageValues the frame-rate readout shows the means
// of the last five frames and so changes every fifth frame.
//
// Frame times are measured on a stopwatch that runs only while the frame-rate
// readout is on: each reading covers the time from the previous reading (or
// the switch) to this one. Times in ms, rates in frames per second, both
// shown rounded to two decimals without trailing zeros.

#include <array>
#include <string>

#include "foundation/Singleton.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Stopwatch.h"

namespace Engine {
class TextMesh;
}

namespace Zorvik {

class ProfilerLive : public Singleton<ProfilerLive> {
public:
    static constexpr const char* k_template_name = "ProfilerLiveDisplay";
    static constexpr int kRingSize = 5;

    // --- Scene data (from the template) ---
    Engine::Ref<Engine::TextMesh> m_FPS_display;
    Engine::Ref<Engine::TextMesh> m_temp_display;
    Engine::Ref<Engine::GameObject> m_FPS_object;
    Engine::Ref<Engine::GameObject> m_temp_object;

    // Show means over five frames; false at start.
    bool UseAverageValues = false;

    // Instantiates the overlay under the head at (0, 0, 1) when none exists.
    // Logs an error and makes nothing without the template or a head.
    static void createIfMissing();

    bool ShowFPS() const { return _m_show_fps; }
    void SetShowFPS(bool value);
    bool ShowTemp() const { return _m_show_temp; }
    void SetShowTemp(bool value);

    // The last single-frame values and the last means (0 before the first).
    double LastFramerate() const { return m_last_framerate; }
    double LastFrametime() const { return m_last_frametime; }
    double AverageFramerate() const { return m_avg_framerate; }
    double AverageFrametime() const { return m_avg_frametime; }

    void Update() override;

protected:
    void Wake() override;

private:
    void UpdateActive();
    std::string FrameRateText(double framerate, double frametime) const;

    bool _m_show_fps = false;
    bool _m_show_temp = false;
    Engine::Stopwatch m_frametime_stopwatch;
    std::array<double, kRingSize> m_last_5_framerates{};
    std::array<double, kRingSize> m_last_5_frametimes{};
    double m_avg_framerate = 0;
    double m_avg_frametime = 0;
    double m_last_framerate = 0;
    double m_last_frametime = 0;
    int m_this_frame_index = 0;
};

}  // namespace Zorvik
