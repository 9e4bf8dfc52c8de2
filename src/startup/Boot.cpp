/*
 * Builds the app's long-lived system objects once per process and makes the launch switches from
 * the Android intent available to other code. Awake runs the pre-boot, reads the switches and
 * calls BootOnce only if the shared State is not yet marked booted; the boot object is then
 * destroyed in either case. State is a service of the Runtime, so the switches and the flag
 * outlive the boot object that set them. BootOnce creates the system object first, because the
 * templates, platform resources and movie object are all placed beneath it.
 */
#include "startup/Boot.h"

#include <charconv>
#include <exception>

#include "backend/Server.h"
#include "media/MovieStreams.h"
#include "menus/MiniMenu.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Screen.h"
#include "platform/engine/SystemInfo.h"
#include "platform/engine/Transform.h"
#include "foundation/DetectedDevice.h"
#include "startup/PlaceTemplate.h"
#include "startup/Preboot.h"
#include "startup/AppState.h"
#include "startup/WaitForPermissions.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::Boot, "Zorvik.Boot", Engine::Field("m_templates", &Zorvik::Boot::m_templates),
                          Engine::Field("m_backendTemplates", &Zorvik::Boot::m_backendTemplates));

namespace Zorvik {

namespace {

Boot::State& StateOf() { return Engine::Runtime::Get().Service<Boot::State>(); }

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

// The shortest text that reads back as the same float ("416", "5.769231").
std::string FloatText(float value) {
    // The shortest text of a float is far below 64 characters, so to_chars cannot run out of room
    // here.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

bool Boot::HasCommandLineArg(std::string_view arg) {
    const auto& args = StateOf().s_command_line_args;
    if (!args) return false;
    std::string wanted(arg);
    // Switches are compared with their plus sign, so a bare name gets one first: "demo" becomes
    // "+demo". An empty name becomes "+", which matches only a lone plus.
    if (wanted.empty() || wanted[0] != '+') wanted.insert(wanted.begin(), '+');
    for (const std::string& a : *args)
        if (a == wanted) return true;
    return false;
}

bool Boot::isBooted() { return StateOf().booted; }

const std::optional<std::vector<std::string>>& Boot::commandLineArgs() { return StateOf().s_command_line_args; }

std::vector<std::string> Boot::ParseArguments(std::string_view extra) {
    std::string text;
    text.reserve(extra.size());
    for (std::size_t i = 0; i < extra.size(); ++i) {
        // A bar is replaced only when a plus follows it: "+a|+b" becomes "+a +b" and yields two
        // switches, while "+a|b" stays one piece. The extra step of i skips the plus that was just
        // added.
        if (extra[i] == '|' && i + 1 < extra.size() && extra[i + 1] == '+') {
            text += " +";
            ++i;
        } else {
            text += extra[i];
        }
    }
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = text.find(' ', start);
        // Two spaces in a row give an empty piece between them, and an empty text gives one empty
        // piece, so the result has at least one entry.
        pieces.push_back(text.substr(start, space == std::string::npos ? std::string::npos : space - start));
        if (space == std::string::npos) return pieces;
        start = space + 1;
    }
}

void Boot::SetIntentArguments(const std::vector<std::string>& words) {
    // Returning here leaves an extra that is already in the device description as it was.
    if (words.empty()) return;
    std::string extra;
    for (const std::string& w : words) {
        if (!extra.empty()) extra += ' ';
        extra += w;
    }
    // This is the path ReadCommandLine looks up, so the words take effect at the next boot object
    // that wakes after this call.
    Engine::Runtime::Get().Service<Engine::DeviceDescription>().Set(
        std::string("/android/intent/extras/") + ARGUMENTS_EXTRA, extra);
}

std::vector<std::string> Boot::DeviceStats() {
    using Engine::SystemInfo;
    std::vector<std::string> lines;
    lines.push_back("Model:" + SystemInfo::deviceModel() + ", OS:" + SystemInfo::operatingSystem() + ", GPU:" +
                    SystemInfo::graphicsDeviceName() + ", GMem:" + std::to_string(SystemInfo::graphicsMemorySize()) +
                    ", SMem:" + std::to_string(SystemInfo::systemMemorySize()) +
                    ", Type:" + SystemInfo::processorType() + ", Cnt:" + std::to_string(SystemInfo::processorCount()) +
                    ", SLev: " + std::to_string(SystemInfo::graphicsShaderLevel()) +
                    ", Accel: " + TrueFalse(SystemInfo::supportsAccelerometer()) +
                    ", Gyro: " + TrueFalse(SystemInfo::supportsGyroscope()));
    const int width = Engine::Screen::width();
    const int height = Engine::Screen::height();
    const float dpi = Engine::Screen::dpi();
    std::string screen = "Screen:" + std::to_string(width) + "x" + std::to_string(height);
    // The physical size is left out when the density is zero, as the division would give no usable
    // number. Otherwise pixels over dpi give inches: 2400 pixels at 416 dpi are about 5.77.
    if (dpi != 0)
        screen += "@" + FloatText(dpi) + ", Size:" + FloatText(static_cast<float>(width) / dpi) + "x" +
                  FloatText(static_cast<float>(height) / dpi);
    lines.push_back(std::move(screen));
    return lines;
}

void Boot::Awake() {
    Preboot::Init();
    ReadCommandLine();
    State& state = StateOf();
    if (!state.booted) {
        // Set before BootOnce, so a boot object that wakes while the templates are being placed
        // does not start a second boot.
        state.booted = true;
        BootOnce();
    }
    Engine::Object::Destroy(gameObject());
}

void Boot::ReadCommandLine() {
    // Errors are logged and go no further, so an extra that is not text cannot stop the boot. In
    // that case, and when there is no extra, the switches keep the value they had.
    try {
        const std::string path = std::string("/android/intent/extras/") + ARGUMENTS_EXTRA;
        auto extra = Engine::Runtime::Get().Service<Engine::DeviceDescription>().Find(path);
        if (!extra) return;
        if (!extra->is_string())
            throw std::runtime_error(std::string("The intent extra \"") + ARGUMENTS_EXTRA + "\" is not text");
        StateOf().s_command_line_args = ParseArguments(extra->get<std::string>());
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

void Boot::BootOnce() {
    Engine::Debug::Log("Boot");
    for (const std::string& line : DeviceStats()) Engine::Debug::Log(line);

    Engine::GameObject* system = Engine::GameObject::Create(SYSTEM_OBJECT);
    // Keeps the system object across scene loads, and with it everything placed below it.
    Engine::Object::DontDestroyOnLoad(system);
    // Must be set before the first template or platform resource: both take their parent from it,
    // and AddPlatform does nothing while it is empty.
    m_system = system;
    for (std::size_t i = 0; i < m_templates.size(); ++i) {
        if (!m_templates[i]) {
            Engine::Debug::LogWarning("Boot: entry " + std::to_string(i) + " of the template list is empty");
            continue;
        }
        PlaceTemplate(m_templates[i], m_system ? m_system->transform() : nullptr, "Boot", "booting");
    }
    // The offline line is logged only when there are backend templates to leave out.
    if (!m_backendTemplates.empty()) {
        if (Server::URL().empty()) {
            Engine::Debug::Log("Boot: no backend URL, running offline");
        } else {
            for (const auto& tmpl : m_backendTemplates)
                if (tmpl) PlaceTemplate(tmpl, m_system ? m_system->transform() : nullptr, "Boot", "booting");
        }
    }

    // A menu that fails to build is logged, and the platform resources below are still placed.
    try {
        MiniMenu::Create();
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }

    if (DetectedDevice::isWave) AddPlatform("ZorvikWave");
    if (DetectedDevice::isPS4) AddPlatform("Platforms/PS4/ZorvikPSVR");
    AddPlatform("ZorvikGoogleVR");
    if (DetectedDevice::isDaydream)
        Engine::Debug::LogError(
            "Daydream mode currently not implemented - Daydream is obsolete, do we still want to support it?");
    if (DetectedDevice::isWindowsMR) AddPlatform("Platforms/WindowsMR/ZorvikWindowsMR");
    if (DetectedDevice::isAppleAR) AddPlatform("Platforms/AppleAR/ZorvikAppleAR");
    if (DetectedDevice::isGoogleAR) AddPlatform("Platforms/GoogleAR/ZorvikGoogleAR");
    if (DetectedDevice::isQuon) AddPlatform("ZorvikQuon");
    // The reality switch's AR check opens the permissions screen of this layer.
    ZorvikDynamicReality::sides().runPermissionsScreen.Set(
        &StateOf(), [](bool requireAR) { return WaitForPermissions::RunScreen(requireAR); });
    // All three callbacks are set before the ZorvikDynamicReality resource is placed, so they are
    // already there when its components first run.
    ZorvikDynamicReality::sides().permissionsBlocked.Set(&StateOf(), [] { return WaitForPermissions::PermissionsBlocked(); });
    ZorvikDynamicReality::sides().quitTo2D.Set(&StateOf(), [] { AppState::QuitTo2D(); });
    if (DetectedDevice::isDynamicReality) AddPlatform("ZorvikDynamicReality");

    try {
        Engine::GameObject* movies = Engine::GameObject::Create("MovieStreams", system->transform());
        movies->AddComponent<MovieStreams>();
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }

    AddPlatform("OrbiqAutoLoader");
}

void Boot::AddPlatform(const char* path) {
    // Each resource has its own catch, so one that fails to load or instantiate does not keep the
    // following ones from being placed.
    try {
        auto tmpl = Engine::Resources::Load<Engine::Template>(path);
        if (!tmpl || !m_system) return;
        Engine::Instantiate(tmpl, m_system->transform());
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

}  // namespace Zorvik
