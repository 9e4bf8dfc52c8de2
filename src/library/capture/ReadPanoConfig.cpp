/*
 * Loads the panorama settings of the Gyrolume on the same object from a text file of "key=value"
 * lines, once at Start. When the file does not exist, the component's current settings are written
 * out instead, which gives the user a complete file to edit. Values are parsed strictly: text of
 * the wrong kind throws, while a number outside its range is pulled to the nearest limit with a
 * warning. Reading and writing share the same key names, so a setting added to one belongs in the
 * other too.
 */
#include "library/capture/ReadPanoConfig.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <locale>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "foundation/UWPExtensions.h"
#include "library/capture/Gyrolume.h"
#include "platform/engine/Application.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ReadPanoConfig, "Zorvik.ReadPanoConfig",
                          Engine::Field("iniPath", &Zorvik::ReadPanoConfig::iniPath));

namespace Zorvik {

namespace {

// The result is a view into the caller's text and is valid only as long as that text. The cast to
// unsigned char is needed because isspace is undefined for negative char values.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

[[noreturn]] void Bad(std::string_view key, std::string_view value) {
    throw std::invalid_argument("Gyrolume.ini: '" + std::string(value) + "' is not a value for " + std::string(key));
}

// Case is ignored, so the "True" and "False" that WriteConfig produces read back. Other spellings,
// such as "1" or "yes", throw.
bool ParseBool(std::string_view key, std::string_view v) {
    std::string lower(v);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == "true") return true;
    if (lower == "false") return false;
    Bad(key, v);
}

// from_chars ignores the locale, so the decimal separator is a point on every system. It does not
// accept a leading plus, which is why one is skipped first. The whole text must be consumed: "12"
// gives 12, while "12px", an empty value or a number too large for T throws.
template <class T>
T ParseNumber(std::string_view key, std::string_view v) {
    T value{};
    const char* first = v.data();
    const char* last = v.data() + v.size();
    if (!v.empty() && *first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || first == last) Bad(key, v);
    return value;
}

// Both limits are inclusive. A Panorama Width of 20000, for example, comes back as 16384, and the
// warning names both numbers.
template <class T>
T Clamped(std::string_view key, T value, T low, T high) {
    const T c = std::clamp(value, low, high);
    if (!(c == value)) {
        char a[32], b[32];
        const auto ea = std::to_chars(a, a + sizeof a, value).ptr;
        const auto eb = std::to_chars(b, b + sizeof b, c).ptr;
        Engine::Debug::LogWarning("Gyrolume.ini: " + std::string(key) + " " + std::string(a, ea) +
                                  " is out of range, using " + std::string(b, eb));
    }
    return c;
}

// Seven significant digits keep the file readable: the default frame budget of 1000 / 120 is
// written as 8.333333.
std::string Number(float v) {
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 7).ptr;
    return std::string(buf, end);
}

const char* Bool(bool v) { return v ? "True" : "False"; }

}  // namespace

std::string ReadPanoConfig::Path() const {
    return iniPath.empty() ? Engine::Application::persistentDataPath() + "/Gyrolume.ini" : iniPath;
}

void ReadPanoConfig::Start() { ReadConfig(); }

// Settings are applied line by line, so when a bad line throws, those from earlier lines stay in
// place. A key that is absent leaves its setting as it was, and for a repeated key the last line
// wins.
void ReadPanoConfig::ReadConfig() {
    Gyrolume* pano = GetComponent<Gyrolume>();
    if (!pano) return;
    const std::string path = Path();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        WriteConfig(path, *pano);
        return;
    }
    // Binary mode leaves line ends untouched, so the carriage return of a Windows file is removed
    // by hand below.
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (Trim(line).empty()) continue;
        // The split is at the first '=', so a later one would belong to the value. There is no
        // comment syntax: a line that is not blank and has no '=' throws.
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) throw std::invalid_argument("Gyrolume.ini: no '=' in line: " + line);
        const std::string_view key = Trim(std::string_view(line).substr(0, eq));
        const std::string_view value = Trim(std::string_view(line).substr(eq + 1));
        if (key == "Capture Stereoscopic") {
            pano->captureStereoscopic = ParseBool(key, value);
        } else if (key == "Interpupillary Distance") {
            pano->interpupillaryDistance = Clamped(key, ParseNumber<float>(key, value), 0.001f, 1.0f);
        } else if (key == "Num Circle Points") {
            pano->numCirclePoints = Clamped(key, ParseNumber<int>(key, value), 1, 1024);
        } else if (key == "Panorama Width") {
            // Caps the picture at the largest texture side.
            pano->panoramaWidth = Clamped(key, ParseNumber<int>(key, value), 16, 16384);
        } else if (key == "Anti Aliasing") {
            pano->antiAliasing = static_cast<Gyrolume::AntiAliasing>(Clamped(key, ParseNumber<int>(key, value), 1, 8));
        } else if (key == "Ssaa Factor") {
            pano->ssaaFactor = Clamped(key, ParseNumber<int>(key, value), 1, 8);
        } else if (key == "Use Default Orientation") {
            pano->useDefaultOrientation = ParseBool(key, value);
        } else if (key == "Use Gpu Transform") {
            pano->useGpuTransform = ParseBool(key, value);
        } else if (key == "Cpu Milliseconds Per Frame") {
            // Parsed and clamped as a double, then narrowed to the float the setting uses.
            pano->cpuMillisecondsPerFrame =
                static_cast<float>(Clamped(key, ParseNumber<double>(key, value), 0.1, 1000.0));
        } else if (key == "Fade During Capture") {
            pano->fadeDuringCapture = ParseBool(key, value);
        } else if (key == "Fade Time") {
            pano->fadeTime = Clamped(key, ParseNumber<float>(key, value), 0.0f, 60.0f);
        } else if (key == "Enable Debugging") {
            pano->enableDebugging = ParseBool(key, value);
        } else {
            // An unknown key is only logged, and reading goes on with the next line. Key names are
            // matched with exact case and inner spacing.
            Engine::Debug::LogError("Unrecognized key in line in Gyrolume.ini: " + line);
        }
    }
}

void ReadPanoConfig::WriteConfig(const std::string& path, const Gyrolume& pano) {
    std::ofstream out = UWPExtensions::CreateStreamWriter(path);
    // The classic locale keeps digit grouping out of the integers. With grouping, 4096 could be
    // written as "4,096", which ParseNumber rejects.
    out.imbue(std::locale::classic());
    if (!out) throw std::runtime_error("Cannot write " + path);
    out << "Capture Stereoscopic=" << Bool(pano.captureStereoscopic) << '\n'
        << "Interpupillary Distance=" << Number(pano.interpupillaryDistance) << '\n'
        << "Num Circle Points=" << pano.numCirclePoints << '\n'
        << "Panorama Width=" << pano.panoramaWidth << '\n'
        << "Anti Aliasing=" << static_cast<int>(pano.antiAliasing) << '\n'
        << "Ssaa Factor=" << pano.ssaaFactor << '\n'
        << "Use Default Orientation=" << Bool(pano.useDefaultOrientation) << '\n'
        << "Use Gpu Transform=" << Bool(pano.useGpuTransform) << '\n'
        << "Cpu Milliseconds Per Frame=" << Number(pano.cpuMillisecondsPerFrame) << '\n'
        << "Fade During Capture=" << Bool(pano.fadeDuringCapture) << '\n'
        << "Fade Time=" << Number(pano.fadeTime) << '\n'
        << "Enable Debugging=" << Bool(pano.enableDebugging) << '\n';
    // Closing flushes the buffered text, so a write error may show only here. The state is
    // therefore checked after the close.
    out.close();
    if (out.fail()) throw std::runtime_error("Cannot write " + path);
}

}  // namespace Zorvik
