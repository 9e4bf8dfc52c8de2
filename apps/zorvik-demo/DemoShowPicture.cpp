/*
 * Puts an image file into one user's library at the backend, walks her through the menus to show
 * it, and waits until the other user's gallery displays the same file. BuildAda stores the picture
 * before the walk, and Step then advances a stage machine by at most one press a round, with Act
 * trying the current stage until it succeeds. The file ID made while storing ties the two ends
 * together: Observe looks for it in both runtimes, hers first. Once the second user's screen shows
 * it, his texture can be saved as a PNG and the scene is done.
 */
#include "DemoShowPicture.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "DemoInput.h"
#include "DemoLibraryMain.h"
#include "DemoUser.h"
#include "Milestones.h"
#include "library/galleries/GalleryUI_2D.h"
#include "library/records/LibraryFile.h"
#include "platform/engine/Object.h"
#include "platform/native/NativeImageCodec.h"
#include "platform/render/Material.h"
#include "platform/render/Texture2D.h"
#include "standin/BackendStandIn.h"
#include "standin/StandInFiles.h"
#include "storage/Native.h"
#include "backend/Account.h"
#include "ui/panes/DialogBox.h"
#include "platform/render/Camera.h"

namespace ZorvikDemo {

namespace {
constexpr const char* kShown = "Ada shows a picture";
constexpr const char* kBenSees = "Ben's screen shows Ada's picture";

// Searches the runtime that is currently entered, so the same call finds Ada's gallery in her
// scope and Ben's in his.
Zorvik::GalleryUI_2D* Gallery() { return Engine::Object::FindObjectOfType<Zorvik::GalleryUI_2D>(); }

// The gallery's screen texture once the picture is fully in, or none.
std::shared_ptr<Engine::Texture2D> ShownPicture(const std::string& fileID) {
    // The surface and its material are tested before use because a gallery can exist without them.
    Zorvik::GalleryUI_2D* g = Gallery();
    if (!g || g->showingFileID != fileID || !g->displaySurface || !g->displaySurface->screenMaterialLeft) return {};
    const auto& mat = *g->displaySurface->screenMaterialLeft;
    // A material without the fade value counts as 0, so the picture is not reported before the
    // fade has reached exactly 1.
    if (mat.GetFloat("_Fade").value_or(0) != 1.0f) return {};
    return std::dynamic_pointer_cast<Engine::Texture2D>(mat.GetTexture("_MainTex"));
}

// Rounds a step may wait before a line says what shows instead.
constexpr int kSayWhere_rounds = 600;
}  // namespace

DemoShowPicture::DemoShowPicture(std::filesystem::path file, std::optional<std::filesystem::path> outDir,
                                 Milestones& milestones, ZorvikTest::BackendStandIn& backend)
    : m_file(std::move(file)), m_outDir(std::move(outDir)), m_milestones(milestones), m_backend(backend) {}

void DemoShowPicture::AddMilestones(Milestones& milestones) {
    milestones.Add(kShown);
    milestones.Add(kBenSees);
}

void DemoShowPicture::Build() { DemoUser::PlaceUploadParts(true); }

// Needs Ada's account to exist already, since the stored file is owned by its ID. Nothing is added
// to the backend unless the account, the bytes and the image size are all there; the size check
// also fills m_width and m_height for the usage record below.
bool DemoShowPicture::PlaceInLibrary() {
    const std::string account =
        Zorvik::Account::exists() ? Zorvik::Account::instance()->id.value_or(std::string()) : std::string();
    if (account.empty()) {
        std::printf("  Ada has no account for her library's picture\n");
        return false;
    }
    std::ifstream in(m_file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty() || !Zorvik::Native::GetImageSize(m_file.string(), m_width, m_height)) {
        std::printf("  %s is no picture\n", m_file.string().c_str());
        return false;
    }
    // A PNG begins with the byte 0x89 and then 'P'; whatever else passed the size check is stored
    // as JPEG. The cast matters where char is signed: there 0x89 reads as -119 and would not equal
    // 137.
    const bool png = bytes.size() > 1 && static_cast<std::uint8_t>(bytes[0]) == 0x89 && bytes[1] == 'P';
    auto& files = m_backend.Area<ZorvikTest::StandInFiles>();
    // The ID comes from a hash of the content, so the same file gets the same ID in every run. The
    // first seven characters of the hash text are skipped and the next 32 kept.
    m_fileID = ZorvikTest::StandInFiles::Sha256Id(bytes).substr(7, 32);
    files.AddFile(m_fileID, bytes, m_file.filename().string(), png ? "image/png" : "image/jpeg", account);
    const nlohmann::json usage{{Zorvik::LibraryFile::KEY_IMAGE_WIDTH, m_width},
                               {Zorvik::LibraryFile::KEY_IMAGE_HEIGHT, m_height}};
    files.SetUsage(m_fileID, usage.dump());
    return true;
}

void DemoShowPicture::BuildAda() {
    Build();
    // When this is false, Step goes straight to Done and the scene's milestones stay unreached.
    m_placed = PlaceInLibrary();
}

void DemoShowPicture::SayWhatShows(const std::string& wanted) {
    // Equality, not a minimum, makes this print once per stage: the 600th failed round reports,
    // later ones stay silent, and Step sets the count back to 0 when a stage succeeds.
    if (++m_rounds != kSayWhere_rounds) return;
    std::printf("  Ada's screen shows no \"%s\": labels %s; texts %s\n", wanted.c_str(),
                UserInput::ShownLabels().c_str(), UserInput::ShownTexts().c_str());
}

// Makes one attempt at the current stage's press. True lets Step move on; false leaves the stage
// as it is, to be tried again next round.
bool DemoShowPicture::Act(DemoUser& ada) {
    auto scope = ada.runtime().Enter();
    switch (m_stage) {
        case Stage::Menu:
            return m_ball.Open();
        case Stage::Content: {
            // Where her screen shows it (the phone turned to it until then).
            const std::string content = UserInput::Text(Zorvik::LocalizedStrings::Menu_ContentBubble);
            if (UserInput::SelectOnScreen(content)) return true;
            SayWhatShows(content);
            return false;
        }
        case Stage::Tile: {
            // The library's one-off tutorial comes first.
            if (DemoLibraryMain::AnswerTutorial()) return false;
            // The picture's tile, by the file name it shows.
            const std::string name = m_file.filename().string();
            if (UserInput::PressOnScreen(UserInput::Showing(name))) return true;
            // When the tile cannot be pressed yet, the screen is searched for it. A round counts
            // towards the report when that search returns false as well.
            if (!UserInput::LookForItem([&](const std::string&, const std::string& text) { return text == name; }))
                SayWhatShows(name);
            return false;
        }
        case Stage::View: {
            const std::string view = UserInput::Text(Zorvik::LocalizedStrings::Content_View);
            if (UserInput::SelectOnScreen(view)) return true;
            if (!UserInput::LookFor(view)) SayWhatShows(view);
            return false;
        }
        case Stage::Disclaimer: {
            const std::string text = UserInput::Text(Zorvik::LocalizedStrings::Content_HostDisclaimer);
            // The host's question has to be accepted before the walk ends; after it Step stops
            // pressing and starts observing.
            if (UserInput::AnswerOnScreen(text, Zorvik::DialogButtons::accept)) return true;
            SayWhatShows(text);
            return false;
        }
        default:
            return true;
    }
}

void DemoShowPicture::Step(DemoUser& ada, DemoUser& ben) {
    if (m_stage == Stage::Done) return;
    if (!m_placed) {
        m_stage = Stage::Done;
        return;
    }
    if (m_stage == Stage::Waiting) {
        // The walk holds back until both users hear each other. The milestones are looked up by
        // their text, so these strings must match the registered names exactly.
        if (!m_milestones.Reached("Ada hears Ben above the voice threshold") ||
            !m_milestones.Reached("Ben hears Ada above the voice threshold"))
            return;
        m_stage = Stage::Menu;
    }
    if (m_stage != Stage::Shown) {
        if (!Act(ada)) return;
        m_rounds = 0;
        // Adding one relies on Stage being declared in the order of the walk, so Menu leads to
        // Content and Disclaimer to Shown. A new step belongs at its place in that order.
        m_stage = static_cast<Stage>(static_cast<int>(m_stage) + 1);
        return;
    }
    Observe(ada, ben);
}

void DemoShowPicture::Observe(DemoUser& ada, DemoUser& ben) {
    {
        // The inner block ends Ada's scope before Ben's is entered, which keeps the lookups for
        // the two users apart.
        auto scope = ada.runtime().Enter();
        if (auto shown = ShownPicture(m_fileID))
            m_milestones.Reach(kShown, ada.runtime().clock_s(),
                               "her library's /file/" + m_fileID + " and her screen shows it, " +
                                   std::to_string(shown->width()) + " x " + std::to_string(shown->height()));
    }
    auto scope = ben.runtime().Enter();
    // Tried every round with its result ignored, as the question may come up in any of them;
    // whether Ben accepted shows in the picture appearing.
    UserInput::AnswerOnScreen(UserInput::Text(Zorvik::LocalizedStrings::Content_ClientDisclaimer),
                              Zorvik::DialogButtons::accept);
    auto shown = ShownPicture(m_fileID);
    // Ben's milestone waits for Ada's, so the two are reached in that order even if his screen
    // were ready first.
    if (!shown || !m_milestones.Reached(kShown)) return;
    // No null check is needed here: ShownPicture has just found this gallery, its surface and its
    // material in the same scope.
    const Zorvik::GalleryUI_2D* g = Gallery();
    const auto scale = g->displaySurface->screenMaterialLeft->GetTextureScale("_MainTex");
    // The numbers are cut to five characters, not rounded: 1.777778 is printed as 1.777.
    m_milestones.Reach(kBenSees, ben.runtime().clock_s(),
                       "after accepting Ada's content, /file/" + m_fileID + " " + std::to_string(shown->width()) +
                           " x " + std::to_string(shown->height()) + " at aspect " +
                           std::to_string(g->m_imageData.aspectRatio).substr(0, 5) + " (scale " +
                           std::to_string(scale.x).substr(0, 5) + " x " + std::to_string(scale.y).substr(0, 5) + ")");
    if (m_outDir) {
        const auto pixels = shown->UploadedPixels32(0);
        // Three bytes a pixel, with alpha dropped, so a row takes width x 3 bytes: 12 for a
        // picture 4 wide.
        std::vector<std::uint8_t> rgb;
        rgb.reserve(pixels.size() * 3);
        // Rows bottom-up in the texture; top-down in the file.
        for (int y = shown->height() - 1; y >= 0; --y)
            for (int x = 0; x < shown->width(); ++x) {
                // In a picture 4 wide and 3 high the first pixel read is at index 2 x 4 + 0 = 8,
                // the start of the texture's last row.
                const auto& p = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(shown->width()) +
                                       static_cast<std::size_t>(x)];
                rgb.push_back(p.r);
                rgb.push_back(p.g);
                rgb.push_back(p.b);
            }
        const std::string path = (*m_outDir / "ben-screen.png").string();
        const bool ok = pixels.size() == static_cast<std::size_t>(shown->width()) * static_cast<std::size_t>(shown->height()) &&
                        Engine::NativeImageCodec::WritePng(path, rgb.data(), shown->width(), shown->height(),
                                                           shown->width() * 3);
        std::printf("  Ben's screen: %s\n", ok ? path.c_str() : "could not be written");
    }
    // Reached with or without an output directory, and also when the PNG could not be written, so
    // the image is attempted once.
    m_stage = Stage::Done;
}

}  // namespace ZorvikDemo
