#pragma once
// The content-library screen as a user meets it, for tests: opened on the
// current runtime through the app's own entry point (ContentLibraryUI::Create,
// with the pane stack, the back and close controls and the system menu's
// templates from the app's data), and its tiles read back as drawn.
//
//   ZorvikTest::LibraryScreen screen;
//   ASSERT_TRUE(screen.Open(Zorvik::ContentLibraryOpenAs::asContentLibrary));
//   ... step frames ...
//   for (const auto& tile : ZorvikTest::LibraryScreen::Tiles(page)) ...
//
// Tiles lists the bubbles of a page's file grid that show an item, in grid
// order, each with what the read-back shows of it: its texts, its sprites
// and its place on the screen. A tile that draws nothing is still listed
// (with no texts), so a test sees a tile whose picture never arrived.

#include <algorithm>
#include <string>
#include <vector>

#include "library/ContentLibraryOpenAs.h"
#include "library/ContentLibraryUI.h"
#include "library/pages/ContentLibraryBase.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Rect.h"
#include "platform/ui/UiReadBack.h"
#include "session/DialogHost.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/panes/Grid.h"
#include "ui/panes/UIStack.h"

namespace ZorvikTest {

struct LibraryTile {
    // The tile's object path ("/MediaSelector/.../ContentLib/...").
    std::string path;
    // The item index the tile shows.
    int index = -1;
    // Visible texts and non-empty sprite names under the tile, in draw order.
    std::vector<std::string> texts;
    std::vector<std::string> sprites;
    // The union of the tile's drawn rectangles (screen pixels); empty when nothing draws.
    Engine::Rect screenRect;
    bool drawn = false;
};

class LibraryScreen {
public:
    // Opens the screen in the mode on the current runtime (the dialog host
    // added when there is none). Whether a screen is open afterwards.
    static bool Open(Zorvik::ContentLibraryOpenAs openAs, const std::string& userID = {}) {
        ZorvikLoopback::AddDialogHost();
        Zorvik::ContentLibraryUI::Create(openAs, userID);
        return Zorvik::ContentLibraryUI::IsActive();
    }

    static Zorvik::ContentLibraryUI* Root() { return Zorvik::ContentLibraryUI::m_contentLibraryUI(); }

    // The pane on top of the pane stack, or null.
    static Engine::GameObject* TopPane() {
        if (!Zorvik::UIStack::exists()) return nullptr;
        const auto& stack = Zorvik::UIStack::instance()->GetObjectStack();
        return stack.empty() ? nullptr : stack.back().get();
    }

    // The tiles of the page's file grid that show an item, in grid order.
    static std::vector<LibraryTile> Tiles(const Zorvik::ContentLibraryBase* page) {
        std::vector<LibraryTile> tiles;
        if (!page || !page->grid()) return tiles;
        return TilesOf(page->grid());
    }

    static std::vector<LibraryTile> TilesOf(const Zorvik::Grid* grid) {
        std::vector<LibraryTile> tiles;
        if (!grid) return tiles;
        const Engine::UiReadBack shown = Engine::UiReadBack::OfScreen();
        for (Zorvik::BubbleNode2* node : grid->GetNodes()) {
            const int index = grid->IndexOf(node);
            if (index < 0) continue;
            LibraryTile tile;
            tile.index = index;
            tile.path = Engine::UiReadBack::PathOf(node->gameObject());
            for (const Engine::UiReadBackItem* item : shown.Under(tile.path + "/")) {
                if (!item->visible) continue;
                if (!item->text.empty()) tile.texts.push_back(item->text);
                if (!item->sprite.empty()) tile.sprites.push_back(item->sprite);
                tile.screenRect = tile.drawn ? Union(tile.screenRect, item->screenRect) : item->screenRect;
                tile.drawn = true;
            }
            tiles.push_back(std::move(tile));
        }
        std::stable_sort(tiles.begin(), tiles.end(),
                         [](const LibraryTile& a, const LibraryTile& b) { return a.index < b.index; });
        return tiles;
    }

private:
    static Engine::Rect Union(const Engine::Rect& a, const Engine::Rect& b) {
        const float x0 = std::min(a.xMin(), b.xMin()), y0 = std::min(a.yMin(), b.yMin());
        const float x1 = std::max(a.xMax(), b.xMax()), y1 = std::max(a.yMax(), b.yMax());
        return Engine::Rect(x0, y0, x1 - x0, y1 - y0);
    }
};

}  // namespace ZorvikTest
