/*
 * Keeps one state object per runtime and answers device questions from it. The two feature flags
 * are read from the platform when that object is built, while the other queries go through
 * Plugin(), which creates the plug-in together with its listener on the first call. Change notices
 * travel the other way: the listener queues them to the main thread, where they are logged and the
 * subscribed handlers run. Subscriptions live in the shared state and not in the listener, so
 * handlers can be added before the plug-in exists.
 */
#include "voice/AndroidAudioDeviceUtils.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <mutex>

#include "foundation/BackgroundTasks.h"
#include "foundation/DetectedDevice.h"
#include "platform/android/AudioDeviceUtilsPlugin.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"

namespace Zorvik {

namespace {

// plugin stays null until Plugin() is first called. changed holds each handler once, in the order
// of subscription, which is also the order of the calls.
struct DeviceUtilsState {
    explicit DeviceUtilsState(Engine::Runtime&) {
        // The platform's audio manager stands behind the plug-in; its features are probed once.
        lowLatency = Engine::AudioDeviceUtilsPlugin::HasSystemFeature(AndroidAudioDeviceUtils::FEATURE_AUDIO_LOW_LATENCY);
        proAudio = Engine::AudioDeviceUtilsPlugin::HasSystemFeature(AndroidAudioDeviceUtils::FEATURE_AUDIO_PRO);
        Engine::Debug::Log("Android Audio Tools Initialised");
        Engine::Debug::Log(std::string("Device has Low Latency Audio Feature: ") + (lowLatency ? "True" : "False"));
        Engine::Debug::Log(std::string("Device has Pro Audio Feature: ") + (proAudio ? "True" : "False"));
    }
    bool lowLatency = false;
    bool proAudio = false;
    std::unique_ptr<Engine::AudioDeviceUtilsPlugin> plugin;
    std::vector<AndroidAudioDeviceUtils::DeviceListener::Changed> changed;
};

DeviceUtilsState& State() { return Engine::Runtime::Get().Service<DeviceUtilsState>(); }

}  // namespace

const char* AndroidAudioDeviceUtils::AudioSourceName(AndroidAudioSource source) {
    switch (source) {
        case AndroidAudioSource::DEFAULT: return "DEFAULT";
        case AndroidAudioSource::MIC: return "MIC";
        case AndroidAudioSource::VOICE_UPLINK: return "VOICE_UPLINK";
        case AndroidAudioSource::VOICE_DOWNLINK: return "VOICE_DOWNLINK";
        case AndroidAudioSource::VOICE_CALL: return "VOICE_CALL";
        case AndroidAudioSource::CAMCORDER: return "CAMCORDER";
        case AndroidAudioSource::VOICE_RECOGNITION: return "VOICE_RECOGNITION";
        case AndroidAudioSource::VOICE_COMMUNICATION: return "VOICE_COMMUNICATION";
        case AndroidAudioSource::REMOTE_SUBMIX: return "REMOTE_SUBMIX";
        case AndroidAudioSource::UNPROCESSED: return "UNPROCESSED";
    }
    // Reached only by a value outside the enumerators, such as 10 cast to the enum. It gives the
    // name of DEFAULT_AUDIO_SOURCE.
    return "MIC";
}

// Two nulls are equal through the first test, so the second test catches exactly one null, and
// neither pointer is dereferenced when null.
bool AndroidAudioDeviceUtils::DeviceComparer::operator()(const Device& a, const Device& b) const {
    if (a == b) return true;
    if (!a || !b) return false;
    return a->getProductName() == b->getProductName() && a->getType() == b->getType();
}

// Must use the same two fields as the equality above, so that equal devices hash alike. Anything
// added to one operator has to be added to the other.
std::size_t AndroidAudioDeviceUtils::DeviceComparer::operator()(const Device& d) const {
    if (!d) return 0;
    return std::hash<std::string>{}(d->getProductName()) ^ std::hash<int>{}(d->getType());
}

// ------------------------------------------------------------------ listener

void AndroidAudioDeviceUtils::DeviceListener::AddOnAudioDevicesChanged(const Changed& handler) {
    auto& list = State().changed;
    // A handler already in the list is not added again, so one removal undoes any number of adds.
    if (std::find(list.begin(), list.end(), handler) == list.end()) list.push_back(handler);
}

void AndroidAudioDeviceUtils::DeviceListener::RemoveOnAudioDevicesChanged(const Changed& handler) {
    auto& list = State().changed;
    // Removing a handler that was never added leaves the list as it was.
    list.erase(std::remove(list.begin(), list.end(), handler), list.end());
}

void AndroidAudioDeviceUtils::DeviceListener::onAudioDevicesAdded() { Post("Audio devices added"); }
void AndroidAudioDeviceUtils::DeviceListener::onAudioDevicesRemoved() { Post("Audio devices removed"); }

// The queued task keeps only the pointer, so line must outlive this call. Both callers pass string
// literals, which last for the whole program.
void AndroidAudioDeviceUtils::DeviceListener::Post(const char* line) {
    // On the plug-in's thread: everything else happens on the main thread.
    BackgroundTasks::EnqueueMainThread([line] {
        Engine::Debug::Log(line);
        // The loop runs over a copy, so changes to the list can't invalidate its iterators. A
        // handler removed during the round is still called in it, and one added during the round
        // waits for the next notice.
        const auto handlers = State().changed;  // a handler may unsubscribe itself
        for (const auto& h : handlers) {
            // The try is inside the loop, so a handler that throws is logged and the ones after it
            // still run.
            try {
                h();
            } catch (const std::exception& e) {
                Engine::Debug::LogException(e);
            }
        }
    });
}

// ------------------------------------------------------------------ plug-in calls

Engine::AudioDeviceUtilsPlugin& AndroidAudioDeviceUtils::Plugin() {
    DeviceUtilsState& s = State();
    // The listener is handed over only here, so change notices can start only once some call has
    // gone through Plugin(). Subscribing alone does not create the plug-in.
    if (!s.plugin) s.plugin = std::make_unique<Engine::AudioDeviceUtilsPlugin>(std::make_shared<DeviceListener>());
    return *s.plugin;
}

bool AndroidAudioDeviceUtils::LowLatencyDevice() { return State().lowLatency; }
bool AndroidAudioDeviceUtils::ProAudioDevice() { return State().proAudio; }

std::vector<AndroidAudioDeviceUtils::Device> AndroidAudioDeviceUtils::GetMicrophones() {
    Engine::AudioDeviceUtilsPlugin& plugin = Plugin();
    // On these headsets the plug-in is called with true, and its list goes back unchanged, without
    // the removal of duplicates below.
    if (DetectedDevice::isOculusQuest || DetectedDevice::isOculusGo || DetectedDevice::isLenovoMirageSolo())
        return plugin.GetAttachedAndBuiltInMicrophones(true);
    std::vector<Device> listed = plugin.GetAttachedAndBuiltInMicrophones(false);
    // With nothing listed, the built-in microphone is the fallback. The result is empty only if
    // that is missing too or the plug-in returns none for it.
    if (listed.empty()) return plugin.HasBuiltInMicrophone() ? plugin.GetBuiltInMicrophone() : listed;
    std::vector<Device> unique;
    const DeviceComparer same;
    // Keeps the first device of each name and type, in the listed order: A/15, B/3, A/15 becomes
    // A/15, B/3, while A/7 and A/8 both stay because their types differ. Each device is compared
    // before it is moved, so its fields are still there to read.
    for (auto& d : listed)
        if (std::none_of(unique.begin(), unique.end(), [&](const Device& u) { return same(u, d); }))
            unique.push_back(std::move(d));
    return unique;
}

bool AndroidAudioDeviceUtils::HasAudioRecordPermission() { return Plugin().HasRecordingPermission(); }
bool AndroidAudioDeviceUtils::HasHeadphones() { return Plugin().HasHeadphones(); }
AndroidAudioDeviceUtils::Device AndroidAudioDeviceUtils::GetBluetoothHeadset() { return Plugin().GetBluetoothHeadset(); }
bool AndroidAudioDeviceUtils::HasBluetoothHeadset() { return GetBluetoothHeadset() != nullptr; }
int AndroidAudioDeviceUtils::GetAudioDeviceType(const std::string& name) { return Plugin().GetAudioDeviceType(name); }
bool AndroidAudioDeviceUtils::IsBluetoothHeadset(const std::string& name) { return Plugin().IsBluetoothHeadset(name); }
bool AndroidAudioDeviceUtils::IsUSBDevice(const std::string& name) { return Plugin().IsUSB(name); }
bool AndroidAudioDeviceUtils::IsConnected(const std::string& name) { return Plugin().IsConnected(name); }
void AndroidAudioDeviceUtils::StartBluetooth() { Plugin().StartBluetooth(); }
void AndroidAudioDeviceUtils::StopBluetooth() { Plugin().StopBluetooth(); }

void AndroidAudioDeviceUtils::ClearDeviceCache() {
    Engine::Debug::Log("Clearing audio device cache");
    Plugin().ClearDeviceInfoCache();
}

AndroidAudioDeviceUtils::Device AndroidAudioDeviceUtils::GetAudioDevice(const std::string& name, int type) {
    return Plugin().GetAudioDevice(DEVICE_FILTER_INPUT, name, type);
}

void AndroidAudioDeviceUtils::GetDeviceCaps(const std::string& name, int type, int& lowest, int& highest) {
    // The defaults are set before the lookup, so both outputs hold a value on every return path. A
    // device listing 16000, 44100 and 8000 then gives 8000 and 44100, and one with a single rate
    // gives that rate twice.
    lowest = 8000;
    highest = 48000;
    const Device d = GetAudioDevice(name, type);
    if (!d || d->getSampleRates().empty()) return;
    const auto& rates = d->getSampleRates();
    lowest = *std::min_element(rates.begin(), rates.end());
    highest = *std::max_element(rates.begin(), rates.end());
}

// USB and both Bluetooth types tie at 0. A type without a case, such as UNKNOWN_MICROPHONE_TYPE
// (-100) or wired headphones (4), gets PRIORITY_FLOOR, which is larger than the listed ranks.
int AndroidAudioDeviceUtils::GetPriority(int type) {
    switch (type) {
        case HARDWARE_USB_HEADSET:
        case HARDWARE_BLUETOOTH_A2DP:
        case HARDWARE_BLUETOOTH_SCO: return 0;
        case HARDWARE_WIRED_HEADSET: return 1;
        case HARDWARE_BUILTIN_MIC: return 2;
        default: return PRIORITY_FLOOR;
    }
}

void AndroidAudioDeviceUtils::DeviceListener_OnAudioDevicesChanged() {
    for (const Device& d : GetMicrophones()) {
        Engine::Debug::Log("Name: " + d->getProductName());
        Engine::Debug::Log("Type: " + std::to_string(d->getType()));
    }
}

}  // namespace Zorvik
