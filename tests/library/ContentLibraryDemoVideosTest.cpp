// Demo videos from the device's Downloads folder, on the shipped object
// template: the folder's mp4 files with their png thumbnails become library
// records behind the presets, the marker file is written only when missing,
// and names follow the display-name rules.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/BackgroundTasks.h"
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

class DemoVideosTest : public ::testing::Test {
protected:
    void SetUp() override {
        downloads = h.dataPath() / "ExternalStorage" / "Download";
        fs::create_directories(downloads);
    }

    // The shipped template, with the given presets.
    void UseTemplate(const nlohmann::json& presets = nlohmann::json::array()) {
        auto shipped = Engine::Resources::LoadJson("System/DemoVideos");
        ASSERT_TRUE(shipped) << "the template is shipped";
        nlohmann::json data = *shipped;
        data["components"][0]["fields"]["videos"] = presets;
        auto tmpl = Engine::Template::FromJson(data);
        ASSERT_TRUE(tmpl);
        Zorvik::NodeUI::GlobalsSource source;
        source.templateNamed = [tmpl](const std::string& name) {
            return name == "DemoVideosTemplate" ? tmpl : nullptr;
        };
        Zorvik::NodeUI::SetGlobalsSource(source);
        auto* services = Engine::GameObject::Create("Services");
        services->AddComponent<Zorvik::BackgroundTasks>();
        services->AddComponent<Zorvik::TextureLoader>();
        h.StepFrames(1);  // the workers start
    }

    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(downloads / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void Write(const std::string& name, const std::string& text) {
        Write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    static std::vector<std::uint8_t> Png(int width, int height) {
        Engine::Texture2D texture(width, height);
        return Engine::ImageConversion::EncodeToPNG(texture);
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(downloads / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    ContentLibraryDemoVideos* Demo() { return ContentLibraryDemoVideos::instance(); }

    ZorvikTest::RuntimeHarness h;
    fs::path downloads;
};

TEST_F(DemoVideosTest, TheDownloadsFolderGivesRecordsBehindThePresetsWithNamesTypesAndThumbnails) {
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
    ASSERT_TRUE(h.RunUntil([&] { return Demo()->Loaded(); }));
    ASSERT_TRUE(h.RunUntil(
        [&] { return h.LogContains("Finished thumbnail Broken") && h.LogContains("Finished thumbnail Sea"); }));

    struct Expected {
        std::string id, filename;
        VideoType type;
        bool ownThumbnail;
    };
    const std::vector<Expected> expected = {
        {"Intro", "intro.mp4", VideoType::Video360, false},  // the preset
        {"Broken", "Broken_4k.mp4", VideoType::Video2D, false},
        {"Sea", "MainMenu_Sea_360.mp4", VideoType::Video360, true},
        {"a", "a.mp4", VideoType::Video2D, false},
    };
    const auto& all = Demo()->allVideos;
    ASSERT_EQ(all.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].filename);
        EXPECT_EQ(all[i]->id, expected[i].id);
        EXPECT_EQ(all[i]->displayName, expected[i].id);
        EXPECT_EQ(all[i]->filename, expected[i].filename);
        EXPECT_EQ(all[i]->type, expected[i].type);
        if (i > 0) {
            EXPECT_EQ(all[i]->thumbnail != Demo()->defaultVideoThumbnail, expected[i].ownThumbnail);
        }
    }
    EXPECT_TRUE(Demo()->defaultVideoThumbnail) << "the template ships one";
    EXPECT_EQ(all[0]->thumbnail, nullptr) << "the preset keeps the template's (none)";
    ASSERT_TRUE(all[2]->thumbnail);
    EXPECT_EQ(all[2]->thumbnail->width(), 8);
    h.ExpectLogged("No Thumbnail found! Fallback to default");
    h.ExpectLogged("Loading Thumbnail Sea from " + (downloads / "MainMenu_Sea_360.png").string());

    EXPECT_EQ(Demo()->GetVideoFilePath("Sea"), "file:///" + downloads.string() + "/MainMenu_Sea_360.mp4");
    EXPECT_EQ(Demo()->GetVideoFilePath("Nothing"), std::nullopt);

    std::vector<std::shared_ptr<LibraryFile>> records;
    ContentLibraryDemoVideos::AddDemoVideos(records, false);
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].filename);
        EXPECT_EQ(records[i]->mediaType, "zorvik/demovideo");
        EXPECT_EQ(records[i]->id, expected[i].id);
        EXPECT_EQ(records[i]->filename, expected[i].filename);
        EXPECT_EQ(records[i]->description, expected[i].id);
        EXPECT_EQ(records[i]->GetMetadata(), nlohmann::json({{"Version", 1}, {"ImageType", "Video360"}}));
        EXPECT_EQ(records[i]->GetFileType(), Zorvik::LibraryFileType::DemoVideo);
    }
    records.clear();
    ContentLibraryDemoVideos::AddDemoVideos(records, true);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->id, "Sea");
}

TEST_F(DemoVideosTest, AnUnreadableThumbnailLogsTheFailureAndKeepsTheDefault) {
    UseTemplate();
    Write("Film.mp4", "movie");
    fs::create_directories(downloads / "Film.png");  // there, but no file to read
    ContentLibraryDemoVideos::InitAsync();
    ASSERT_TRUE(h.RunUntil([&] { return Demo()->Loaded(); }));
    ASSERT_EQ(Demo()->allVideos.size(), 1u);
    EXPECT_EQ(Demo()->allVideos[0]->thumbnail, Demo()->defaultVideoThumbnail);
    h.ExpectLogged("Failed to load thumbnail: Cannot read file://" + (downloads / "Film.png").string(),
                   Engine::LogType::Error);
}

TEST_F(DemoVideosTest, TheMarkerFileIsWrittenWhenMissing) {
    UseTemplate();
    ContentLibraryDemoVideos::Init(false);
    EXPECT_EQ(Read("ZorvikVideosGoHere.txt"), "Put mp4 videos directly in this folder for Zorvik playback.");
    EXPECT_EQ(ContentLibraryDemoVideos::videoPathPrefix(), downloads.string() + "/");
    EXPECT_EQ(ContentLibraryDemoVideos::GetVideoFilePathPrefix(), "file:///" + downloads.string() + "/");
    EXPECT_TRUE(Demo()->Loaded()) << "the immediate set-up has its list";
}

TEST_F(DemoVideosTest, AnExistingMarkerFileIsLeftAsItIs) {
    UseTemplate();
    Write("ZorvikVideosGoHere.txt", "mine");
    ContentLibraryDemoVideos::Init(false);
    EXPECT_EQ(Read("ZorvikVideosGoHere.txt"), "mine");
}

TEST(DemoVideoNames, DisplayNamesDropTheMarkersInOrder) {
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
    EXPECT_EQ(ContentLibraryDemoVideos::ReplacePrefix("file:///x/y", "file:///", "/"), "/x/y");
    EXPECT_EQ(ContentLibraryDemoVideos::ReplacePrefix("x/file:///", "file:///", "/"), "x/file:///");
}

}  // namespace
