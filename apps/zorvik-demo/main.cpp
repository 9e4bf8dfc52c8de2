// zorvik-demo: two people meet and talk, headless, in one process on
// loopback. A relay server and the backend stand-in run beside two app
// runtimes, Ada and Ben, each with an account of its own, on one simulated
// clock (time stands still while datagrams and HTTP answers are in flight).
// Ben watches Ada's presence and session and asks to join; Ada's join prompt
// is answered yes by pressing its button; each microphone plays a WAV. The
// milestones are printed as the apps log or show them, then what each
// listener heard of the other, measured from its own output.
//
//   zorvik-demo [FLAG ...]     (--help lists every flag: the table in Parse below)
//
// With --library Ada opens her content library in file-selector mode once
// both hear each other (with --record, once her recording is uploaded),
// then its recordings page, and each page's tiles print (DemoLibrary.h).
//
// With --theatre Ada enters the player theatre alone before Ben asks to
// join, watches the tutorial movie, answers the disclaimer and plays a movie
// from its grid; Ben then joins her there and follows it (DemoTheatre.h).
// With --show-picture FILE, a file of Ada's library, she views it on the
// lounge's screen from her library; Ben accepts her shared content and his
// screen follows (DemoShowPicture.h).
//
// With --friends Ada also befriends Ben, who answers the request dialog
// (DemoFriends.h). With --messages Ada writes to Ben (DemoMessages.h). With
// --test-avatars Ada fills the seats with local test avatars (DemoTestAvatars.h).
// With --gesture Ben plays a gesture from his mini menu (DemoGesture.h).
// With --volume Ben turns Ada's voice down to 50 on his volume screen (DemoVolume.h).
// With --experiences Ada, the host, picks the next experience in her
// experiences grid once Ben has opened his menu (DemoExperiences.h).
//
// With --newcomer Ben first starts the app as a new user does, on a fresh
// data folder, and signs in by mail before the meeting (DemoNewcomer.h).
//
// With --ar Ben's phone is capable of AR: once both hear each other he
// switches to AR and places the Library on the floor ahead (DemoAR.h).
//
// With --replay FILE, once the meeting ran (and with --record, once Ada's
// recording is FILE), a third user, Cal, plays FILE back and must hear Ada's
// and Ben's recorded voices, then plays it again and stops it from his menu
// (DemoReplay.h); a FILE that does not play exits 1 with "zorvik-demo: FILE: "
// and the player's line.
//
// With --welcome-cast FILE, once the meeting ran (and with --record, once
// Ada's recording is FILE), a newcomer, Dee, boots with FILE as the app's
// welcome cast, presses its play button, must hear both recorded voices, and
// a second start of her device must not offer it again (DemoWelcomeCast.h).
//
// Exit 0 when both heard each other; else 1, naming the first milestone missed.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "../common/FlagTable.h"
#include "DemoAR.h"
#include "DemoARAudio.h"
#include "DemoMovie.h"
#include "DemoNewcomer.h"
#include "DemoConnections.h"
#include "DemoPersonMenu.h"
#include "DemoMainMenu.h"
#include "DemoEditor.h"
#include "DemoFriends.h"
#include "DemoGroupPhoto.h"
#include "DemoShowPicture.h"
#include "DemoMessages.h"
#include "DemoLibraryScreen.h"
#include "DemoRecord.h"
#include "DemoGesture.h"
#include "DemoLibrary.h"
#include "DemoLibraryMain.h"
#include "DemoVolume.h"
#include "DemoExperiences.h"
#include "DemoReplay.h"
#include "DemoSelfie.h"
#include "DemoTestAvatars.h"
#include "DemoTheatre.h"
#include "DemoUser.h"
#include "DemoWelcomeCast.h"
#include "HearingReport.h"
#include "LevelChart.h"
#include "Milestones.h"
#include "net/relayserver/RelayServer.h"
#include "net/sessions/NetClientWatcher.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "platform/audio/WavCodec.h"
#include "session/ExperienceResources.h"
#include "session/LoopbackRelay.h"
#include "session/NotificationUser.h"
#include "session/SimulatedRuntime.h"
#include "standin/BackendStandIn.h"
#include "standin/StandInProfiles.h"
#include "startup/StartupComponents.h"

namespace {

using ZorvikDemo::DemoUser;
using ZorvikDemo::Milestones;
using ZorvikLoopback::SimulatedRuntime;

// The demo's run without a scene: both meet, talk and hear each other.
constexpr double kMeeting_s = 30;
// --library after --record waits for the upload first.
constexpr double kLibraryAfterRecord_s = 51;

struct CommandLine {
    double seconds = kMeeting_s;
    std::optional<std::string> adaWav;
    std::optional<std::string> benWav;
    std::optional<std::filesystem::path> audioOut;
    std::optional<std::string> chart;
    std::optional<double> stopRelayAt;
    // Ada goes to the 360 viewer, which plays the featured test movie (DemoMovie).
    bool movie = false;
    // Ada makes her first avatar before Ben asks to join; the picture's file.
    std::optional<std::string> editAvatar;
    bool friends = false;
    bool messages = false;
    std::optional<std::string> selfie;
    std::optional<std::string> groupPhoto;
    bool ar = false;
    // Ada fills the free seats with local test avatars (DemoTestAvatars).
    bool testAvatars = false;
    bool gesture = false;
    bool volume = false;
    bool experiences = false;
    // Ada walks her library's pages (DemoLibrary).
    bool library = false;
    std::optional<std::string> record;
    // A third user plays this recording once the meeting ran (DemoReplay).
    std::optional<std::string> replay;
    // Ben's first start, through the onboarding flow, comes first (DemoNewcomer).
    bool newcomer = false;
    // A newcomer boots with this recording as the welcome cast once the meeting ran (DemoWelcomeCast).
    std::optional<std::string> welcomeCast;
    // This picture is in Ada's library; she shows it on the lounge's screen (DemoShowPicture).
    std::optional<std::string> showPicture;
    // Ada enters the player theatre alone first; Ben joins her there (DemoTheatre).
    bool theatre = false;
};

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "zorvik-demo: %s; see --help\n", message.c_str());
    std::exit(2);
}

// Every flag, its argument, default, one sentence and the simulated seconds
// its scene needs: --help prints this table, README.md's scene table lists
// the same flags (tools/check_demo_flags.py compares the two).
CommandLine Parse(int argc, char** argv) {
    CommandLine cl;
    ZorvikApps::FlagTable flags(
        "zorvik-demo", "[FLAG ...]",
        "Two users, Ada and Ben, meet and talk headless in one process on loopback: the relay servers, the\n"
        "backend stand-in and two app runtimes on one simulated clock. Each flag adds a scene; the run prints\n"
        "each milestone as the apps log or show it, then what each listener heard, and exits 0 when every\n"
        "milestone was reached and both heard each other, else 1 naming the first one missed (docs/demo.md).");
    auto text = [](std::optional<std::string>& to) { return [&to](const std::string& v) { to = v; }; };
    auto on = [](bool& to) { return [&to](const std::string&) { to = true; }; };
    flags.Add({"--seconds", "S", "30, or what the scenes given need",
               "Simulated seconds the meeting runs, from 0 to 3600.", 0,
               [&](const std::string& v) { cl.seconds = flags.Number("--seconds", v, 0, 3600); }});
    flags.Add({"--ada-wav", "FILE", "a 440 Hz tone", "What Ada's microphone plays (a WAV file).", 0, text(cl.adaWav)});
    flags.Add({"--ben-wav", "FILE", "a 660 Hz tone", "What Ben's microphone plays (a WAV file).", 0, text(cl.benWav)});
    flags.Add({"--audio-out", "DIR", "", "Writes the tones and what each listener heard into DIR as WAV files.", 0,
               [&](const std::string& v) { cl.audioOut = v; }});
    flags.Add({"--chart", "FILE", "", "Writes each listener's level over time, with the milestones, as a PNG.", 0,
               text(cl.chart)});
    flags.Add({"--stop-relay-at", "S", "",
               "Stops the relay servers at that simulated time, so that the run fails naming the milestone missed.",
               0, [&](const std::string& v) { cl.stopRelayAt = flags.Number("--stop-relay-at", v, 0, 3600); }});
    flags.Add({"--movie", "", "", "Ada takes the session to the 360 viewer, which plays the featured test movie, and Ben's screen follows hers.", 37,
               on(cl.movie)});
    flags.Add({"--theatre", "", "", "Ada plays a movie in the player theatre alone, then Ben joins her there.", 40,
               on(cl.theatre)});
    flags.Add({"--edit-avatar", "FILE", "",
               "Ada makes, then edits, her avatar before Ben joins; FILE is her uploaded profile picture.", 95,
               text(cl.editAvatar)});
    flags.Add({"--friends", "", "", "Ada befriends Ben, who answers the request dialog yes.", 40, on(cl.friends)});
    flags.Add({"--messages", "", "", "Ada writes to Ben, who sees her typing and gets her message.", 40,
               on(cl.messages)});
    flags.Add({"--selfie", "FILE", "", "Ada takes her profile picture in the avatar editor, written to FILE as PNG.",
               54, text(cl.selfie)});
    flags.Add({"--group-photo", "FILE", "", "Ada takes a group photo of both and tags it; FILE is the uploaded JPEG.",
               40, text(cl.groupPhoto)});
    flags.Add({"--show-picture", "FILE", "",
               "Ada shows FILE (JPEG or PNG) on the lounge's screen and Ben's screen follows.", 30,
               text(cl.showPicture)});
    flags.Add({"--newcomer", "", "",
               "Ben first starts as a new user and signs in by mail; the meeting's seconds count from then.", 30,
               on(cl.newcomer)});
    flags.Add({"--ar", "", "", "Ben switches to AR, places the Library on the floor and tunes its distance audio.", 52,
               on(cl.ar)});
    flags.Add({"--record", "FILE", "", "Ada records 6 s of the meeting and uploads it; FILE is a copy of the file.",
               44, text(cl.record)});
    flags.Add({"--replay", "FILE", "",
               "After the meeting Cal plays FILE back and must hear both recorded voices, then stops a second playback.",
               30, text(cl.replay)});
    flags.Add({"--welcome-cast", "FILE", "",
               "After the meeting Dee starts with FILE as her welcome cast, watches it and is not offered it again.",
               30, text(cl.welcomeCast)});
    flags.Add({"--library", "", "",
               "Ada walks her content library's pages and their tiles print (--seconds 51 with --record).", 34,
               on(cl.library)});
    flags.Add({"--test-avatars", "", "", "Ada fills the lounge's seats with test avatars that stay on her device.",
               30, on(cl.testAvatars)});
    flags.Add({"--gesture", "", "", "Ben holds select to open his gesture grid and plays a gesture Ada sees.", 30,
               on(cl.gesture)});
    flags.Add({"--volume", "", "", "Ben turns Ada's voice down to 50 on his Options, Audio screen.", 39,
               on(cl.volume)});
    flags.Add({"--experiences", "", "", "Ada picks the next experience in her menu's grid and both load it.", 39,
               on(cl.experiences)});
    flags.Parse(argc, argv);

    // The time the scenes given need: taken when --seconds is not given,
    // named before the run when a shorter one is.
    double need_s = kMeeting_s;
    std::string needer;
    for (const ZorvikApps::Flag& f : flags.flags())
        if (flags.Given(f.name) && f.needs_s > need_s) {
            need_s = f.needs_s;
            needer = f.name;
        }
    if (cl.library && cl.record && kLibraryAfterRecord_s > need_s) {
        need_s = kLibraryAfterRecord_s;
        needer = "--library with --record";
    }
    if (!flags.Given("--seconds")) {
        cl.seconds = need_s;
        if (!needer.empty())
            std::printf("zorvik-demo: %s needs --seconds %s: running %s simulated seconds\n", needer.c_str(),
                        ZorvikApps::FlagTable::Plain(need_s).c_str(), ZorvikApps::FlagTable::Plain(need_s).c_str());
    } else if (cl.seconds < need_s && !needer.empty()) {
        std::fprintf(stderr, "zorvik-demo: %s needs --seconds %s; running %s s as given, its milestones may be missed\n",
                     needer.c_str(), ZorvikApps::FlagTable::Plain(need_s).c_str(),
                     ZorvikApps::FlagTable::Plain(cl.seconds).c_str());
    }
    return cl;
}

// The demo's tone's amplitude (MicrophoneFeed::Tone gives its shape).
constexpr double kToneAmplitude = 0.5;

std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail("cannot read '" + path + "'");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine cl = Parse(argc, argv);
    // The relay clients take system-chosen ports: the demo never competes
    // with another app on this machine for the app's fixed range.
    ::setenv("ZORVIK_RELAY_CLIENT_PORT", "0", 0);
    Zorvik::RegisterStartupComponents();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    std::error_code ec;
    if (cl.audioOut) std::filesystem::create_directories(*cl.audioOut, ec);

    // What the microphones hear.
    const double toneLength_s = cl.seconds + 2;
    auto voiceOf = [&](const char* name, const std::optional<std::string>& file, double hz) {
        std::string error;
        std::unique_ptr<ZorvikDemo::MicrophoneFeed> voice =
            file ? ZorvikDemo::MicrophoneFeed::FromWav(name, ReadFile(*file), error)
                 : ZorvikDemo::MicrophoneFeed::Tone(name, hz, kToneAmplitude, toneLength_s, 48000, error);
        if (!voice && file) Fail("'" + *file + "' does not decode: " + error);
        if (!voice) Fail("no tone of " + ZorvikApps::FlagTable::Plain(toneLength_s) + " s: " + error);
        return voice;
    };
    std::unique_ptr<ZorvikDemo::MicrophoneFeed> adaVoice = voiceOf("Ada", cl.adaWav, 440);
    std::unique_ptr<ZorvikDemo::MicrophoneFeed> benVoice = voiceOf("Ben", cl.benWav, 660);
    if (cl.audioOut) {
        auto wavOf = [](const ZorvikDemo::MicrophoneFeed& voice) {
            return Engine::WavCodec::Encode(voice.Samples(0, voice.frames()), 1, voice.rate(),
                                            Engine::WavSampleFormat::Pcm16);
        };
        if (!cl.adaWav) WriteFile(*cl.audioOut / "ada-says.wav", wavOf(*adaVoice));
        if (!cl.benWav) WriteFile(*cl.audioOut / "ben-says.wav", wavOf(*benVoice));
    }

    // The shared place: a copy of the app's resources with a lounge of two
    // seats and the scene's mixer.
    ZorvikLoopback::ExperienceResources resources;
    resources.Write("scenes/Lounge.json", ZorvikLoopback::ExperienceResources::kPictureLounge);
    if (cl.showPicture) resources.Write("Lounge.json", ZorvikDemo::DemoShowPicture::kLoungeDescription);

    ZorvikTest::BackendStandIn backend;
    backend.Start();
    std::unique_ptr<Zorvik::RelayServer> relay = ZorvikLoopback::StartLoopbackRelay();
    const std::string master = "127.0.0.1:" + std::to_string(relay->MasterPort());
    std::printf("Relay servers on %s, backend stand-in on %s\n", master.c_str(), backend.URL().c_str());

    // Both apps start at the same moment of simulated time, each by its own
    // clock (a user's start steps only that user's runtime), then the one
    // that started faster waits for the other.
    Milestones milestones;
    // The meeting's own time starts once Ben's first start has ended.
    double endAt_s = cl.seconds;
    if (cl.newcomer) {
        ZorvikDemo::DemoNewcomer::AddMilestones(milestones);
        ZorvikDemo::DemoNewcomer newcomer(resources.path(), milestones, backend);
        if (!newcomer.Run(ZorvikDemo::DemoNewcomer::kLimit_s))
            std::printf("Ben did not finish onboarding in %.0f s\n", ZorvikDemo::DemoNewcomer::kLimit_s);
        endAt_s += SimulatedRuntime::FrameClock_s();
    }
    std::optional<ZorvikDemo::DemoSelfie> selfie;
    if (cl.selfie) {
        ZorvikDemo::DemoSelfie::AddMilestones(milestones);
        selfie.emplace(*cl.selfie, milestones, backend, !cl.editAvatar);
    }
    std::optional<ZorvikDemo::DemoGroupPhoto> groupPhoto;
    if (cl.groupPhoto) {
        ZorvikDemo::DemoGroupPhoto::AddMilestones(milestones);
        groupPhoto.emplace(*cl.groupPhoto, milestones, backend);
    }
    std::optional<ZorvikDemo::DemoRecord> record;
    std::optional<ZorvikDemo::DemoLibraryScreen> libraryScreen;
    if (cl.record) {
        ZorvikDemo::DemoRecord::AddMilestones(milestones);
        record.emplace(*cl.record, milestones, backend);
        ZorvikDemo::DemoLibraryScreen::AddMilestones(milestones);
        libraryScreen.emplace(milestones);
    }
    std::optional<ZorvikDemo::DemoReplay> replay;
    if (cl.replay) {
        ZorvikDemo::DemoReplay::AddMilestones(milestones);
        replay.emplace(*cl.replay, resources.path(), milestones, backend);
    }
    std::optional<ZorvikDemo::DemoWelcomeCast> welcomeCast;
    if (cl.welcomeCast) {
        ZorvikDemo::DemoWelcomeCast::AddMilestones(milestones);
        welcomeCast.emplace(*cl.welcomeCast, resources.path(), milestones, backend);
    }
    std::optional<ZorvikDemo::DemoShowPicture> showPicture;
    if (cl.showPicture) {
        ZorvikDemo::DemoShowPicture::AddMilestones(milestones);
        showPicture.emplace(*cl.showPicture, cl.audioOut, milestones, backend);
    }
    std::optional<ZorvikDemo::DemoTheatre> theatre;
    if (cl.theatre) {
        ZorvikDemo::DemoTheatre::AddMilestones(milestones);
        theatre.emplace(milestones, backend);
    }
    std::optional<ZorvikDemo::DemoMovie> movie;
    if (cl.movie) movie.emplace(milestones, backend);
    DemoUser ada("Ada", resources.path(), std::move(adaVoice), milestones);
    DemoUser ben("Ben", resources.path(), std::move(benVoice), milestones);
    // Ben wears a headset: he opens his menu by looking at its ball.
    ben.UseHeadset();
    if (cl.friends) {
        ada.WithPeople();
        ben.WithPeople();
        ZorvikDemo::DemoFriends::AddMilestones(milestones);
    }
    ZorvikDemo::DemoFriends friends(ada, ben, milestones, backend);
    if (theatre) {
        ada.AlsoBuild(&ZorvikDemo::DemoTheatre::Build);
        ben.AlsoBuild(&ZorvikDemo::DemoTheatre::Build);
    }
    if (movie) {
        ada.AlsoBuild(&ZorvikDemo::DemoMovie::Build);
        ben.AlsoBuild(&ZorvikDemo::DemoMovie::Build);
    }
    std::optional<ZorvikDemo::DemoAR> ar;
    if (cl.ar) {
        ZorvikDemo::DemoAR::AddMilestones(milestones);
        ar.emplace(milestones, backend);
        // Both meet in the shipped start experience, which AR places.
        resources.Write("scenes/Library.json", ZorvikDemo::DemoAR::LibraryScene());
        ada.StartIn(ZorvikDemo::DemoAR::kExperience);
        ben.StartIn(ZorvikDemo::DemoAR::kExperience);
        ZorvikDemo::DemoAR::PrepareDevice(ben);
        ben.AlsoBuild(&ZorvikDemo::DemoAR::Build);
    }
    if (groupPhoto && !cl.ar) {
        // The group photo's camera point ships in the start experience's scene.
        resources.Write("scenes/Library.json", ZorvikDemo::DemoAR::LibraryScene());
        ada.StartIn(ZorvikDemo::DemoGroupPhoto::kExperience);
        ben.StartIn(ZorvikDemo::DemoGroupPhoto::kExperience);
    }
    std::optional<ZorvikDemo::DemoARAudio> arAudio;
    if (cl.ar) {
        ZorvikDemo::DemoARAudio::AddMilestones(milestones);
        arAudio.emplace(milestones, backend);
        ben.AlsoBuild(&ZorvikDemo::DemoARAudio::Build);
    }
    if (cl.messages) {
        // Her person menu offers Message where the backend turns messaging on.
        backend.Area<ZorvikTest::StandInProfiles>().AddDefaultFeature("Messaging");
        for (ZorvikDemo::DemoUser* u : {&ada, &ben}) {
            u->WithPeople();
            u->AlsoBuild(&ZorvikDemo::DemoRecord::BuildFeatures);
        }
        ZorvikDemo::DemoMessages::AddMilestones(milestones);
    }
    ZorvikDemo::DemoMessages messages(ada, ben, milestones, backend);
    if (selfie) selfie->Prepare(ada);
    if (cl.editAvatar) ZorvikDemo::DemoEditor::Prepare(ada);
    if (groupPhoto) ada.AlsoBuild(&ZorvikDemo::DemoGroupPhoto::Build);
    if (showPicture) {
        ada.AlsoBuild([&] { showPicture->BuildAda(); });
        ben.AlsoBuild(&ZorvikDemo::DemoShowPicture::Build);
    }
    if (record) {
        ada.AlsoBuild(&ZorvikDemo::DemoRecord::Build);
        ada.AlsoBuild(&ZorvikDemo::DemoRecord::BuildFeatures);
        ben.AlsoBuild(&ZorvikDemo::DemoRecord::BuildFeatures);
    }
    std::optional<ZorvikDemo::DemoTestAvatars> testAvatars;
    if (cl.testAvatars) {
        ZorvikDemo::DemoTestAvatars::AddMilestones(milestones);
        testAvatars.emplace(milestones);
        ada.AlsoBuild(&ZorvikDemo::DemoTestAvatars::Build);
        // The avatar utility is among the options of a developer account:
        // the backend turns its debugging feature on, which Ada's app reads.
        backend.Area<ZorvikTest::StandInProfiles>().AddDefaultFeature("Debug");
        ada.AlsoBuild(&ZorvikDemo::DemoRecord::BuildFeatures);
    }
    std::optional<ZorvikDemo::DemoExperiences> experiences;
    if (cl.experiences) {
        ZorvikDemo::DemoExperiences::AddMilestones(milestones);
        experiences.emplace(milestones);
    }
    std::optional<ZorvikDemo::DemoLibrary> library;
    if (cl.library) {
        ZorvikDemo::DemoLibrary::AddMilestones(milestones);
        library.emplace(milestones, cl.record.has_value());
        ada.AlsoBuild(&ZorvikDemo::DemoLibrary::Build);
        ZorvikDemo::DemoLibraryMain::Prepare(backend, cl.record.has_value());
        ada.AlsoBuild(&ZorvikDemo::DemoLibraryMain::Build);
    }
    std::optional<ZorvikDemo::DemoGesture> gesture;
    if (cl.gesture) {
        ZorvikDemo::DemoGesture::AddMilestones(milestones);
        gesture.emplace(milestones);
        ben.AlsoBuild(&ZorvikDemo::DemoGesture::Build);
    }
    std::optional<ZorvikDemo::DemoVolume> volume;
    if (cl.volume) {
        ZorvikDemo::DemoVolume::AddMilestones(milestones);
        volume.emplace(milestones);
    }
    if (!ada.Begin(backend, master)) std::printf("Ada did not start: %s\n", ada.startFailure().c_str());
    if (!ben.Begin(backend, master)) std::printf("Ben did not start: %s\n", ben.startFailure().c_str());
    if (movie) {
        movie->Prepare(ada);
        movie->Prepare(ben);
    }
    if (theatre) {
        theatre->Prepare(ada);
        theatre->Prepare(ben);
    }
    const double started_s = std::max(ada.runtime().clock_s(), ben.runtime().clock_s());
    ada.CatchUp(started_s);
    ben.CatchUp(started_s);

    ada.Listen(ben);
    ben.Listen(ada);
    ada.Speak();
    ben.Speak();

    bool relayStopped = false;
    auto advance = [&] {
        if (cl.stopRelayAt && !relayStopped && SimulatedRuntime::FrameClock_s() >= *cl.stopRelayAt) {
            relay->Stop();
            relayStopped = true;
            std::printf("[%7.2f s] relay servers stopped (--stop-relay-at)\n", SimulatedRuntime::FrameClock_s());
        }
        ada.Frame();
        ben.Frame();
    };

    bool watching = false;
    ZorvikDemo::DemoConnections connections(ada, ben, milestones, backend);
    ZorvikDemo::DemoConnections::AddMilestones(milestones);
    ZorvikDemo::DemoPersonMenu personMenu(ada, ben);
    ZorvikDemo::DemoPersonMenu::AddMilestones(milestones);
    ZorvikDemo::DemoMainMenu mainMenu(milestones);
    ZorvikDemo::DemoMainMenu::AddMilestones(milestones);
    bool joinAsked = false;
    bool answered = false;
    bool benMenuOpened = false;
    ZorvikDemo::DemoEditor editor(ada, ben, milestones, backend, cl.editAvatar.value_or(""));
    if (cl.editAvatar) ZorvikDemo::DemoEditor::AddMilestones(milestones);
    while (SimulatedRuntime::FrameClock_s() < endAt_s) {
        ada.runtime().Settle();
        ben.runtime().Settle();
        ada.Observe();
        ben.Observe();
        if (ada.bothMembers() && ben.bothMembers())
            milestones.Reach("both members", ada.runtime().clock_s(), "each side's copy of Ada's session lists Ada and Ben");
        // Ben opens the connections screen at once and asks to join as soon
        // as he sees Ada there: his request waits for his signed key itself.
        // (Both asked each round: each notes its own milestone.)
        ada.KeysReady();
        ben.KeysReady();
        if (!watching) watching = connections.Open();
        // Alone still, Ada visits the avatar editor; Ben asks once she has left it.
        const bool edited = (!cl.editAvatar || editor.Step(endAt_s - SimulatedRuntime::FrameClock_s())) &&
                            (!selfie || selfie->Visit(ada, ben, endAt_s - SimulatedRuntime::FrameClock_s()));
        // Alone still (after any editing), Ada visits the theatre.
        const bool visited = edited && (!theatre || theatre->Alone(ada, endAt_s - SimulatedRuntime::FrameClock_s()));
        const bool onScreen = watching && connections.SeesAda();
        if (watching && visited && !joinAsked && ben.SeesPresenceAndSession(ada) && onScreen)
            joinAsked = personMenu.Join();
        if (joinAsked && !answered) {
            // Pressing takes frames; never past the end of the run.
            const int left = static_cast<int>((endAt_s - SimulatedRuntime::FrameClock_s()) / SimulatedRuntime::kFrame);
            answered = ada.AnswerPrompt(advance, std::max(left, 1));
        }
        // Once in Ada's experience, Ben looks up at his menu ball until the menu opens.
        if (milestones.Reached("Ben loaded Ada's experience") && !benMenuOpened) benMenuOpened = ben.LookAtMenuBall();
        mainMenu.Step(ben);
        if (movie) movie->Step(ada, ben);
        if (theatre) theatre->Step(ada, ben);
        if (cl.friends) friends.Step();
        if (cl.messages) messages.Step();
        if (selfie) selfie->Step(ada);
        if (groupPhoto) groupPhoto->Step(ada, ben);
        if (showPicture) showPicture->Step(ada, ben);
        if (ar) ar->Step(ada, ben);
        if (arAudio) arAudio->Step(ada, ben);
        if (record) record->Step(ada, ben);
        if (libraryScreen) libraryScreen->Step(ada);
        if (testAvatars) testAvatars->Step(ada, ben);
        if (gesture) gesture->Step(ada, ben);
        if (volume) volume->Step(ada, ben);
        if (experiences) experiences->Step(ada, ben);
        if (library) library->Step(ada, ben);
        advance();
    }
    // What the voice chain gives each listener's ears at the end, where they
    // and the other's voice are (the demo's own tones only: amplitude 0.5).
    const std::optional<ZorvikDemo::ExpectedLevel> adaExpects =
        cl.benWav ? std::nullopt : ada.ExpectedFrom(ben, kToneAmplitude);
    const std::optional<ZorvikDemo::ExpectedLevel> benExpects =
        cl.adaWav ? std::nullopt : ben.ExpectedFrom(ada, kToneAmplitude);
    // Cal plays the recording once the meeting (and Ada's recording) ran.
    const bool replayed = !replay || replay->Run(ada, master, std::max(ada.runtime().clock_s(), ben.runtime().clock_s()));
    // The newcomer watches the welcome cast once that has run.
    const bool welcomed =
        !welcomeCast || welcomeCast->Run(master, std::max(ada.runtime().clock_s(), ben.runtime().clock_s()));
    relay->Stop();

    // The hearing report.
    const ZorvikDemo::Hearing adaHears = ada.HeardFrom(ben);
    const ZorvikDemo::Hearing benHears = ben.HeardFrom(ada);
    bool bothHeard = true;
    for (DemoUser* listener : {&ada, &ben}) {
        const DemoUser& speaker = listener == &ada ? ben : ada;
        const ZorvikDemo::Hearing& h = listener == &ada ? adaHears : benHears;
        // Heard means the speaker's own sound: a tone that is not the speaker's fails.
        const bool heard = h.heard_s >= DemoUser::kHeardEnough_s && h.toneMatched;
        if (heard)
            milestones.Reach(listener->name() + " heard " + speaker.name(), h.lastHeard_s,
                             "last heard at the time shown");
        bothHeard = bothHeard && heard;
    }
    std::printf("\nHearing report (after %.1f s)\n", SimulatedRuntime::FrameClock_s());
    for (DemoUser* listener : {&ada, &ben}) {
        const DemoUser& speaker = listener == &ada ? ben : ada;
        const ZorvikDemo::Hearing& h = listener == &ada ? adaHears : benHears;
        std::printf("  %s hears %s: %s, packets lost %lld\n", listener->name().c_str(), speaker.name().c_str(),
                    ZorvikDemo::HearingReport::Describe(h, speaker.spoken()).c_str(),
                    static_cast<long long>(listener->PacketsLost()));
        if (const auto& expected = listener == &ada ? adaExpects : benExpects; expected && h.heard_s > 0)
            std::printf("  %s's level of %s: %s\n", listener->name().c_str(), speaker.name().c_str(),
                        ZorvikDemo::HearingReport::DescribeLevel(h, *expected).c_str());
    }

    if (replay && replayed) bothHeard = replay->Report(cl.audioOut) && bothHeard;
    if (replay && !replayed) {
        replay->Report(std::nullopt);
        std::fprintf(stderr, "zorvik-demo: %s: %s\n", cl.replay->c_str(), replay->failure().c_str());
        std::printf("\nFAILED: %s: %s\n", cl.replay->c_str(), replay->failure().c_str());
        return 1;
    }
    if (welcomeCast && welcomed) bothHeard = welcomeCast->Report(cl.audioOut) && bothHeard;
    if (welcomeCast && !welcomed) {
        std::fprintf(stderr, "zorvik-demo: %s: %s\n", cl.welcomeCast->c_str(), welcomeCast->failure().c_str());
        std::printf("\nFAILED: %s: %s\n", cl.welcomeCast->c_str(), welcomeCast->failure().c_str());
        return 1;
    }
    if (movie)
        for (DemoUser* listener : {&ada, &ben}) movie->Report(*listener);
    if (ar) ar->Report(ada, ben);
    if (cl.audioOut) {
        for (DemoUser* listener : {&ada, &ben}) {
            const auto path = *cl.audioOut / (listener->lowerName() + "-hears.wav");
            if (WriteFile(path, Engine::WavCodec::Encode(listener->output().Stereo(0, listener->output().frames()), 2,
                                                         48000, Engine::WavSampleFormat::Pcm16)))
                std::printf("  %s's output: %s\n", listener->name().c_str(), path.string().c_str());
        }
    }
    if (cl.chart) {
        auto label = [](const char* listener, const char* speaker, const ZorvikDemo::Hearing& h) {
            return std::string("What ") + listener + " heard of " + speaker + (h.ear ? " (right ear)" : " (left ear)");
        };
        std::vector<ZorvikDemo::ChartBand> bands;
        bands.push_back({adaHears.levelTimes_s, adaHears.levels_dBFS, 0x1f5fbf, label("Ada", "Ben", adaHears)});
        bands.push_back({benHears.levelTimes_s, benHears.levels_dBFS, 0xbf1f3f, label("Ben", "Ada", benHears)});
        if (ZorvikDemo::LevelChart::Write(*cl.chart, SimulatedRuntime::FrameClock_s(), bands, milestones.Marks()))
            std::printf("  Chart: %s (top: what Ada heard, bottom: what Ben heard; orange: milestones)\n",
                        cl.chart->c_str());
        else
            std::printf("  Chart: could not write %s\n", cl.chart->c_str());
    }

    if (const auto missed = milestones.FirstMissed(); missed || !bothHeard) {
        std::printf("\nFAILED: first milestone missed: %s\n", missed ? missed->c_str() : "both heard each other");
        return 1;
    }
    std::printf("\nOK: Ada and Ben heard each other\n");
    return 0;
}
