#pragma once
// Hardware facts of the current runtime's device, as its description gives
// them (see DeviceDescription for the keys). Missing facts read as the
// engine's "unknown" answers: empty or "n/a" texts, zero sizes, false.

#include <cstdint>
#include <string>

namespace Engine {

class SystemInfo {
public:
    // What identifiers read as when the device does not report them.
    static constexpr const char* unsupportedIdentifier = "n/a";

    static std::string deviceModel();
    static std::string deviceName();
    static std::string deviceUniqueIdentifier();
    static std::string deviceType();  // "Handheld", "Console", "Desktop" or "Unknown"
    static std::string operatingSystem();

    static std::string processorType();
    static int processorCount();
    static int processorFrequency();  // MHz
    static int systemMemorySize();    // MB

    static std::string graphicsDeviceName();
    static std::string graphicsDeviceVendor();
    static int graphicsDeviceVendorID();
    static int graphicsDeviceID();
    static std::string graphicsDeviceVersion();
    static std::string graphicsDeviceType();  // the graphics API, e.g. "OpenGLES3", "Vulkan"
    static int graphicsMemorySize();          // MB
    static int graphicsShaderLevel();
    static bool graphicsMultiThreaded();
    // Full-screen image effects: "graphics.imageEffects" (true when missing).
    static bool supportsImageEffects();
    // Texture copies the device can do: flags of CopyTextureSupport, from
    // "graphics.copyTextureSupport" (every kind when missing: textures are
    // CPU buffers here).
    enum CopyTextureSupport : int {
        None = 0,
        Basic = 1,
        Copy3D = 2,
        DifferentTypes = 4,
        TextureToRT = 8,
        RTToTexture = 16,
    };
    static int copyTextureSupport();

    static bool supportsAccelerometer();
    static bool supportsGyroscope();
    static bool supportsLocationService();
    static bool supportsVibration();

    // "battery.level": 0 (empty) to 1 (full); -1 when unknown (missing or
    // out of range).
    static float batteryLevel();
    // "memory.heapUsed_bytes": the app's heap in use as the runtime reports
    // it; 0 when unknown.
    static std::int64_t heapUsed_bytes();
};

}  // namespace Engine
