/*
 * Boots a simulated newcomer with a recording staged as her welcome cast, plays it to its end and
 * shows that a second start leaves it alone. Run places the files, waits for the welcome button,
 * presses it and steps frame by frame, while Observe turns new log lines into milestones. It then
 * boots a second runtime on the first one's preferences. Report measures the sink Run hands to the
 * mixer, so it has nothing to measure until Run has got past the welcome step. Outside the
 * conditions given to RunUntil, code enters a runtime before it touches the app's singletons.
 */
#include "DemoWelcomeCast.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <system_error>

#include "DemoInput.h"
#include "DemoUser.h"
#include "HearingReport.h"
#include "ResourcesDir.h"
#include "experiences/Experience.h"
#include "foundation/GUID.h"
#include "experiences/ExperienceLibrary.h"
#include "onboarding/WelcomeMessageStep.h"
#include "platform/audio/SoftwareMixer.h"
#include "platform/audio/WavCodec.h"
#include "platform/engine/Application.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneManager.h"
#include "recording/OrbiqAutoLoader.h"
#include "recording/RelayRecord.h"
#include "session/AudioMeasure.h"
#include "standin/StandInProfiles.h"
#include "standin/StandInRelays.h"
#include "startup/Boot.h"
#include "ui/bubbles/BubbleNode2.h"

namespace ZorvikDemo {

namespace {
// Sizes the sink in seconds and goes into the WAV header, so it has to equal HeardAudioSink::kRate
// or the file would play at the wrong speed.
constexpr int kRate = 48000;
// Report walks this map and credits any name other than "Ada" to Ben, so a third voice would need
// a milestone of its own there.
const std::map<std::string, double> kToneOf{{"Ada", 440.0}, {"Ben", 660.0}};

// rfind from position 0 can match only at the start, so the rest of a long line is not searched.
bool StartsWith(const std::string& s, const std::string& head) { return s.rfind(head, 0) == 0; }

// A phone that has granted the app's permissions, the stand-in as its backend.
std::string Phone(const std::filesystem::path& resources, const std::string& backendURL) {
    // With exceptions off, a missing or malformed file parses to a discarded value, which is not
    // an object. The description then starts empty and the assignments below create the nested
    // objects they need.
    std::ifstream stock(resources / "device.json");
    nlohmann::json device = nlohmann::json::parse(stock, nullptr, /*allow_exceptions=*/false);
    if (!device.is_object()) device = nlohmann::json::object();
    // Both starts go through here and get the same identifier, so the second is the same device as
    // the first.
    device["device"]["uniqueIdentifier"] = "zorvik-demo-dee-newcomer";
    device["settings"]["backendURL"] = backendURL;
    // push_back turns an absent list into an array and otherwise adds to the permissions the stock
    // file already grants.
    for (const char* p : {"android.permission.RECORD_AUDIO", "android.permission.WRITE_EXTERNAL_STORAGE",
                          "android.permission.READ_EXTERNAL_STORAGE", "android.permission.GET_ACCOUNTS"})
        device["android"]["permissionsGranted"].push_back(p);
    return device.dump();
}

// Null while there is no step, no button, or the button is inactive anywhere up its hierarchy,
// which lets the waits in Run and UntilWelcome poll it from the first frame on.
Zorvik::BubbleNode2* WelcomeButton() {
    auto* step = Engine::Object::FindObjectOfType<Zorvik::WelcomeMessageStep>();
    Zorvik::BubbleNode2* b = step ? step->button.get() : nullptr;
    return b && b->gameObject()->activeInHierarchy() ? b : nullptr;
}

// Gives "-" without a library or a current experience, so a milestone's detail can be built at any
// time.
std::string CurrentExperience() {
    Zorvik::ExperienceLibrary* l = Zorvik::ExperienceLibrary::exists() ? Zorvik::ExperienceLibrary::instance() : nullptr;
    return l && l->currentExperience ? l->currentExperience->experienceID : std::string("-");
}
}  // namespace

// Report reaches the two "heard" milestones; the others are reached in the course of Run.
void DemoWelcomeCast::AddMilestones(Milestones& milestones) {
    for (const char* name : {kOffered, kPressed, kSeeking, kPlays, kEnded, kHeardAda, kHeardBen, kNotOffered})
        milestones.Add(name);
}

DemoWelcomeCast::DemoWelcomeCast(std::filesystem::path file, const std::filesystem::path& resources,
                                 Milestones& milestones, ZorvikTest::BackendStandIn& backend)
    : m_file(std::move(file)), m_resources(resources), m_milestones(milestones), m_backend(backend) {
    // The cast is watched as a spectator: a feature the backend turns on.
    m_backend.Area<ZorvikTest::StandInProfiles>().SetDefaultFeatures(R"({"features":["Spectate","Orbiq2"]})");
}

DemoWelcomeCast::~DemoWelcomeCast() = default;

// Stamps with the first start's clock, so m_rt must be set. The second start's milestone bypasses
// this and uses its own runtime's clock.
void DemoWelcomeCast::Reach(const std::string& milestone, const std::string& detail) {
    m_milestones.Reach(milestone, m_rt->clock_s(), detail);
}

// Returns with the first scene requested but no frame stepped since, so callers wait for the state
// they need. The empty runtime is first stepped up to clock_s. The half frame in that loop absorbs
// rounding: with 0.02 s frames and a target of 1 s, a clock at 0.99999 counts as there instead of
// running one frame over.
std::unique_ptr<ZorvikLoopback::SimulatedRuntime> DemoWelcomeCast::Boot(
    const std::string& name, double clock_s, const std::optional<std::filesystem::path>& prefsFrom) {
    ZorvikLoopback::SimulatedRuntimeOptions o;
    o.name = name;
    o.resourcesPath = m_resources;
    o.deviceDescription = Phone(m_resources, m_backend.URL());
    auto rt = std::make_unique<ZorvikLoopback::SimulatedRuntime>(o);
    std::error_code ec;
    // The preferences go in before any frame is stepped or scene loaded, so the app starts with
    // them in place.
    if (prefsFrom)
        std::filesystem::copy_file(*prefsFrom / "playerprefs.json", rt->dataPath() / "playerprefs.json",
                                   std::filesystem::copy_options::overwrite_existing, ec);
    while (rt->clock_s() + ZorvikLoopback::SimulatedRuntime::kFrame / 2 < clock_s) rt->StepFrames(1);
    auto scope = rt->Enter();
    Zorvik::Boot::SetIntentArguments({});
    const std::string firstScene = rt->runtime().Service<Engine::DeviceDescription>().GetString("settings.firstScene", "Main");
    Engine::SceneManager::LoadScene(firstScene);
    return rt;
}

// The limit is simulated time turned into frames, so a slow machine does not shorten the wait.
bool DemoWelcomeCast::UntilWelcome(ZorvikLoopback::SimulatedRuntime& rt) {
    if (rt.RunUntil([] { return WelcomeButton() != nullptr; },
                    static_cast<int>(kBoot_s / ZorvikLoopback::SimulatedRuntime::kFrame)))
        return true;
    // Where the start stands: its last log lines.
    const std::vector<std::string> lines = rt.Messages();
    // Starts at the twentieth line from the end: 35 lines start at index 15. The size is tested
    // first because the unsigned subtraction would wrap on a shorter log.
    for (std::size_t i = lines.size() > 20 ? lines.size() - 20 : 0; i < lines.size(); ++i)
        std::printf("           Dee's start logged: %s\n", lines[i].c_str());
    return false;
}

// The recording, its record and the master are set before the boot, so they are there whenever the
// app asks. A second start that does offer the cast still returns true; only kNotOffered stays
// unreached.
bool DemoWelcomeCast::Run(const std::string& master, double clock_s) {
    // The cast as the app ships it: the recording and its record, named by
    // the loader's cast id, in the streaming assets' "Support" folder.
    const std::string cast = Zorvik::OrbiqAutoLoader::AutoCast::kDefaultOrbiqID;
    const std::filesystem::path support = m_resources / "assets" / "Support";
    std::error_code ec;
    // An error here is not checked by itself: copy_file sets ec anew and fails in turn if the
    // folder is missing.
    std::filesystem::create_directories(support, ec);
    std::filesystem::copy_file(m_file, support / (cast + ".srs"), std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        m_failure = "cannot put the cast in place: " + ec.message();
        return false;
    }
    // "metadata" is JSON held as a string inside the record, hence its own dump() before the
    // record is dumped.
    const nlohmann::json record{{"id", cast},
                                {"mediaType", "zorvik/srs"},
                                {"metadata", nlohmann::json{{"zk_destinations", {"Lounge"}}}.dump()}};
    std::ofstream(support / (cast + ".json")) << record.dump();
    m_backend.Area<ZorvikTest::StandInRelays>().SetMaster(master);
    // A newcomer starts in the app's own start experience, with its boot
    // objects (the meeting's copy of the resources holds a bare one).
    std::filesystem::copy_file(std::filesystem::path(ZORVIK_RESOURCES_DIR) / "scenes" / "Library.json",
                               m_resources / "scenes" / "Library.json", std::filesystem::copy_options::overwrite_existing,
                               ec);

    std::printf("  Dee starts with %s as her welcome cast\n", m_file.string().c_str());
    m_rt = Boot("demo-Dee-first-start", clock_s, std::nullopt);
    if (!UntilWelcome(*m_rt)) {
        m_failure = "Dee's welcome step never showed its button";
        return false;
    }
    std::string label;
    {
        auto scope = m_rt->Enter();
        // Read before the press, as watching the cast changes what hasPlayed tells.
        const bool due = Zorvik::OrbiqAutoLoader::shouldPlay() && !Zorvik::OrbiqAutoLoader::hasPlayed();
        // Not null here: UntilWelcome has just seen the button and no frame has run since.
        label = WelcomeButton()->GetLabelText();
        if (due) Reach(kOffered, "the welcome button reads \"" + label + "\", the cast not yet watched on this device");
        // Her output from the press on.
        m_sink = std::make_shared<HeardAudioSink>(std::size_t(kRate) * 600);
        // The sink holds 600 s, 28,800,000 frames. m_sink shares it with the mixer so that Report
        // can read it after the run.
        Engine::SoftwareMixer::Instance().SetSink(m_sink);
    }
    // Her finger on the button once it draws where she presses it.
    if (!m_rt->RunUntil([] { return UserInput::PressOnScreen(WelcomeButton()); },
                        static_cast<int>(kBoot_s / ZorvikLoopback::SimulatedRuntime::kFrame))) {
        auto scope = m_rt->Enter();
        std::printf("  Dee's welcome step shows: %s\n", UserInput::ShownTexts().c_str());
        m_failure = "Dee's welcome button never drew where she presses it";
        return false;
    }
    Reach(kPressed, "pressed \"" + label + "\"");
    // The header's end time counts 10,000,000 to the second, so 1,200,000,000 gives 120 s. An
    // unreadable header leaves 0, and the loop below still runs for kSlack_s, long enough for the
    // player to log its reason.
    double length_s = 0;
    {
        std::ifstream in(m_file, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto scope = m_rt->Enter();
        try {
            Zorvik::GUID::Tentative ids;
            length_s = static_cast<double>(Zorvik::RelayRecord::ReadHeader(bytes).m_recordingEndTime) / 1e7;
        } catch (const std::exception&) {
            // The player says why.
        }
    }
    // A recording of 120 s gets until 180 s after the press, which leaves time for loading before
    // and after playback.
    const double endAt_s = m_rt->clock_s() + length_s + kSlack_s;
    while (m_rt->clock_s() < endAt_s && !m_milestones.Reached(kEnded)) {
        m_rt->Settle();
        Observe();
        m_rt->StepFrames(1);
    }
    // The loop steps a frame after its last look, so this picks up what that frame logged before
    // the outcome is judged.
    Observe();
    if (!m_milestones.Reached(kEnded)) {
        const std::vector<std::string> lines = m_rt->Messages();
        for (std::size_t i = lines.size() > 20 ? lines.size() - 20 : 0; i < lines.size(); ++i)
            std::printf("           Dee's first start logged: %s\n", lines[i].c_str());
        m_failure = "the welcome cast did not end in " + std::to_string(static_cast<int>(length_s + kSlack_s)) + " s";
        return false;
    }

    // The same device again: her first start's device store.
    auto again = Boot("demo-Dee-second-start", m_rt->clock_s(), m_rt->dataPath());
    const bool booted = again->RunUntil([] { return Zorvik::Boot::isBooted() && Zorvik::OrbiqAutoLoader::exists(); },
                                        static_cast<int>(kBoot_s / ZorvikLoopback::SimulatedRuntime::kFrame));
    if (!booted) {
        m_failure = "Dee's second start never placed the welcome cast's loader";
        return false;
    }
    // Her first start's onboarding goes on; the cast is not asked for again.
    again->StepSeconds(kSecondLook_s);
    auto scope = again->Enter();
    const bool offered = Zorvik::OrbiqAutoLoader::shouldPlay();
    const bool played = Zorvik::OrbiqAutoLoader::hasPlayed();
    const std::vector<std::string> lines = again->Messages();
    const bool sought = std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return StartsWith(l, "Seeking Orbiq at "); });
    std::printf("  Dee's second start: the cast %s (\"WATCHED_WELCOME_ORBIQ\" %s), %s\n",
                offered ? "offered" : "not offered", played ? "kept" : "absent",
                sought ? "the loader sought the cast" : "the loader never sought the cast");
    // All three are needed: the flag shows that the preferences carried over, and the absent log
    // line shows that the loader did not start on the cast despite shouldPlay being false.
    if (!offered && played && !sought)
        m_milestones.Reach(kNotOffered, again->clock_s(),
                           "\"WATCHED_WELCOME_ORBIQ\" kept on the device, no \"Seeking Orbiq\" in " +
                               std::to_string(static_cast<int>(kSecondLook_s)) + " s");
    return true;
}

// Relies on Messages() returning the log from its beginning each time: m_linesRead is an index
// into it, so each line is handled once over the rounds.
void DemoWelcomeCast::Observe() {
    auto scope = m_rt->Enter();
    const std::vector<std::string> lines = m_rt->Messages();
    for (; m_linesRead < lines.size(); ++m_linesRead) {
        const std::string& line = lines[m_linesRead];
        if (StartsWith(line, "Seeking Orbiq at ")) Reach(kSeeking, "\"" + line + "\"");
        if (line == "Playing back Orbiq in NEW AES_GCM mode" || line == "Playing back Orbiq in LEGACY AES mode")
            Reach(kPlays, "\"" + line + "\"");
        // Kept in a member because the line is read once, while the loader may need further rounds
        // to complete.
        if (line == "Finished Session Playback") m_finished = true;
        // The loader's own lines on the way, as they come.
        for (const char* head : {"Need to download ", "Downloaded ", "Pausing Orbiq ", "Unpausing Orbiq ",
                                 "Could not find file at ", "Could not load recording file stream.", "Playback failed: ",
                                 "Playback stopped: "})
            if (StartsWith(line, head))
                std::printf("[%7.2f s]     Dee's loader: %s\n", m_rt->clock_s(), line.c_str());
    }
    Zorvik::OrbiqAutoLoader* loader = Zorvik::OrbiqAutoLoader::exists() ? Zorvik::OrbiqAutoLoader::instance() : nullptr;
    const bool loading = Zorvik::ExperienceLibrary::exists() && Zorvik::ExperienceLibrary::instance()->IsLoading();
    // The player's last line alone is not the end. The loader must also be done and the watched
    // flag stored, which the second start depends on, and no experience may be loading, so that
    // the detail names where she has arrived.
    if (m_finished && loader && loader->isComplete && !loader->isPlaying && !loading &&
        Zorvik::OrbiqAutoLoader::HasDevicePrefsKey())
        Reach(kEnded, "\"Finished Session Playback\", the loader complete, \"WATCHED_WELCOME_ORBIQ\" set, in \"" +
                          CurrentExperience() + "\"");
}

// False without a sink, when Run stopped before the button showed. Otherwise the result rests on
// the two voices alone, not on whether the WAV was written.
bool DemoWelcomeCast::Report(const std::optional<std::filesystem::path>& audioOut) {
    if (!m_sink) return false;
    // Each recorded voice at its own tone, per 100 ms window, in the ear
    // that heard it louder.
    bool both = true;
    for (const auto& [name, hz] : kToneOf) {
        const ToneHeard tone = HearingReport::Tone(*m_sink, hz);
        const int ear = tone.ear;
        const double level = tone.level_dBFS;
        const bool heard = tone.heard_s >= DemoUser::kHeardEnough_s;
        std::printf("  Dee hears %s in the cast: %.1f s heard at %.0f Hz, %.1f dBFS in the %s ear\n", name.c_str(),
                    tone.heard_s, hz, level, ear ? "right" : "left");
        if (heard) {
            char detail[96];
            std::snprintf(detail, sizeof detail, "%.1f s of %.0f Hz in her output", tone.heard_s, hz);
            Reach(name == "Ada" ? kHeardAda : kHeardBen, detail);
        }
        // Gathered rather than returned at once, so a missing first voice does not hide the report
        // on the second.
        both = both && heard;
    }
    if (audioOut) {
        const auto path = *audioOut / "dee-hears.wav";
        const auto wav =
            Engine::WavCodec::Encode(m_sink->Stereo(0, m_sink->frames()), 2, kRate, Engine::WavSampleFormat::Pcm16);
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
        // The stream's state covers both opening and writing, so the path is printed only if
        // neither failed.
        if (file) std::printf("  Dee's output: %s\n", path.string().c_str());
    }
    return both;
}

}  // namespace ZorvikDemo
