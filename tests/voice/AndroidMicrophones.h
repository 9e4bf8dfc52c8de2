#pragma once
// Device descriptions with several microphones for the Android microphone
// tests: each engine microphone records a tone (or silence), and the
// Android device list names the ones attached at start.

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ResourcesDir.h"

namespace ZorvikTest {

inline constexpr const char* kBuiltIn = "Built-in Microphone";
inline constexpr const char* kWired = "Wired Headset";
inline constexpr const char* kBluetooth = "BT Headset";

inline nlohmann::json AndroidDevice(const std::string& name, int type, std::vector<int> rates = {8000, 48000}) {
    return {{"name", name}, {"type", type}, {"sampleRates", rates}};
}

// Engine microphones: the built-in, the wired and the Bluetooth headset,
// each hearing `input` (empty: silence); Android lists `attached`.
inline std::string DeviceWithAndroidMicrophones(const std::string& input, const nlohmann::json& attached,
                                                const std::string& uniqueId, bool permission = true) {
    std::ifstream in(std::string(ZORVIK_RESOURCES_DIR) + "/device.json");
    nlohmann::json d = nlohmann::json::parse(in);
    d["device"]["uniqueIdentifier"] = uniqueId;
    nlohmann::json mics = nlohmann::json::array();
    for (const char* name : {kBuiltIn, kWired, kBluetooth}) {
        nlohmann::json mic = {{"name", name}, {"minFrequency", 8000}, {"maxFrequency", 48000}};
        if (!input.empty()) mic["input"] = input;
        mics.push_back(mic);
    }
    d["audio"]["microphones"] = mics;
    d["android"]["audioDevices"] = attached;
    if (permission) d["android"]["permissionsGranted"].push_back("android.permission.RECORD_AUDIO");
    return d.dump();
}

}  // namespace ZorvikTest
