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
// Tiles lists the bubbles of a page's file grid that show an item, in item
// order, each with what the read-back of the screen's canvas shows of it:
// its visible texts and sprites and the rectangle its graphics cover in the
// screen's own units (the screen's canvas is 1 unit a pixel of the 900-wide
// panel; the graphics' size is the tile template's, their pitch the grid's). A tile that draws nothing is still listed (not drawn, no texts),
// so a test sees a tile whose picture never arrived.

#include <algorithm>
#include <string>
#include <vector>

#include "library/ContentLibraryOpenAs.h"
#include "library/ContentLibraryUI.h"
#include "library/pages/ContentLibraryBase.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Rect.h"
#include "platform/ui/Canvas.h"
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
    // The union of the tile's drawn rectangles in world units (x, y of the
    // bottom-left corner); empty when nothing draws.
    Engine::Rect worldRect;
    bool drawn = false;
    // Some graphic of it is visible (alpha left, not masked away).
    bool visible = false;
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
        const Engine::UiReadBack shown = ReadBackOf(grid);
        for (Zorvik::BubbleNode2* node : grid->GetNodes()) {
            const int index = grid->IndexOf(node);
            if (index < 0) continue;
            LibraryTile tile;
            tile.index = index;
            tile.path = Engine::UiReadBack::PathOf(node->gameObject());
            for (const Engine::UiReadBackItem* item : shown.Under(tile.path)) {
                const Engine::Rect r = WorldRect(*item);
                tile.worldRect = tile.drawn ? Union(tile.worldRect, r) : r;
                tile.drawn = true;
                if (!item->visible) continue;
                tile.visible = true;
                if (!item->text.empty()) tile.texts.push_back(item->text);
                if (!item->sprite.empty()) tile.sprites.push_back(item->sprite);
            }
            tiles.push_back(std::move(tile));
        }
        std::stable_sort(tiles.begin(), tiles.end(),
                         [](const LibraryTile& a, const LibraryTile& b) { return a.index < b.index; });
        return tiles;
    }

    // The read-back of the root canvas the grid draws on.
    static Engine::UiReadBack ReadBackOf(const Zorvik::Grid* grid) {
        Engine::Canvas* canvas = grid->gameObject()->GetComponentInParent<Engine::Canvas>(true);
        while (canvas && canvas->transform()->parent()) {
            Engine::Canvas* up = canvas->transform()->parent()->gameObject()->GetComponentInParent<Engine::Canvas>(true);
            if (!up) break;
            canvas = up;
        }
        return canvas ? Engine::UiReadBack::OfCanvas(canvas) : Engine::UiReadBack::OfScreen();
    }

private:
    static Engine::Rect WorldRect(const Engine::UiReadBackItem& item) {
        float x0 = item.worldCorners[0].x, x1 = x0, y0 = item.worldCorners[0].y, y1 = y0;
        for (const Engine::Vector3& c : item.worldCorners) {
            x0 = std::min(x0, c.x);
            x1 = std::max(x1, c.x);
            y0 = std::min(y0, c.y);
            y1 = std::max(y1, c.y);
        }
        return Engine::Rect(x0, y0, x1 - x0, y1 - y0);
    }

    static Engine::Rect Union(const Engine::Rect& a, const Engine::Rect& b) {
        const float x0 = std::min(a.xMin(), b.xMin()), y0 = std::min(a.yMin(), b.yMin());
        const float x1 = std::max(a.xMax(), b.xMax()), y1 = std::max(a.yMax(), b.yMax());
        return Engine::Rect(x0, y0, x1 - x0, y1 - y0);
    }
};

}  // namespace ZorvikTest
