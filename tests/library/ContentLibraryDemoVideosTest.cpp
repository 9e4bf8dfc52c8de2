// Demo videos from the device's Downloads folder, on the shipped object
// template: the folder's mp4 files with their png thumbnails become library
// records behind the presets, the marker file is written only when missing,
// and names follow the display-name rules.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/Profile.h"
#include "experiences/ExperienceLibrary.h"
#include "foundation/BackgroundTasks.h"
#include "foundation/EventHandlers.h"
#include "library/ContentLibraryUI.h"
#include "library/galleries/GalleryControls.h"
#include "library/pages/ContentLibraryBase.h"
#include "menus/SystemMenu.h"
#include "platform/engine/Object.h"
#include "session/DialogHost.h"
#include "ui/bubbles/BubbleNode2.h"
#include "foundation/TextureLoader.h"
#include "library/pages/ContentLibraryDemoVideos.h"
#include "library/records/LibraryFile.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/render/ImageConversion.h"
#include "platform/render/Texture2D.h"
#include "support/RuntimeHarness.h"
#include "ui/bubbles/NodeUI.h"

namespace {

namespace fs = std::filesystem;
using Zorvik::ContentLibraryDemoVideos;
using Zorvik::LibraryFile;
using VideoType = ContentLibraryDemoVideos::VideoType;

// Gives each test its own runtime and an empty Download folder below the harness's data path. The
// tests call UseTemplate first, then Write their files, then Init or InitAsync, so template,
// services and folder contents are in place before the demo videos are set up.
class DemoVideosTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The code under test must resolve to this same folder. TheMarkerFileIsWrittenWhenMissing
        // checks that by comparing videoPathPrefix with it.
        downloads = h.dataPath() / "ExternalStorage" / "Download";
        fs::create_directories(downloads);
    }

    // The shipped template, with the given presets.
    void UseTemplate(const nlohmann::json& presets = nlohmann::json::array()) {
        // The shipped JSON is copied and only its video list is swapped, so everything else, the
        // default thumbnail included, is what the app really uses. The assertions need a function
        // that returns void.
        auto shipped = Engine::Resources::LoadJson("System/DemoVideos");
        ASSERT_TRUE(shipped) << "the template is shipped";
        nlohmann::json data = *shipped;
        // Index 0 relies on the demo-video component being the first one in the template. With the
        // default argument the list becomes empty, and every video then comes from the folder.
        data["components"][0]["fields"]["videos"] = presets;
        auto tmpl = Engine::Template::FromJson(data);
        ASSERT_TRUE(tmpl);
        Zorvik::NodeUI::GlobalsSource source;
        // The template is captured by copy because the source is kept and asked long after this
        // function has returned. Any other name gets null.
        source.templateNamed = [tmpl](const std::string& name) {
            return name == "DemoVideosTemplate" ? tmpl : nullptr;
        };
        Zorvik::NodeUI::SetGlobalsSource(source);
        // The folder listing and the thumbnails need these two services, so they must exist before
        // the demo videos are initialised.
        auto* services = Engine::GameObject::Create("Services");
        services->AddComponent<Zorvik::BackgroundTasks>();
        services->AddComponent<Zorvik::TextureLoader>();
        h.StepFrames(1);  // the workers start
    }

    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        // Binary mode keeps PNG bytes unchanged on every platform. The stream closes on return, so
        // the file is complete before anything lists the folder.
        std::ofstream out(downloads / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void Write(const std::string& name, const std::string& text) {
        Write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    // Encodes a texture of the given size into a real PNG, so that decoding succeeds and the size
    // can be recognised again afterwards.
    static std::vector<std::uint8_t> Png(int width, int height) {
        Engine::Texture2D texture(width, height);
        return Engine::ImageConversion::EncodeToPNG(texture);
    }
    // A missing file reads as an empty string, so comparing with non-empty text also proves that
    // the file exists.
    std::string Read(const std::string& name) const {
        std::ifstream in(downloads / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    ContentLibraryDemoVideos* Demo() { return ContentLibraryDemoVideos::instance(); }

    ZorvikTest::RuntimeHarness h;
    fs::path downloads;
};

TEST_F(DemoVideosTest, TheDownloadsFolderGivesRecordsBehindThePresetsWithNamesTypesAndThumbnails) {
    // Type 1 in the template's JSON comes out as Video360 in the expected list below.
    UseTemplate({{{"id", "Intro"}, {"displayName", "Intro"}, {"filename", "intro.mp4"}, {"type", 1}}});
    Write("MainMenu_Sea_360.mp4", "movie");
    Write("MainMenu_Sea_360.png", Png(8, 4));
    Write("a.mp4", "movie");                    // no thumbnail
    Write("Broken_4k.mp4", "movie");
    Write("Broken_4k.png", "no picture at all");  // does not decode
    Write("INTRO.mp4", "movie");                // the preset's name, other case: skipped
    Write("notes.txt", "not a movie");
    ContentLibraryDemoVideos::InitAsync();
    ASSERT_TRUE(ContentLibraryDemoVideos::exists());
    EXPECT_EQ(Demo()->gameObject()->name(), "Content Library Demo Video Looper");
    // Two waits are needed: the list counts as loaded on its own, while the thumbnails report
    // their end in the log. Broken logs a finish as well, although its picture does not decode.
    ASSERT_TRUE(h.RunUntil([&] { return Demo()->Loaded(); }));
    ASSERT_TRUE(h.RunUntil(
        [&] { return h.LogContains("Finished thumbnail Broken") && h.LogContains("Finished thumbnail Sea"); }));

    // One expected video. The id doubles as the display name, and ownThumbnail says whether the
    // picture differs from the template's default.
    struct Expected {
        std::string id, filename;
        VideoType type;
        bool ownThumbnail;
    };
    // The preset leads, and the files found follow with capitals before small letters: Broken_4k,
    // MainMenu_Sea_360, a. Only the name with the 360 marker becomes Video360; 4k alone stays
    // Video2D.
    const std::vector<Expected> expected = {
        {"Intro", "intro.mp4", VideoType::Video360, false},  // the preset
        {"Broken", "Broken_4k.mp4", VideoType::Video2D, false},
        {"Sea", "MainMenu_Sea_360.mp4", VideoType::Video360, true},
        {"a", "a.mp4", VideoType::Video2D, false},
    };
    const auto& all = Demo()->allVideos;
    // Fatal on purpose, since the loop and the checks after it index the list by position.
    ASSERT_EQ(all.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].filename);
        EXPECT_EQ(all[i]->id, expected[i].id);
        EXPECT_EQ(all[i]->displayName, expected[i].id);
        EXPECT_EQ(all[i]->filename, expected[i].filename);
        EXPECT_EQ(all[i]->type, expected[i].type);
        // The preset is left out here: its thumbnail is null, which differs from the default
        // without being a picture of its own.
        if (i > 0) {
            EXPECT_EQ(all[i]->thumbnail != Demo()->defaultVideoThumbnail, expected[i].ownThumbnail);
        }
    }
    EXPECT_TRUE(Demo()->defaultVideoThumbnail) << "the template ships one";
    EXPECT_EQ(all[0]->thumbnail, nullptr) << "the preset keeps the template's (none)";
    ASSERT_TRUE(all[2]->thumbnail);
    // Width 8 is that of the PNG written above, so the picture shown is the decoded file and not
    // some other texture.
    EXPECT_EQ(all[2]->thumbnail->width(), 8);
    h.ExpectLogged("No Thumbnail found! Fallback to default");
    h.ExpectLogged("Loading Thumbnail Sea from " + (downloads / "MainMenu_Sea_360.png").string());

    // The lookup takes the id and returns a URL with the real file name, markers included. An
    // unknown id gives nullopt instead of a path that leads nowhere.
    EXPECT_EQ(Demo()->GetVideoFilePath("Sea"), "file:///" + downloads.string() + "/MainMenu_Sea_360.mp4");
    EXPECT_EQ(Demo()->GetVideoFilePath("Nothing"), std::nullopt);

    std::vector<std::shared_ptr<LibraryFile>> records;
    // FilterAll turns all four videos into records, in the order of allVideos, so the same
    // expected table serves again.
    ContentLibraryDemoVideos::AddDemoVideos(records, Zorvik::ContentLibraryFilterMenu::FilterAll);
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].filename);
        EXPECT_EQ(records[i]->mediaType, "zorvik/demovideo");
        EXPECT_EQ(records[i]->id, expected[i].id);
        EXPECT_EQ(records[i]->filename, expected[i].filename);
        EXPECT_EQ(records[i]->description, expected[i].id);
        // The metadata says Video360 for every record, including the flat movies, so it cannot be
        // used to tell the two types apart.
        EXPECT_EQ(records[i]->GetMetadata(), nlohmann::json({{"Version", 1}, {"ImageType", "Video360"}}));
        EXPECT_EQ(records[i]->GetFileType(), Zorvik::LibraryFileType::DemoVideo);
    }
    // Emptied first so that the next count belongs to the second call alone.
    records.clear();
    // The demo-video filter keeps one of the four: MainMenu_Sea_360.mp4, the only file name here
    // that carries the MainMenu marker.
    ContentLibraryDemoVideos::AddDemoVideos(records, Zorvik::ContentLibraryFilterMenu::FilterDemoVideo);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->id, "Sea");
}

TEST_F(DemoVideosTest, AnUnreadableThumbnailLogsTheFailureAndKeepsTheDefault) {
    UseTemplate();
    Write("Film.mp4", "movie");
    // A directory with the thumbnail's name passes an existence check but fails on reading, which
    // reaches the error path without touching file permissions.
    fs::create_directories(downloads / "Film.png");  // there, but no file to read
    ContentLibraryDemoVideos::InitAsync();
    ASSERT_TRUE(h.RunUntil([&] { return Demo()->Loaded(); }));
    ASSERT_EQ(Demo()->allVideos.size(), 1u);
    // The failed picture costs the video nothing else: it stays in the list and shows the default.
    EXPECT_EQ(Demo()->allVideos[0]->thumbnail, Demo()->defaultVideoThumbnail);
    h.ExpectLogged("Failed to load thumbnail: Cannot read file://" + (downloads / "Film.png").string(),
                   Engine::LogType::Error);
}

TEST_F(DemoVideosTest, TheMarkerFileIsWrittenWhenMissing) {
    UseTemplate();
    // Init does its work before it returns. No frame is stepped in this test, yet the marker file,
    // the prefixes and the list are all checked straight away.
    ContentLibraryDemoVideos::Init(false);
    EXPECT_EQ(Read("ZorvikVideosGoHere.txt"), "Put mp4 videos directly in this folder for Zorvik playback.");
    // Both prefixes end in a slash, so a file name can be appended directly.
    EXPECT_EQ(ContentLibraryDemoVideos::videoPathPrefix(), downloads.string() + "/");
    EXPECT_EQ(ContentLibraryDemoVideos::GetVideoFilePathPrefix(), "file:///" + downloads.string() + "/");
    EXPECT_TRUE(Demo()->Loaded()) << "the immediate set-up has its list";
}

TEST_F(DemoVideosTest, AnExistingMarkerFileIsLeftAsItIs) {
    UseTemplate();
    // The text differs from the standard one, so an overwrite would show up in the comparison
    // below.
    Write("ZorvikVideosGoHere.txt", "mine");
    ContentLibraryDemoVideos::Init(false);
    EXPECT_EQ(Read("ZorvikVideosGoHere.txt"), "mine");
}

// A page of the library screen showing files as every page does (the
// images page lists the demo videos in the selector).
class ShowingPage : public Zorvik::ContentLibraryBase {
public:
    using ContentLibraryBase::ViewInExperience;
};

// Records the parameters of each ExperienceParms event in order of arrival. They are copied
// because the handler only gets a reference to the event.
struct ParmsJournal {
    std::vector<Zorvik::ExperienceLibrary::ParamList> sent;
    void On(const void*, Zorvik::ExperienceLibrary::ExperienceParms& e) { sent.push_back(e.m_experienceParams); }
};

// The skippable loop on the app's own menus and templates (the system
// globals name the demo-video template): MOVIES opens the library as the
// demo-video selector, each chosen movie goes to an experience as
// "PlayMovie", a movie loaded elsewhere runs the loop with the menu ball
// hidden, and the galleries' Skip brings the start experience back with the
// selector reopened.
class DemoVideoLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path downloads = h.dataPath() / "ExternalStorage" / "Download";
        fs::create_directories(downloads);
        // Sea and Town carry the MainMenu marker and belong in the selector; Other does not and
        // must be left out. Sea is the 360 movie, Town the flat one.
        for (const char* name : {"MainMenu_Sea_360.mp4", "MainMenu_Town.mp4", "Other.mp4"})
            std::ofstream(downloads / name) << "movie";
        ZorvikLoopback::AddDialogHost();
        auto* services = Engine::GameObject::Create("Services");
        // Changing the experience may load another scene, and the services have to survive that
        // for the loop to go on.
        Engine::Object::DontDestroyOnLoad(services);
        services->AddComponent<Zorvik::BackgroundTasks>();
        services->AddComponent<Zorvik::TextureLoader>();
        experiences = services->AddComponent<Zorvik::ExperienceLibrary>();
        // Names the experience that Skip returns to. The override is static and outlives the
        // fixture, so TearDown resets it.
        Zorvik::ExperienceLibrary::SetDefaultExperienceIDOverride("Here");
        auto table = std::make_shared<Zorvik::ExperienceTable>();
        // The two experiences have opposite abilities: Here shows only 2D and Dome only 3D. Town
        // can therefore play in place, while Sea forces a change of experience.
        Zorvik::ExperienceFeatures flat;
        flat.canView2D = true;
        table->Add("Here", flat);
        Zorvik::ExperienceFeatures dome;
        dome.canView3D = true;
        table->Add("Dome", dome);
        experiences->availableExperiences = table;
        experiences->currentExperienceID = "Here";
        // The user has seen the library's tutorial.
        auto* profile = Engine::GameObject::Create("Profile")->AddComponent<Zorvik::Profile>();
        profile->profile = nlohmann::json{{"completed", {{"FileShareLibraryTutorial", true}}}};
        Zorvik::EventHandlers::Add(Zorvik::MakeHandler(&journal, &ParmsJournal::On));
        h.StepFrames(2);
    }
    // A failed run prints the collected log, because the loop crosses several components and the
    // last assertion alone says little about where it stopped.
    void TearDown() override {
        if (HasFailure())
            for (const auto& m : h.Messages()) std::cerr << m << "\n";
        // The handler is found again by the same object and method. It has to go while the
        // journal, a member of this fixture, still exists.
        Zorvik::EventHandlers::Remove(Zorvik::MakeHandler(&journal, &ParmsJournal::On));
        Zorvik::ExperienceLibrary::SetDefaultExperienceIDOverride("");
    }
    static ContentLibraryDemoVideos* Demo() { return ContentLibraryDemoVideos::instance(); }
    // The page the selector shows its files on.
    ShowingPage* Page() {
        // Returns null while no library screen exists, so callers open the screen first.
        Zorvik::ContentLibraryUI* root = Zorvik::ContentLibraryUI::m_contentLibraryUI();
        if (!root) return nullptr;
        // The page is built once per screen and hangs below that screen's root. A test that
        // creates a new screen must set the member to null, or it would go on using the old
        // screen's page.
        if (!page) {
            auto* obj = Engine::GameObject::Create("ShowingPage", root->transform());
            obj->SetActive(false);
            page = obj->AddComponent<ShowingPage>();
            page->bubbles2 = root->bubbles2;
        }
        return page;
    }

    ZorvikTest::RuntimeHarness h;
    Zorvik::ExperienceLibrary* experiences = nullptr;
    ShowingPage* page = nullptr;
    ParmsJournal journal;
};

TEST_F(DemoVideoLoopTest, MoviesOpensTheSelectorEachMoviePlaysAndSkipReturnsToTheSelector) {
    Zorvik::NodeUI* menu = Zorvik::SystemMenu::instance()->nodeUI.get();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(ContentLibraryDemoVideos::MoviesBubble(true, menu), nullptr) << "none during a tutorial";
    Zorvik::BubbleNode2* movies = ContentLibraryDemoVideos::MoviesBubble(false, menu);
    ASSERT_NE(movies, nullptr);
    EXPECT_EQ(movies->GetLabelText(), "Movies");
    EXPECT_EQ(movies->gameObject()->name(), "MOVIES");
    // The bubble's action is called directly, as a press would do. The state changes at once,
    // while the library opens only after the list has loaded.
    movies->GetAction()(movies);
    EXPECT_EQ(Demo()->state(), ContentLibraryDemoVideos::State::CanRunSkippableDemoVideo);
    // Once the list is in, the library opens as the demo-video selector.
    ASSERT_TRUE(h.RunUntil([&] { return Zorvik::ContentLibraryUI::IsActive(); }));
    EXPECT_TRUE(Demo()->Loaded());

    std::vector<std::shared_ptr<LibraryFile>> shown;
    // Here the second argument is a bool rather than a filter, and true asks for the selector's
    // choice. Sea comes before Town, which the indexes below rely on.
    ContentLibraryDemoVideos::AddDemoVideos(shown, true);
    ASSERT_EQ(shown.size(), 2u) << "the selector's MainMenu movies";

    // The flat movie plays here: the current experience is asked to play it.
    ASSERT_EQ(shown[1]->id, "Town");
    // The current experience can show 2D, so the movie goes out as an event and no experience is
    // loaded.
    Page()->ViewInExperience(shown[1]);
    ASSERT_EQ(journal.sent.size(), 1u);
    EXPECT_EQ(journal.sent[0], (Zorvik::ExperienceLibrary::ParamList{{"PlayMovie", "Town"}}));

    // The 360 movie needs the dome: loaded with the movie, and the loop runs.
    ASSERT_TRUE(h.RunUntil([] { return !Zorvik::UIStack::instance()->closing(); }));
    Zorvik::ContentLibraryUI::Create(Zorvik::ContentLibraryOpenAs::asContentLibrary);
    page = nullptr;
    ASSERT_EQ(shown[0]->id, "Sea");
    // Here lacks 3D, so the request is kept in m_experienceParams for the experience about to load
    // instead of being sent as an event.
    Page()->ViewInExperience(shown[0]);
    ASSERT_TRUE(experiences->m_experienceParams.has_value());
    EXPECT_EQ(*experiences->m_experienceParams, (Zorvik::ExperienceLibrary::ParamList{{"PlayMovie", "Sea"}}));
    EXPECT_EQ(Demo()->state(), ContentLibraryDemoVideos::State::RunningSkippableDemoVideo);
    EXPECT_TRUE(ContentLibraryDemoVideos::IsInSkippableDemoVideoState());

    // The gallery's select bubble is the Skip bubble while the movie runs.
    Zorvik::BubbleNode2* select = menu->CreateBubble("Select");
    ASSERT_NE(select, nullptr);
    // The two callbacks passed in do nothing, so the state change after the press can only come
    // from the Skip action that replaces them.
    Zorvik::GalleryControls::SetSelectFace(*select, true, nullptr, Engine::Color::white, [] {}, [] {});
    EXPECT_EQ(select->GetLabelText(), "Skip");
    select->GetAction()(select);
    // The loop falls back to the state that the MOVIES bubble had set, from which another movie
    // can be started.
    ASSERT_TRUE(h.RunUntil([] { return Demo()->state() == ContentLibraryDemoVideos::State::CanRunSkippableDemoVideo; },
                           3000));
    EXPECT_FALSE(ContentLibraryDemoVideos::IsInSkippableDemoVideoState()) << "Skip ended the movie's run";
}

TEST(DemoVideoNames, DisplayNamesDropTheMarkersInOrder) {
    // Each marker is removed wherever it occurs, and the order matters. Big_Trip_4k.mp4 loses the
    // dot, the underscores, 4k and mp4, which leaves BigTrip. 36_0.mp4 becomes 360 once the
    // underscore is gone, and then nothing.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"MainMenu_Sea_360.mp4", "Sea"},
        {"a.mp4", "a"},
        {"Big_Trip_4k.mp4", "BigTrip"},
        {"Mainmenu.mp4", "Mainmenu"},      // case-sensitive
        {"36_0.mp4", ""},                  // "_" goes before "360" is looked for
        {"m.p4.mp4", ""},                  // "." first leaves "mp4mp4"
    };
    for (const auto& [file, name] : cases)
        EXPECT_EQ(ContentLibraryDemoVideos::FilenameToDisplayName(file), name) << file;
    // Only a match at the very start is replaced; the same text later in the string stays.
    EXPECT_EQ(ContentLibraryDemoVideos::ReplacePrefix("file:///x/y", "file:///", "/"), "/x/y");
    EXPECT_EQ(ContentLibraryDemoVideos::ReplacePrefix("x/file:///", "file:///", "/"), "x/file:///");
}

}  // namespace
