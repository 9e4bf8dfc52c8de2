/*
 * Simulates recording devices on audio time. MicrophoneState builds its device list from the
 * device description, and the static Microphone functions look a device up by name and change its
 * fields. Advance turns elapsed time into whole frames, and Record resamples the device's input
 * into the recording clip. Start returns the same clip that Record writes to, so the caller sees
 * samples as they arrive.
 */
#include "platform/audio/Microphone.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/audio/MicrophoneState.h"
#include "platform/audio/SoftwareMixer.h"
#include "platform/audio/WavCodec.h"
#include "platform/engine/Debug.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"

namespace Engine {

namespace {
constexpr std::size_t kMaxDevices = 32;  // caps what a device description lists

// Tries the name as a resource first, then as a file path, where the clip is named after the file
// without its extension. If neither is found, the device keeps a null input and records silence.
std::shared_ptr<AudioClip> LoadInput(const std::string& where) {
    if (auto clip = Resources::Load<AudioClip>(where)) return clip;
    std::ifstream in(where, std::ios::binary);
    if (!in) {
        Debug::LogError("Microphone input '" + where + "' not found");
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return AudioClip::FromWav(std::filesystem::path(where).stem().string(), bytes);
}

MicrophoneState& State() {
    // Recording runs on the mixer's clock, so the mixer must exist.
    SoftwareMixer::Instance();
    return Runtime::Get().Service<MicrophoneState>();
}
}  // namespace

MicrophoneState::MicrophoneState(Runtime& runtime) {
    const auto list = runtime.Service<DeviceDescription>().Find("audio.microphones");
    if (!list || !list->is_array()) return;
    for (const auto& j : *list) {
        if (m_devices.size() >= kMaxDevices) break;
        // Entries without a string name are skipped and do not count towards kMaxDevices.
        if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) continue;
        Device d;
        d.name = j["name"].get<std::string>();
        d.minFrequency = j.value("minFrequency", 0);
        d.maxFrequency = j.value("maxFrequency", 0);
        if (auto in = j.find("input"); in != j.end() && in->is_string()) d.input = LoadInput(in->get<std::string>());
        m_devices.push_back(std::move(d));
    }
}

// An empty name picks the first device, and of devices with equal names the first one wins. Null
// means no match.
MicrophoneState::Device* MicrophoneState::Find(std::string_view name) {
    if (name.empty()) return m_devices.empty() ? nullptr : &m_devices.front();
    for (auto& d : m_devices)
        if (d.name == name) return &d;
    return nullptr;
}

void MicrophoneState::Advance(double dt_s) {
    for (auto& d : m_devices) {
        if (!d.recordingOn || !d.recording) continue;
        // A step of 1/60 s at 11025 Hz is 183.75 frames: 183 are recorded and 0.75 is carried, so
        // the next step comes to 184.5 and records 184.
        d.carry += dt_s * d.recording->frequency();
        const double whole = std::floor(d.carry);
        d.carry -= whole;
        Record(d, int(whole));
    }
}

void MicrophoneState::Record(Device& d, int frames) {
    AudioClip& rec = *d.recording;
    const int length = rec.samples();
    while (frames > 0 && d.recordingOn) {
        // Splits the work at the clip's end. With length 48000, position 47900 and 800 frames due,
        // the first pass writes 100; a looping recording then writes 700 from 0, and any other
        // drops them.
        int n = std::min(frames, length - d.position);
        // Zero-filled first, so a missing input, or one that ends partway through the block,
        // leaves silence.
        m_scratch.assign(std::size_t(n), 0.0f);
        if (d.input) {
            // Linear resampling from the input's rate to the recording's; the
            // input's first channel is what the microphone hears.
            const AudioClip& in = *d.input;
            // Input frames per recorded frame: an input at 44100 Hz recorded at 22050 Hz gives 2.
            const double step = double(in.frequency()) / rec.frequency();
            const int inFrames = in.samples();
            for (int i = 0; i < n; ++i) {
                const double p = d.inputPosition;
                if (p >= inFrames) break;
                const int i0 = int(p);
                const double frac = p - i0;
                const float a = in.Sample(i0, 0);
                // Past the last input frame the neighbour is 0, so the input fades into the
                // silence that follows.
                const float b = i0 + 1 < inFrames ? in.Sample(i0 + 1, 0) : 0.0f;
                m_scratch[std::size_t(i)] = float(a + (b - a) * frac);
                d.inputPosition += step;
            }
        }
        rec.SetData(m_scratch, d.position);
        d.position += n;
        frames -= n;
        if (d.position >= length) {
            // Keeps position below length, so each pass of the loop has at least one frame to
            // write.
            d.position = 0;
            if (!d.loop) d.recordingOn = false;
        }
    }
}

std::vector<std::string> Microphone::devices() {
    std::vector<std::string> out;
    for (const auto& d : State().devices()) out.push_back(d.name);
    return out;
}

std::shared_ptr<AudioClip> Microphone::Start(std::string_view deviceName, bool loop, int lengthSec, int frequency) {
    auto* d = State().Find(deviceName);
    if (!d) {
        Debug::LogError("Microphone.Start: no device '" + std::string(deviceName) + "'");
        return nullptr;
    }
    // These limits also keep the frame count below within int: 3600 s at 384000 Hz is 1382400000.
    if (lengthSec < 1 || lengthSec > kMaxLengthSec || frequency < WavCodec::kMinFrequency ||
        frequency > WavCodec::kMaxFrequency) {
        Debug::LogError("Microphone.Start: refused " + std::to_string(lengthSec) + " s at " +
                        std::to_string(frequency) + " Hz");
        return nullptr;
    }
    auto clip = AudioClip::Create("Microphone", lengthSec * frequency, 1, frequency, false);
    // Nothing on the device has changed yet, so a failure here leaves a running recording as it
    // was.
    if (!clip) return nullptr;
    d->recording = clip;
    d->loop = loop;
    d->recordingOn = true;
    d->position = 0;
    // Drops the fraction left by the previous recording, which may have had another rate.
    d->carry = 0;
    return clip;
}

// Only the device stops; the clip that Start returned keeps what was recorded.
void Microphone::End(std::string_view deviceName) {
    if (auto* d = State().Find(deviceName)) {
        d->recordingOn = false;
        d->position = 0;
    }
}

bool Microphone::IsRecording(std::string_view deviceName) {
    auto* d = State().Find(deviceName);
    return d && d->recordingOn;
}

int Microphone::GetPosition(std::string_view deviceName) {
    auto* d = State().Find(deviceName);
    // A full clip that does not loop also reads 0, so IsRecording is needed to tell that from a
    // recording that has just begun.
    return d && d->recordingOn ? d->position : 0;
}

void Microphone::GetDeviceCaps(std::string_view deviceName, int& minFreq, int& maxFreq) {
    auto* d = State().Find(deviceName);
    minFreq = d ? d->minFrequency : 0;
    maxFreq = d ? d->maxFrequency : 0;
}

bool Microphone::SetInput(std::string_view deviceName, std::shared_ptr<AudioClip> input) {
    auto* d = State().Find(deviceName);
    if (!d) return false;
    d->input = std::move(input);
    // The old position counted frames of the previous input, perhaps at another rate.
    d->inputPosition = 0;
    return true;
}

}  // namespace Engine
