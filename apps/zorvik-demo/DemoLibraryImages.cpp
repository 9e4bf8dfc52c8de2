#include "DemoLibraryImages.h"

#include <cstdio>
#include <system_error>

#include "DemoUser.h"
#include "library/ContentLibraryOpenAs.h"
#include "library/ContentLibraryUI.h"
#include "library/pages/ContentLibraryImagesUI.h"
#include "platform/android/AndroidEnvironment.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/UiReadBack.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/panes/Grid.h"

namespace ZorvikDemo {

namespace fs = std::filesystem;

fs::path DemoLibraryImages::PlaceDevicePicture(DemoUser& ada, const fs::path& png) {
    auto scope = ada.runtime().Enter();
    const fs::path folder = fs::path(Engine::AndroidEnvironment::DevicePath("/sdcard/DCIM")) / "Camera";
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path target = folder / png.filename();
    fs::copy_file(png, target, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        std::printf("  Ada's device picture could not be placed: %s\n", ec.message().c_str());
        return {};
    }
    return target;
}

bool DemoLibraryImages::Step(DemoUser& ada) {
    if (m_stage == Stage::Done) return true;
    auto scope = ada.runtime().Enter();
    Zorvik::ContentLibraryUI* root = Zorvik::ContentLibraryUI::m_contentLibraryUI();
    auto* page = root ? dynamic_cast<Zorvik::ContentLibraryImagesUI*>(root->m_imagesUI.get()) : nullptr;
    if (!page) {
        std::printf("  Ada's library screen has no images page\n");
        m_stage = Stage::Done;
        return true;
    }
    if (m_stage == Stage::Open) {
        if (!page->gameObject()->activeInHierarchy()) {
            root->ShowImageGrid(Zorvik::ContentLibraryOpenAs::asContentLibrary, "");
            return false;
        }
        Zorvik::BubbleNode2* device = page->m_localFileButton.get();
        if (!device || !device->GetAction()) return false;  // the tabs are set with the first grid
        const Zorvik::BubbleNode2::Action press = device->GetAction();  // it replaces itself
        press(device);
        m_stage = Stage::Listing;
        return false;
    }
    // Listing: the worker's answer, then a few frames for the tiles to draw.
    if (page->listingDevice() || ++m_frames < 10) return false;
    const Engine::UiReadBack shown = Engine::UiReadBack::OfScreen();
    int n = 0;
    if (Zorvik::Grid* grid = page->grid()) {
        for (Zorvik::BubbleNode2* node : grid->GetNodes()) {
            if (grid->IndexOf(node) < 0) continue;
            std::string texts;
            for (const Engine::UiReadBackItem* item : shown.Under(Engine::UiReadBack::PathOf(node->gameObject()) + "/")) {
                if (!item->visible || item->text.empty()) continue;
                texts += (texts.empty() ? "" : " | ") + item->text;
            }
            std::printf("  device tile %d: %s\n", ++n, texts.c_str());
        }
    }
    std::printf("  Ada's device tab shows %d tile%s\n", n, n == 1 ? "" : "s");
    m_stage = Stage::Done;
    return true;
}

}  // namespace ZorvikDemo
