#include "DemoShowPicture.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include <nlohmann/json.hpp>

#include "DemoUser.h"
#include "Milestones.h"
#include "backend/Account.h"
#include "experiences/ExperienceLibrary.h"
#include "filecache/FileCache.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/EventHandlers.h"
#include "foundation/LocalString.h"
#include "foundation/SupportedControls.h"
#include "library/ContentLibraryDisclaimer.h"
#include "library/galleries/GalleryUI_2D.h"
#include "library/records/LibraryFile.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/native/NativeImageCodec.h"
#include "platform/render/Material.h"
#include "platform/render/Texture2D.h"
#include "standin/BackendStandIn.h"
#include "standin/StandInFiles.h"
#include "storage/Native.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/panes/DialogBox.h"

namespace ZorvikDemo {

namespace {
constexpr const char* kShown = "Ada shows a picture";
constexpr const char* kBenSees = "Ben's screen shows Ada's picture";

Zorvik::GalleryUI_2D* Gallery() { return Engine::Object::FindObjectOfType<Zorvik::GalleryUI_2D>(); }

// The gallery's screen texture once the picture is fully in, or none.
std::shared_ptr<Engine::Texture2D> ShownPicture(const std::string& fileID) {
    Zorvik::GalleryUI_2D* g = Gallery();
    if (!g || g->showingFileID != fileID || !g->displaySurface || !g->displaySurface->screenMaterialLeft) return {};
    const auto& mat = *g->displaySurface->screenMaterialLeft;
    if (mat.GetFloat("_Fade").value_or(0) != 1.0f) return {};
    return std::dynamic_pointer_cast<Engine::Texture2D>(mat.GetTexture("_MainTex"));
}

// Presses accept on the open sharing disclaimer, as a tap does.
bool AcceptDisclaimer() {
    const std::string text = Zorvik::LocalString::Get(Zorvik::LocalizedStrings::Content_ClientDisclaimer).value_or("?");
    for (auto* d : Engine::Object::FindObjectsOfType<Zorvik::DialogBox>(true)) {
        if (!d->isOpen() || d->text() != text) continue;
        Zorvik::BubbleNode2* bubble = d->ButtonBubble(Zorvik::DialogButtons::accept);
        if (!bubble || !bubble->gameObject()->activeInHierarchy()) return false;
        bubble->OnSelect(Zorvik::SupportedControls::ScreenTouch);
        return true;
    }
    return false;
}
}  // namespace

DemoShowPicture::DemoShowPicture(std::filesystem::path file, std::optional<std::filesystem::path> outDir,
                                 Milestones& milestones, ZorvikTest::BackendStandIn& backend)
    : m_file(std::move(file)), m_outDir(std::move(outDir)), m_milestones(milestones), m_backend(backend) {}

void DemoShowPicture::AddMilestones(Milestones& milestones) {
    milestones.Add(kShown);
    milestones.Add(kBenSees);
}

void DemoShowPicture::Build() {
    DemoUser::PlaceUploadParts(true);
    if (!Zorvik::ContentLibraryDisclaimer::exists()) {
        auto* go = Engine::GameObject::Create("ContentLibraryDisclaimer");
        Engine::Object::DontDestroyOnLoad(go);
        go->AddComponent<Zorvik::ContentLibraryDisclaimer>();
    }
}

void DemoShowPicture::Step(DemoUser& ada, DemoUser& ben) {
    if (m_stage == Stage::Done) return;
    if (m_stage == Stage::Waiting) {
        if (!m_milestones.Reached("Ada hears Ben above the voice threshold") ||
            !m_milestones.Reached("Ben hears Ada above the voice threshold"))
            return;
        std::ifstream in(m_file, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.empty() || !Zorvik::Native::GetImageSize(m_file.string(), m_width, m_height)) {
            std::printf("  %s is no picture\n", m_file.string().c_str());
            m_stage = Stage::Done;
            return;
        }
        auto scope = ada.runtime().Enter();
        const nlohmann::json usage{{Zorvik::LibraryFile::KEY_IMAGE_WIDTH, m_width},
                                   {Zorvik::LibraryFile::KEY_IMAGE_HEIGHT, m_height}};
        const bool png = bytes.size() > 1 && bytes[0] == 0x89 && bytes[1] == 'P';
        m_fileID = Zorvik::FileCache::Save(bytes, m_file.filename().string(), png ? "image/png" : "image/jpeg",
                                           usage.dump(), Zorvik::PostUploadAction::NO_ACTION, std::nullopt);
        m_stage = Stage::Uploading;
        return;
    }
    if (m_stage == Stage::Uploading) {
        if (!m_backend.Area<ZorvikTest::StandInFiles>().Content(m_fileID)) return;
        auto scope = ada.runtime().Enter();
        Zorvik::ExperienceLibrary::ExperienceParms e;
        e.m_experienceParams = {{"ShowImage", m_fileID},
                                {"Thumbnail", ""},
                                {"Width", std::to_string(m_width)},
                                {"Height", std::to_string(m_height)},
                                {"Type", "Simple"},
                                {"Visibility", "PRIVATE"},
                                {"Filename", m_file.filename().string()}};
        Zorvik::EventHandlers::Send(nullptr, e);
        m_stage = Stage::Shown;
        return;
    }
    {
        auto scope = ada.runtime().Enter();
        if (auto shown = ShownPicture(m_fileID))
            m_milestones.Reach(kShown, ada.runtime().clock_s(),
                               "uploaded /file/" + m_fileID + " and her screen shows it, " +
                                   std::to_string(shown->width()) + " x " + std::to_string(shown->height()));
    }
    auto scope = ben.runtime().Enter();
    AcceptDisclaimer();
    auto shown = ShownPicture(m_fileID);
    if (!shown || !m_milestones.Reached(kShown)) return;
    const Zorvik::GalleryUI_2D* g = Gallery();
    const auto scale = g->displaySurface->screenMaterialLeft->GetTextureScale("_MainTex");
    m_milestones.Reach(kBenSees, ben.runtime().clock_s(),
                       "after accepting Ada's content, /file/" + m_fileID + " " + std::to_string(shown->width()) +
                           " x " + std::to_string(shown->height()) + " at aspect " +
                           std::to_string(g->m_imageData.aspectRatio).substr(0, 5) + " (scale " +
                           std::to_string(scale.x).substr(0, 5) + " x " + std::to_string(scale.y).substr(0, 5) + ")");
    if (m_outDir) {
        const auto pixels = shown->UploadedPixels32(0);
        std::vector<std::uint8_t> rgb;
        rgb.reserve(pixels.size() * 3);
        // Rows bottom-up in the texture; top-down in the file.
        for (int y = shown->height() - 1; y >= 0; --y)
            for (int x = 0; x < shown->width(); ++x) {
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
    m_stage = Stage::Done;
}

}  // namespace ZorvikDemo
