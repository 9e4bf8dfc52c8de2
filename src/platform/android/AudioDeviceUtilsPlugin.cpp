#include "platform/android/AudioDeviceUtilsPlugin.h"

#include <algorithm>
#include <thread>

#include "platform/android/Permissions.h"
#include "platform/audio/Microphone.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"

namespace Engine {

namespace {

DeviceDescription& Device() { return Runtime::Get().Service<DeviceDescription>(); }

// The live utility objects' listeners of one runtime.
struct ListenerRegistry {
    std::mutex lock;
    std::vector<std::weak_ptr<AudioDeviceListener>> listeners;
};

std::shared_ptr<AudioDeviceInfo> FromJson(const nlohmann::json& d) {
    if (!d.is_object() || !d.contains("name") || !d["name"].is_string()) return nullptr;
    std::vector<int> rates;
    if (auto r = d.find("sampleRates"); r != d.end() && r->is_array())
        for (const auto& v : *r)
            if (v.is_number_integer()) rates.push_back(v.get<int>());
    const int type = d.contains("type") && d["type"].is_number_integer() ? d["type"].get<int>() : 0;
    return std::make_shared<AudioDeviceInfo>(d["name"].get<std::string>(), type, std::move(rates));
}

}  // namespace

bool AudioDeviceUtilsPlugin::IsInputType(int type) {
    return type == 15 || type == 3 || type == 22 || type == 7 || type == 8;
}

bool AudioDeviceUtilsPlugin::HasSystemFeature(const std::string& feature) {
    const auto features = Device().Find("/android/systemFeatures");
    if (!features || !features->is_array()) return false;
    for (const auto& f : *features)
        if (f.is_string() && f.get_ref<const std::string&>() == feature) return true;
    return false;
}

AudioDeviceUtilsPlugin::AudioDeviceUtilsPlugin(std::shared_ptr<AudioDeviceListener> listener)
    : m_listener(std::move(listener)) {
    if (!m_listener) return;
    auto& registry = Runtime::Get().Service<ListenerRegistry>();
    std::lock_guard lock(registry.lock);
    registry.listeners.push_back(m_listener);
}

AudioDeviceUtilsPlugin::~AudioDeviceUtilsPlugin() {
    Runtime* runtime = Runtime::Current();
    if (!m_listener || !runtime) return;
    auto& registry = runtime->Service<ListenerRegistry>();
    std::lock_guard lock(registry.lock);
    std::erase_if(registry.listeners, [&](const auto& w) {
        auto l = w.lock();
        return !l || l == m_listener;
    });
}

AudioDeviceUtilsPlugin::Devices AudioDeviceUtilsPlugin::EngineMicrophones() {
    Devices list;
    for (const std::string& name : Microphone::devices()) {
        int lo = 0, hi = 0;
        Microphone::GetDeviceCaps(name, lo, hi);
        std::vector<int> rates;
        if (lo > 0) rates.push_back(lo);
        if (hi > 0 && hi != lo) rates.push_back(hi);
        list.push_back(std::make_shared<AudioDeviceInfo>(name, 15, std::move(rates)));
    }
    return list;
}

nlohmann::json AudioDeviceUtilsPlugin::Listed() {
    if (auto listed = Device().Find("/android/audioDevices"); listed && listed->is_array()) return *listed;
    nlohmann::json list = nlohmann::json::array();
    for (const auto& d : EngineMicrophones())
        list.push_back({{"name", d->getProductName()}, {"type", d->getType()}, {"sampleRates", d->getSampleRates()}});
    return list;
}

const AudioDeviceUtilsPlugin::Devices& AudioDeviceUtilsPlugin::List() {
    if (m_cache) return *m_cache;
    Devices list;
    for (const auto& d : Listed())
        if (auto info = FromJson(d)) list.push_back(std::move(info));
    m_cache = std::move(list);
    return *m_cache;
}

std::shared_ptr<AudioDeviceInfo> AudioDeviceUtilsPlugin::Named(const std::string& name) {
    for (const auto& d : List())
        if (d->getProductName() == name) return d;
    return nullptr;
}

AudioDeviceUtilsPlugin::Devices AudioDeviceUtilsPlugin::GetAttachedAndBuiltInMicrophones(bool) {
    Devices out;
    for (const auto& d : List())
        if (IsInputType(d->getType())) out.push_back(d);
    return out;
}

bool AudioDeviceUtilsPlugin::HasBuiltInMicrophone() { return !GetBuiltInMicrophone().empty(); }

AudioDeviceUtilsPlugin::Devices AudioDeviceUtilsPlugin::GetBuiltInMicrophone() {
    Devices out;
    for (const auto& d : List())
        if (d->getType() == 15) out.push_back(d);
    return out;
}

bool AudioDeviceUtilsPlugin::HasRecordingPermission() {
    return Permissions().CheckPermission("android.permission.RECORD_AUDIO") == Permissions::GRANTED;
}

void AudioDeviceUtilsPlugin::ClearDeviceInfoCache() { m_cache.reset(); }

bool AudioDeviceUtilsPlugin::HasHeadphones() {
    for (const auto& d : List()) {
        const int t = d->getType();
        if (t == 3 || t == 4 || t == 7 || t == 8 || t == 22) return true;
    }
    return false;
}

std::shared_ptr<AudioDeviceInfo> AudioDeviceUtilsPlugin::GetAudioDevice(int, const std::string& name, int type) {
    for (const auto& d : List())
        if (d->getProductName() == name && d->getType() == type) return d;
    return nullptr;
}

std::shared_ptr<AudioDeviceInfo> AudioDeviceUtilsPlugin::GetBluetoothHeadset() {
    for (const auto& d : List())
        if (d->getType() == 7 || d->getType() == 8) return d;
    return nullptr;
}

int AudioDeviceUtilsPlugin::GetAudioDeviceType(const std::string& name) {
    const auto d = Named(name);
    return d ? d->getType() : 0;
}

bool AudioDeviceUtilsPlugin::IsBluetoothHeadset(const std::string& name) {
    const int t = GetAudioDeviceType(name);
    return t == 7 || t == 8;
}

bool AudioDeviceUtilsPlugin::IsUSB(const std::string& name) { return GetAudioDeviceType(name) == 22; }

bool AudioDeviceUtilsPlugin::IsConnected(const std::string& name) { return Named(name) != nullptr; }

void AudioDeviceUtilsPlugin::StartBluetooth() { Device().Set("/android/bluetoothScoRequested", true); }

void AudioDeviceUtilsPlugin::StopBluetooth() { Device().Set("/android/bluetoothScoRequested", false); }

void AudioDeviceUtilsPlugin::AttachDevice(const nlohmann::json& device, std::size_t position) {
    nlohmann::json list = Listed();
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(position, list.size())), device);
    Device().Set("/android/audioDevices", list);
    Notify(Runtime::Get(), true);
}

void AudioDeviceUtilsPlugin::DetachDevice(const std::string& name) {
    nlohmann::json kept = nlohmann::json::array();
    for (const auto& e : Listed())
        if (!(e.is_object() && e.value("name", std::string()) == name)) kept.push_back(e);
    Device().Set("/android/audioDevices", kept);
    Notify(Runtime::Get(), false);
}

void AudioDeviceUtilsPlugin::Notify(Runtime& runtime, bool added) {
    std::vector<std::shared_ptr<AudioDeviceListener>> live;
    {
        auto& registry = runtime.Service<ListenerRegistry>();
        std::lock_guard lock(registry.lock);
        for (const auto& w : registry.listeners)
            if (auto l = w.lock()) live.push_back(std::move(l));
    }
    // The platform calls back on a thread of its own.
    std::thread plugin = runtime.StartThread("AudioDevices", [live = std::move(live), added] {
        for (const auto& l : live) added ? l->onAudioDevicesAdded() : l->onAudioDevicesRemoved();
    });
    plugin.join();
}

}  // namespace Engine
