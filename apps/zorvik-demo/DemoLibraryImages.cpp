/*
 * Gets a picture onto Ada's device and later reports which tiles her library's device tab draws
 * for it. PlaceDevicePicture does the copying and keeps no state; Step is a small state machine
 * that finds the tab by its icon, waits for the listing to finish and then prints what ShownTiles
 * reads back. ShownTiles takes its texts and sprites from the drawn canvas, not from the page's
 * data, so the printout reflects what is visible. Both DemoLibraryImages methods enter Ada's
 * runtime before touching her device or screen.
 */
#include "DemoLibraryImages.h"

#include <cstdio>
#include <system_error>

#include "DemoInput.h"
#include "DemoUser.h"
#include "platform/ui/Canvas.h"
#include "ui/panes/Grid.h"
#include "library/ContentLibraryUI.h"
#include "library/pages/ContentLibraryImagesUI.h"
#include "platform/android/AndroidEnvironment.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/UiReadBack.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/panes/Grid.h"

namespace ZorvikDemo {

std::vector<ShownTile> ShownTiles(const Zorvik::Grid* grid) {
    std::vector<ShownTile> tiles;
    // A null grid gives an empty list, which Step reports as 0 tiles.
    if (!grid) return tiles;
    // The outermost canvas the grid draws on.
    Engine::Canvas* canvas = grid->gameObject()->GetComponentInParent<Engine::Canvas>(true);
    // Climbs from canvas to enclosing canvas until no parent holds another one, because the
    // read-back below covers a single canvas and the grid's own may be nested.
    while (canvas && canvas->transform()->parent()) {
        Engine::Canvas* up = canvas->transform()->parent()->gameObject()->GetComponentInParent<Engine::Canvas>(true);
        if (!up) break;
        canvas = up;
    }
    const Engine::UiReadBack shown = canvas ? Engine::UiReadBack::OfCanvas(canvas) : Engine::UiReadBack::OfScreen();
    for (Zorvik::BubbleNode2* node : grid->GetNodes()) {
        ShownTile tile;
        tile.index = grid->IndexOf(node);
        // A node for which the grid has no item index is skipped, so the caller's count covers
        // tiles with an item. A tile with an item but nothing visible is still returned, with
        // empty lists.
        if (tile.index < 0) continue;
        for (const Engine::UiReadBackItem* item : shown.Under(Engine::UiReadBack::PathOf(node->gameObject()))) {
            // Drawn with some alpha left; whether Ada's camera faces the
            // panel at this moment is not asked.
            if (item->alpha <= 1e-4f) continue;
            if (!item->text.empty()) tile.texts.push_back(item->text);
            if (!item->sprite.empty()) tile.sprites.push_back(item->sprite);
        }
        tiles.push_back(std::move(tile));
    }
    return tiles;
}

namespace fs = std::filesystem;

namespace {
// Simulated seconds the tab may take to show on the screen.
constexpr double kWaitLimit_s = 20.0;
}  // namespace

fs::path DemoLibraryImages::PlaceDevicePicture(DemoUser& ada, const fs::path& png) {
    auto scope = ada.runtime().Enter();
    const fs::path folder = fs::path(Engine::AndroidEnvironment::DevicePath("/sdcard/DCIM")) / "Camera";
    std::error_code ec;
    // The result is not checked here: copy_file sets the same ec again, so a folder that could not
    // be made shows up as a failed copy.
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
    const double now_s = ada.runtime().clock_s();
    // A negative m_since_s means not started, so the wait limit runs from the first Step call and
    // not from construction.
    if (m_since_s < 0) m_since_s = now_s;
    Zorvik::ContentLibraryUI* root = Zorvik::ContentLibraryUI::m_contentLibraryUI();
    auto* page = root ? dynamic_cast<Zorvik::ContentLibraryImagesUI*>(root->m_imagesUI.get()) : nullptr;
    if (!page) {
        std::printf("  Ada's library screen has no images page\n");
        m_stage = Stage::Done;
        return true;
    }
    if (m_stage == Stage::Open) {
        // The device tab shows its icon and no label: she taps it where her
        // screen shows it, the phone turned to it while it draws beside.
        Zorvik::BubbleNode2* device = UserInput::WithIcon(kDeviceIcon);
        if (UserInput::Pressable(device) && UserInput::Press(device)) {
            m_stage = Stage::Listing;
            return false;
        }
        if (device)
            UserInput::TurnTo(device);
        else
            UserInput::LookForIcon(kDeviceIcon);
        if (now_s - m_since_s > kWaitLimit_s) {
            std::printf("  Ada's images page shows no device tab on her screen: %s\n", UserInput::ShownLabels().c_str());
            m_stage = Stage::Done;
            return true;
        }
        return false;
    }
    // Listing: the worker's answer, then a few frames for the tiles to draw.
    if (page->listingDevice() || ++m_frames < 60) return false;
    int n = 0;
    for (const ShownTile& tile : ShownTiles(page->grid())) {
        std::string texts;
        for (const std::string& text : tile.texts) texts += (texts.empty() ? "" : " | ") + text;
        std::string sprites;
        for (const std::string& sprite : tile.sprites) sprites += (sprites.empty() ? "" : ", ") + sprite;
        // The number is a running count from 1, not the tile's item index: tiles with indexes 0
        // and 3 print as 1 and 2.
        std::printf("  device tile %d: %s [%s]\n", ++n, texts.c_str(), sprites.c_str());
    }
    std::printf("  Ada's device tab shows %d tile%s\n", n, n == 1 ? "" : "s");
    m_stage = Stage::Done;
    return true;
}

}  // namespace ZorvikDemo
