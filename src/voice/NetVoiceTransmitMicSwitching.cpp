// The transmitter's microphone: keeps the list in step with the device,
// picks or keeps the microphone, chooses the voice format that suits it and
// runs the stop, switch and restart steps.

#include <algorithm>

#include "foundation/EventHandlers.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "voice/AndroidAudioDeviceUtils.h"
#include "voice/AndroidJavaMicrophone.h"
#include "voice/NetVoiceTransmit.h"

namespace Zorvik {

namespace {
// Sorts its own copy, so the device order, whose front is the preferred microphone, is not
// disturbed. Equal priorities keep their order.
std::vector<std::shared_ptr<IMicrophone>> ByPriority(std::vector<std::shared_ptr<IMicrophone>> list) {
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->Priority() < b->Priority(); });
    return list;
}
}  // namespace

// Compares name and type rather than pointers, so two wrappers of the same device count as one
// microphone.
bool NetVoiceTransmit::CompareMic(IMicrophone& a, IMicrophone& b) {
    return a.GetMicrophoneName() == b.GetMicrophoneName() && a.GetMicrophoneType() == b.GetMicrophoneType();
}

std::string NetVoiceTransmit::MicString(IMicrophone& m) {
    return m.GetMicrophoneName() + " (type: $" + std::to_string(m.GetMicrophoneType()) + ")";
}

std::shared_ptr<IMicrophone> NetVoiceTransmit::CreateMicrophone(const std::string& name, std::int32_t deviceType) {
    return std::make_shared<AndroidJavaMicrophone>(name, deviceType);
}

// Switching needs at least two listed microphones and is refused while a Bluetooth headset is in
// use.
bool NetVoiceTransmit::AllowMicSwitch() const {
    if (!AvailableMicrophones || AvailableMicrophones->size() < 2) return false;
    return !microphone || microphone->MicrophoneType() != StandardisedMicrophoneType::BluetoothHeadset;
}

// True without a microphone, during the reset HandlePause runs, or when the device now lists
// another microphone first. An empty list does not force a switch; ConfigureAvailableMics handles
// that case by stopping.
bool NetVoiceTransmit::ForceSwitchMicrophone() const {
    if (!microphone || FORCE_MIC_RESET) return true;
    return AvailableMicrophones && !AvailableMicrophones->empty() &&
           !CompareMic(*AvailableMicrophones->front(), *microphone);
}

void NetVoiceTransmit::ConfigureAvailableMics(bool startUponDetection) {
    std::vector<std::shared_ptr<IMicrophone>> found;
    for (const auto& device : AndroidAudioDeviceUtils::GetMicrophones()) {
        const std::string name = device->getProductName();
        const int type = device->getType();
        std::shared_ptr<IMicrophone> kept;
        // A device seen before keeps its wrapper object. The pointer comparison below depends on
        // that: fresh wrappers would make every refresh look like a change.
        if (AvailableMicrophones)
            for (const auto& m : *AvailableMicrophones)
                if (m && m->GetMicrophoneType() == type && m->GetMicrophoneName() == name) kept = m;
        if (kept) {
            Engine::Debug::Log("Microphone " + name + " (Type: " + std::to_string(type) + ") exists already - retaining.");
        } else {
            Engine::Debug::Log("Microphone " + name + " (Type: " + std::to_string(type) + ") found - creating wrapper.");
            kept = CreateMicrophone(name, type);
        }
        found.push_back(std::move(kept));
    }

    bool notify = false;
    // The first configuration has nothing to compare with and sends no event. Later, both lists
    // are sorted first, so devices of different priority that merely swap places do not count as a
    // change, while an added or removed one does.
    if (AvailableMicrophones) {
        const auto before = ByPriority(*AvailableMicrophones);
        const auto after = ByPriority(found);
        notify = before != after;  // identity, position by position
    }
    Engine::Debug::Log(std::string("Will trigger microphone update notification? ") + (notify ? "True" : "False"));
    // Must be stored before ForceSwitchMicrophone is called, which looks at the front of this
    // list.
    AvailableMicrophones = std::move(found);
    const auto& list = *AvailableMicrophones;

    const bool kept = !ForceSwitchMicrophone();
    // Captures notify by value because the callback runs inside coroutines that can outlive this
    // call.
    auto updated = [this, notify] {
        if (notify) EventHandlers::Send(this, MicrophonesUpdated{});
    };
    if (kept && list.empty()) {
        Engine::Debug::Log("No microphones available. Stopping all.");
        StartCoroutine(StopMicrophone([updated](std::shared_ptr<IMicrophone>) { updated(); }));
        return;
    }
    if (!kept && startUponDetection && !list.empty()) {
        Engine::Debug::Log("No current mic - starting first available microphone.");
        StartCoroutine(StartMicrophone(list.front(), [updated](std::shared_ptr<IMicrophone> m) {
            if (m)
                Engine::Debug::Log("Automatically started " + m->GetMicrophoneName());
            else
                Engine::Debug::Log("Mic was null after call to StartMicrophone");
            updated();
        }));
        return;
    }
    // Here microphone is not null: ForceSwitchMicrophone returns true without one.
    if (kept) {
        Engine::Debug::Log("We currently have a microphone. Not switching.");
        if (microphone->Started()) return;
        StartCoroutine(StartMicrophone(microphone, [updated](std::shared_ptr<IMicrophone> m) {
            if (m) Engine::Debug::Log("Automatically started " + m->GetMicrophoneName());
            updated();
        }));
        return;
    }
    Engine::Debug::Log(list.empty() ? "No microphones available." : "startUponDetection is false - doing nothing.");
    updated();
}

void NetVoiceTransmit::PrepMicAndStart(bool startUponDetection) {
    ConfigureAvailableMics(startUponDetection);
    if (!AvailableMicrophones || AvailableMicrophones->empty()) return;
    microphone = AvailableMicrophones->front();
    // The device's rates pick the format first; a Bluetooth headset then overrides the result with
    // opus8k. StartMicrophone follows the same rule, so the two must stay alike.
    NetVoice::PacketFormat format = SetOpusQuality();
    if (AndroidAudioDeviceUtils::IsBluetoothHeadset(microphone->GetMicrophoneName()))
        format = NetVoice::PacketFormat::opus8k;
    PrepareToTransmit(format);
    // Set last, since it lets Update send; with no microphone found the method returns earlier and
    // leaves it unchanged.
    m_prepared = true;
}

NetVoice::PacketFormat NetVoiceTransmit::SetOpusQuality() {
    Engine::Debug::Log("Setting Opus Quality");
    int lowest = 8000, highest = 48000;
    if (microphone)
        AndroidAudioDeviceUtils::GetDeviceCaps(microphone->GetMicrophoneName(), microphone->GetMicrophoneType(), lowest,
                                               highest);
    // A highest rate of 0 counts as no upper limit. Otherwise the result is rounded down: 44100
    // gives opus24k, 16000 gives opus16k and 11025 gives opus8k. Without a microphone the defaults
    // lead to opus48k.
    if (lowest >= 0 && (highest == 0 || highest >= 48000)) return NetVoice::PacketFormat::opus48k;
    if (highest >= 24000) return NetVoice::PacketFormat::opus24k;
    if (highest >= 16000) return NetVoice::PacketFormat::opus16k;
    return NetVoice::PacketFormat::opus8k;
}

Engine::Coroutine NetVoiceTransmit::StartMicrophone(std::shared_ptr<IMicrophone> newMicrophone, MicCallback callback) {
    if (!newMicrophone) {
        Engine::Debug::LogError("New Microphone was null - cannot start a non-existent mic!");
        co_return;
    }
    if (microphone) {
        Engine::Debug::Log("Comparing old " + MicString(*microphone) + " to new " + MicString(*newMicrophone));
        if (CompareMic(*microphone, *newMicrophone)) {
            if (callback) callback(microphone);
            co_return;
        }
        Engine::Debug::Log("Shutdown of " + MicString(*microphone) + " required");
        // Stopping can take many frames; the flag keeps Update away from the microphone and
        // encoder meanwhile.
        switchingMicrophone = true;
        co_await StopMicrophone(nullptr);
    }
    switchingMicrophone = true;
    microphone = newMicrophone;
    EventHandlers::Send(this, MicrophoneSwitched{microphone});
    co_await Engine::NextFrame();

    NetVoice::PacketFormat format = SetOpusQuality();
    // Tested again because another coroutine may have released the microphone during the frame
    // just waited.
    if (microphone && AndroidAudioDeviceUtils::IsBluetoothHeadset(microphone->GetMicrophoneName()))
        format = NetVoice::PacketFormat::opus8k;
    Engine::Debug::Log("Opus configured");
    PrepareToTransmit(format);
    // Update needs this flag cleared and m_prepared set; both change after the encoder is ready,
    // with no wait between them.
    switchingMicrophone = false;
    m_prepared = true;
    co_await Engine::NextFrame();
    if (callback) callback(microphone);
}

void NetVoiceTransmit::CloseDownEncode() {
    // Cleared first, so nothing is sent with the encoder released below. PrepareToTransmit makes a
    // new one.
    m_prepared = false;
    if (microphone) microphone->Stop();
    if (OpusEncoder) OpusEncoder->Finish();
    OpusEncoder.reset();
}

Engine::Coroutine NetVoiceTransmit::StopMicrophone(MicCallback callback) {
    if (!microphone) {
        if (callback) callback(nullptr);
        co_return;
    }
    CloseDownEncode();
    // A plug-in whose stop failed keeps recording: wait for it only so long.
    const double until = Engine::Time::unscaledTime() + kStopWait_s;
    // The pointer is checked on each pass because another coroutine may release the microphone
    // during a wait.
    while (microphone && microphone->IsRecording()) {
        if (Engine::Time::unscaledTime() >= until) {
            Engine::Debug::LogWarning("Microphone " + MicString(*microphone) + " still recording " +
                                      std::to_string(static_cast<int>(kStopWait_s)) +
                                      " s after its stop - dropping its recorder");
            if (auto* android = dynamic_cast<AndroidJavaMicrophone*>(microphone.get())) android->DropRecorder();
            break;
        }
        co_await Engine::NextFrame();
    }
    // Gives up this reference; the wrapper may still be in AvailableMicrophones, from where the
    // next configuration can reuse it.
    microphone.reset();
    if (callback) callback(nullptr);
}

Engine::Coroutine NetVoiceTransmit::Reset(bool startUponDetection) {
    // Leaves no current microphone, so the configuration that follows picks afresh. The device
    // cache is emptied before that, so the list is not built from old entries.
    co_await StopMicrophone(nullptr);
    AndroidAudioDeviceUtils::ClearDeviceCache();
    co_await Engine::WaitForEndOfFrame();
    PrepMicAndStart(startUponDetection);
}

void NetVoiceTransmit::DelayedConfigureAvailableMics() { StartCoroutine(DelayedConfigure()); }

Engine::Coroutine NetVoiceTransmit::DelayedConfigure() {
    co_await Engine::NextFrame();
    // With the current microphone gone, ConfigureAvailableMics takes the path that starts the
    // first one listed.
    co_await StopMicrophone(nullptr);
    ConfigureAvailableMics(true);
}

void NetVoiceTransmit::DeviceListener_OnAudioDevicesChanged() {
    // Changes during a pause can be ignored, as the Reset on resume clears the cache and reads the
    // devices anew.
    if (micPaused) return;
    AndroidAudioDeviceUtils::ClearDeviceCache();
    ConfigureAvailableMics(true);
}

Engine::Coroutine NetVoiceTransmit::HandlePause(bool paused) {
    if (paused) {
        // Read before the stop, which sets microphone to null.
        startMicOnUnpause = microphone && microphone->Started();
        co_await StopMicrophone(nullptr);
        micPaused = true;
        co_return;
    }
    // Stays set while Reset waits over several frames, so a configuration in that time does not
    // settle for the microphone it finds.
    FORCE_MIC_RESET = true;
    // Before StartUp has finished there is nothing to restore; it sets up the microphone itself.
    if (InitialSetupComplete) {
        if (micPaused) {
            co_await Reset(startMicOnUnpause);
            startMicOnUnpause = false;
        } else {
            co_await Reset(true);
        }
    }
    // Cleared after the reset, so device changes arriving during a resume from pause do not start
    // a second configuration.
    micPaused = false;
    FORCE_MIC_RESET = false;
}

void NetVoiceTransmit::OnApplicationPause(bool paused) { StartCoroutine(HandlePause(paused)); }

// Losing focus is handled as a pause and gaining it as a resume, hence the negation.
void NetVoiceTransmit::OnApplicationFocus(bool focused) { StartCoroutine(HandlePause(!focused)); }

}  // namespace Zorvik
