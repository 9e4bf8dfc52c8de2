#pragma once
// What the device tells the app about itself: model, identifiers, processor,
// memory, graphics device, screen, locale, the Android intent, meta-data,
// permissions, network kind, storage and sensors. One JSON document per
// runtime, read once at start-up; everything device-dependent is read from it
// so that no app code hard-wires a device.
//
// Source, first found wins: RuntimeOptions::deviceDescription (text), else the
// resource "device.json" under the resources folder. A missing or broken
// document logs a warning and leaves an empty one: every getter then gives its
// default.
//
// Paths: "screen.width" (dotted keys) or "/android/metaData/com.x.y" (a JSON
// pointer, for keys that contain dots). A numeric dotted segment indexes an
// array ("android.permissionsGranted.0").

#include <cstdint>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class LogHub;
class Runtime;

class DeviceDescription {
public:
    explicit DeviceDescription(Runtime& runtime);

    // Replaces the whole document with `text`. Broken text logs a warning and
    // keeps the current document; returns whether the text was taken.
    bool Load(std::string_view text);
    // Applies an RFC 7386 merge patch (a null member deletes the key).
    void Merge(const nlohmann::json& patch);
    // Sets the value at path, creating objects on the way.
    void Set(std::string_view path, nlohmann::json value);

    bool Has(std::string_view path) const;
    // The value at path, or nullopt.
    std::optional<nlohmann::json> Find(std::string_view path) const;
    // A copy of the whole document.
    nlohmann::json Snapshot() const;

    // Typed reads: the default when the key is missing or holds another type.
    // Numbers convert between integer and floating point (GetInt truncates).
    std::string GetString(std::string_view path, std::string_view def = {}) const;
    std::int64_t GetInt(std::string_view path, std::int64_t def = 0) const;
    bool GetBool(std::string_view path, bool def = false) const;
    double GetDouble(std::string_view path, double def = 0) const;

private:
    const nlohmann::json* Lookup(std::string_view path) const;  // under m_mutex

    LogHub& m_log;
    mutable std::mutex m_mutex;
    nlohmann::json m_doc = nlohmann::json::object();
};

}  // namespace Engine
