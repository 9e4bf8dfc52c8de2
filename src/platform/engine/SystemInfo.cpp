/*
 * Turns keys of the current runtime's DeviceDescription into typed hardware facts. Nothing is
 * cached here: each getter looks the service up through D() and reads its key anew. Integer facts
 * mostly go through Count, which filters bad values, while texts and flags pass through with a
 * default for a missing key.
 */
#include "platform/engine/SystemInfo.h"

#include <cmath>
#include <limits>

#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"

namespace Engine {

namespace {

DeviceDescription& D() { return Runtime::Get().Service<DeviceDescription>(); }

// Counts and sizes: a negative or out-of-range value reads as unknown (0).
int Count(const char* path) {
    // GetInt yields a wider type than int, so the range is checked before narrowing: 3000000000
    // gives 0 instead of a wrapped negative number.
    const auto v = D().GetInt(path, 0);
    return v < 0 || v > std::numeric_limits<int>::max() ? 0 : static_cast<int>(v);
}

}  // namespace

// The fallback differs by key: identifiers use unsupportedIdentifier, the device name and type
// have their own texts, and the getters without a second argument rely on GetString's default.
std::string SystemInfo::deviceModel() { return D().GetString("device.model", unsupportedIdentifier); }
std::string SystemInfo::deviceName() { return D().GetString("device.name", "<unknown>"); }
std::string SystemInfo::deviceUniqueIdentifier() {
    return D().GetString("device.uniqueIdentifier", unsupportedIdentifier);
}
std::string SystemInfo::deviceType() { return D().GetString("device.type", "Unknown"); }
std::string SystemInfo::operatingSystem() { return D().GetString("operatingSystem"); }

std::string SystemInfo::processorType() { return D().GetString("processor.type"); }
int SystemInfo::processorCount() { return Count("processor.count"); }
int SystemInfo::processorFrequency() { return Count("processor.frequency"); }
int SystemInfo::systemMemorySize() { return Count("systemMemorySize"); }

std::string SystemInfo::graphicsDeviceName() { return D().GetString("graphics.deviceName"); }
std::string SystemInfo::graphicsDeviceVendor() { return D().GetString("graphics.deviceVendor"); }
int SystemInfo::graphicsDeviceVendorID() { return Count("graphics.deviceVendorID"); }
int SystemInfo::graphicsDeviceID() { return Count("graphics.deviceID"); }
std::string SystemInfo::graphicsDeviceVersion() { return D().GetString("graphics.deviceVersion"); }
std::string SystemInfo::graphicsDeviceType() { return D().GetString("graphics.deviceType", "Null"); }
int SystemInfo::graphicsMemorySize() { return Count("graphics.memorySize"); }
int SystemInfo::graphicsShaderLevel() { return Count("graphics.shaderLevel"); }
bool SystemInfo::graphicsMultiThreaded() { return D().GetBool("graphics.multiThreaded"); }
// Unlike the other flags here, this one passes true, so a description must switch image effects
// off explicitly.
bool SystemInfo::supportsImageEffects() { return D().GetBool("graphics.imageEffects", true); }

// The default sets all five flags: 1 + 2 + 4 + 8 + 16 = 31.
int SystemInfo::copyTextureSupport() {
    return static_cast<int>(
        D().GetInt("graphics.copyTextureSupport", Basic | Copy3D | DifferentTypes | TextureToRT | RTToTexture));
}

bool SystemInfo::supportsAccelerometer() { return D().GetBool("sensors.accelerometer"); }
bool SystemInfo::supportsGyroscope() { return D().GetBool("sensors.gyroscope"); }
bool SystemInfo::supportsLocationService() { return D().GetBool("sensors.locationService"); }
bool SystemInfo::supportsVibration() { return D().GetBool("sensors.vibration"); }

float SystemInfo::batteryLevel() {
    const double level = D().GetDouble("battery.level", -1);
    // The range is 0 to 1, not a percentage, so 85 reads as unknown. The -1 default for a missing
    // key fails the same test.
    return std::isfinite(level) && level >= 0 && level <= 1 ? static_cast<float>(level) : -1.0f;
}

std::int64_t SystemInfo::heapUsed_bytes() {
    // This does not go through Count, since a heap above 2147483647 bytes is a valid answer and
    // must not read as 0.
    const auto bytes = D().GetInt("memory.heapUsed_bytes", 0);
    return bytes < 0 ? 0 : bytes;
}

}  // namespace Engine
