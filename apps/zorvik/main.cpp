// zorvik: the app, headless. Loads the first scene and runs the frame loop at
// the target frame rate (60 by default) of real time until --frames or
// --seconds is reached, Application::Quit is called, or SIGINT/SIGTERM.
//
//   zorvik [FLAG ...] [+name ...]     (--help lists every flag: the table in Parse below)
//
// --speech-url is the speech service's base address; its key comes from the
// device description ("settings.speechKey") or ZORVIK_SPEECH_KEY, never from
// the command line, where other users of the machine could read it.
// --audio-out writes what the listener hears (48 kHz stereo, 16-bit) to a WAV file.
// The person holding the device taps on the reality menu what the device
// description's "person.realityMenuChoice" names (ScriptedRealityChoice.h).

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../common/FlagTable.h"
#include "ScriptedRealityChoice.h"
#include "platform/audio/SoftwareMixer.h"
#include "platform/audio/WavFileAudioSink.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SceneManager.h"
#include "startup/AppState.h"
#include "startup/Boot.h"
#include "startup/DetectShutdown.h"
#include "startup/StartupComponents.h"

namespace {

// Set from the signal handler only; the loop reads it between frames.
volatile std::sig_atomic_t g_stopSignal = 0;

void OnStopSignal(int) { g_stopSignal = 1; }

struct CommandLine {
    std::optional<std::string> dataPath;
    std::optional<std::string> resourcesPath;
    std::optional<std::string> deviceFile;
    std::optional<std::string> deepLink;
    std::optional<std::string> backendURL;
    std::optional<std::string> speechURL;
    std::optional<std::string> audioOut;
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::vector<std::string> switches;  // the "+name" words
};

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "zorvik: %s; see --help\n", message.c_str());
    std::exit(2);
}

CommandLine Parse(int argc, char** argv) {
    CommandLine cl;
    ZorvikApps::FlagTable flags(
        "zorvik", "[FLAG ...] [+name ...]",
        "The app, headless: loads the first scene and runs the frame loop at 60 frames a second of real time\n"
        "until --frames or --seconds is reached, the app quits, or SIGINT or SIGTERM (docs/running-by-hand.md).");
    auto text = [](std::optional<std::string>& to) { return [&to](const std::string& v) { to = v; }; };
    flags.Add({"--data", "DIR", "$XDG_DATA_HOME/zorvik, else ~/.local/share/zorvik",
               "The persistent data folder (account, preferences, caches).", 0, text(cl.dataPath)});
    flags.Add({"--frames", "N", "no limit", "Stops after N frames.", 0,
               [&](const std::string& v) { cl.frames = flags.Whole("--frames", v, 0, 1'000'000'000'000LL); }});
    flags.Add({"--seconds", "S", "no limit", "Stops after S seconds of real time.", 0,
               [&](const std::string& v) { cl.seconds = flags.Number("--seconds", v, 0, 1e9); }});
    flags.Add({"--device", "FILE", "the stock description in resources/",
               "The device description (a JSON object) the platform's answers and settings come from.", 0,
               text(cl.deviceFile)});
    flags.Add({"--deep-link", "URI", "", "The link the app was opened with (the intent's data URI).", 0,
               text(cl.deepLink)});
    flags.Add({"--resources", "DIR", "the build's resources/", "Another resources folder.", 0,
               text(cl.resourcesPath)});
    flags.Add({"--backend", "URL", "$ZORVIK_BACKEND_URL, else offline",
               "The backend's base URL (the device description's settings.backendURL).", 0, text(cl.backendURL)});
    flags.Add({"--audio-out", "PATH", "the sound is discarded",
               "Writes what the listener hears to a WAV file, 48 kHz stereo 16-bit.", 0, text(cl.audioOut)});
    flags.Add({"--speech-url", "URL", "settings.speechURL, else $ZORVIK_SPEECH_URL",
               "The speech service's base address; its key is never a command-line word.", 0, text(cl.speechURL)});
    flags.OtherWords([&](const std::string& word) {
        if (word.size() < 2 || word[0] != '+') return false;
        cl.switches.push_back(word);
        return true;
    });
    flags.Notes(
        "+name words are the start-up switches (the intent extra \"arguments\" on a phone).\n"
        "Service addresses and keys are settings of the device description (--device): docs/running-by-hand.md.");
    flags.Parse(argc, argv);
    return cl;
}

std::filesystem::path DefaultDataPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "zorvik";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "zorvik";
    return std::filesystem::temp_directory_path() / "zorvik";
}

std::string ReadDeviceFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail("cannot read device description '" + path + "'");
    std::ostringstream text;
    text << in.rdbuf();
    const auto doc = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) Fail("device description '" + path + "' is not a JSON object");
    return text.str();
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine cl = Parse(argc, argv);

    Engine::RuntimeOptions options;
    options.dataPath = cl.dataPath ? std::filesystem::path(*cl.dataPath) : DefaultDataPath();
    if (cl.resourcesPath) options.resourcesPath = *cl.resourcesPath;
    if (cl.deviceFile) options.deviceDescription = ReadDeviceFile(*cl.deviceFile);
    options.arguments = cl.switches;
    options.simulatedClock = false;
    options.logToStderr = true;
    options.name = "zorvik";

    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);

    // Scenes name their components by type; every type is known before the first loads.
    Zorvik::RegisterStartupComponents();

    {
        Engine::Runtime runtime(options);
        Engine::RuntimeScope scope(runtime);

        // What the start-up code reads from the Android intent.
        auto& description = runtime.Service<Engine::DeviceDescription>();
        if (cl.deepLink) description.Set("/android/intent/data", *cl.deepLink);
        if (cl.backendURL) description.Set("/settings/backendURL", *cl.backendURL);
        if (cl.speechURL) description.Set("/settings/speechURL", *cl.speechURL);
        Zorvik::Boot::SetIntentArguments(cl.switches);

        if (cl.audioOut) {
            auto sink = std::make_shared<Engine::WavFileAudioSink>(*cl.audioOut);
            if (!sink->isOpen()) Fail("cannot write audio to '" + *cl.audioOut + "'");
            runtime.Service<Engine::SoftwareMixer>().SetSink(std::move(sink));
        }

        Engine::SceneManager::AddSceneLoaded(
            [](Engine::Scene scene, Engine::LoadSceneMode) { Engine::Debug::Log("Loaded scene " + scene.name()); });

        const std::string firstScene = description.GetString("settings.firstScene", "Main");
        if (!runtime.Service<Engine::SceneLoader>().CanLoad(firstScene)) {
            Engine::Debug::LogError("No first scene '" + firstScene + "'");
            return 1;
        }
        Engine::SceneManager::LoadScene(firstScene);

        auto& loop = runtime.Service<Engine::FrameLoop>();
        // The person holding the device: what they tap on the reality menu.
        ZorvikApps::ScriptedRealityChoice person(description);
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        auto previous = start;
        auto due = start;
        long long frames = 0;
        for (;;) {
            if (g_stopSignal || Engine::Application::IsQuitRequested()) break;
            if (cl.frames && frames >= *cl.frames) break;
            const auto now = Clock::now();
            if (cl.seconds && std::chrono::duration<double>(now - start).count() >= *cl.seconds) break;

            loop.Tick(std::chrono::duration<double>(now - previous).count());
            previous = now;
            ++frames;
            person.AfterFrame();
            // The last frame: stop at once rather than wait for a frame that never comes.
            if (cl.frames && frames >= *cl.frames) break;

            const int fps = Engine::Application::targetFrameRate() > 0 ? Engine::Application::targetFrameRate() : 60;
            due += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
            // After a long frame, start counting again instead of racing to catch up.
            if (due < Clock::now()) due = Clock::now();
            if (cl.seconds && std::chrono::duration<double>(due - start).count() >= *cl.seconds) break;
            std::this_thread::sleep_until(due);
        }

        Engine::Debug::Log("Quitting after " + std::to_string(frames) + " frames");
        // A stop from outside (--frames, --seconds, a signal) quits as the
        // user's quit does: the managers go down in order first.
        if (!Zorvik::AppState::ShuttingDown()) {
            Zorvik::DetectShutdown::gracefullShutdown();
            // One more frame, as a quit from inside a frame has, so that the
            // managers the shutdown destroyed are gone before the quit.
            loop.Tick(std::chrono::duration<double>(Clock::now() - previous).count());
        }
        // Quit callbacks while everything still exists; the runtime's
        // teardown then destroys the objects and writes the preferences.
        Engine::Application::NotifyQuit();
    }
    return 0;
}
