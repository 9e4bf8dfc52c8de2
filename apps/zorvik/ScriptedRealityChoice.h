#pragma once
// What the person holding the headless device taps on the reality menu, from
// the device description:
//
//   "person": { "realityMenuChoice": "Magic Window" }
//
// The value is the label of the bubble they tap. Once the reality menu shows
// a bubble with that label among the bubbles drawn on the screen (the UI
// read-back), it is selected as a finger's tap does, once in the run. While
// the menu shows bubbles but none with that label, the person waits, as a
// person who does not find what they look for would: the first time, the
// log names the label and what the menu offers instead. Without the key
// nobody taps and the app waits at the menu.
//
//   ScriptedRealityChoice person(runtime.Service<Engine::DeviceDescription>());
//   ... loop.Tick(dt); person.AfterFrame(); ...

#include <cstddef>
#include <optional>
#include <string>

namespace Engine {
class DeviceDescription;
}

namespace ZorvikApps {

class ScriptedRealityChoice {
public:
    static constexpr const char* kKey = "person.realityMenuChoice";
    // A bubble's label is a few words; caps what a broken description can
    // make us hold and repeat in the log.
    static constexpr std::size_t kMaxLabel_bytes = 120;

    // Reads the key; a value that is not a text of 1 to kMaxLabel_bytes
    // bytes without control characters is named in the log and ignored.
    explicit ScriptedRealityChoice(const Engine::DeviceDescription& device);

    // Between frames, in the runtime's scope: looks at the screen and taps.
    void AfterFrame();

    // Whether the tap has been made.
    bool tapped() const noexcept { return m_tapped; }

private:
    std::optional<std::string> m_label;
    bool m_tapped = false;
    bool m_toldMissing = false;
};

}  // namespace ZorvikApps
