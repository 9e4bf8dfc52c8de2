/*
 * Fills a strip's slots with tiles and keeps the strips stacked under one another. CreatePanels
 * has to run first: it makes the tiles once, and UpdatePanels afterwards only switches slots on or
 * off and redecorates the tiles already there. Layout is separate from filling: the topmost strip
 * walks the m_nextPreview chain in Update and derives each strip's y from the one above it. Expand
 * therefore only starts the pane animator, and the strips below follow the changing panel from
 * frame to frame.
 */
#include "library/pages/ContentLibraryMainPagePreviews.h"

#include <algorithm>

#include "library/records/LibraryFile.h"
#include "library/records/PackageFile.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/BubbleType.h"
#include "ui/panes/UIPaneAnimator.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ContentLibraryMainPagePreviews, "Zorvik.ContentLibraryMainPagePreviews");

namespace Zorvik {

namespace {
// Far more strips than a page stacks.
constexpr int kMaxChainLength = 16;

// Changes y alone; x and z are read back and written unchanged.
void SetLocalY(ContentLibraryMainPagePreviews* strip, float y) {
    Engine::Transform* t = strip->transform();
    Engine::Vector3 p = t->localPosition();
    p.y = y;
    t->SetLocalPosition(p);
}
}  // namespace

void ContentLibraryMainPagePreviews::RegisterFields(Engine::ComponentFields<ContentLibraryMainPagePreviews>& f) {
    f.Add("m_nextPreview", &ContentLibraryMainPagePreviews::m_nextPreview);
    f.Add("m_locators", &ContentLibraryMainPagePreviews::m_locators);
    f.Add("m_gridView", &ContentLibraryMainPagePreviews::m_gridView);
    f.Add("m_yOffset", &ContentLibraryMainPagePreviews::m_yOffset);
    f.Add("m_yScale", &ContentLibraryMainPagePreviews::m_yScale);
    f.Add("m_isFirst", &ContentLibraryMainPagePreviews::m_isFirst);
    f.Add("m_paneAnim", &ContentLibraryMainPagePreviews::m_paneAnim);
    f.Add("m_headerBackground", &ContentLibraryMainPagePreviews::m_headerBackground);
    f.Add("m_byteText", &ContentLibraryMainPagePreviews::m_byteText);
}

// The bubble is looked up with inactive children included, so a template saved inactive still gets
// its setup.
void ContentLibraryMainPagePreviews::PlaceTile(Engine::GameObject* slot, Engine::GameObject* tile) {
    if (!tile) return;
    tile->transform()->SetParent(slot->transform(), false);
    if (BubbleNode2* bubble = tile->GetComponentInChildren<BubbleNode2>(true)) {
        // A focused tile comes to the front of its row.
        bubble->canReorderParent = true;
        bubble->InitIsolateAtCurrent(BubbleType::Select);
    }
}

// Meant to run once per strip: tiles already under a slot are not removed, so a second call would
// add another to each.
void ContentLibraryMainPagePreviews::CreatePanels(const std::shared_ptr<Engine::Template>& tileTemplate) {
    if (!tileTemplate) return;
    for (const auto& slot : m_locators) {
        if (!slot) continue;
        PlaceTile(slot.get(), Engine::Instantiate(tileTemplate, slot->transform()));
        slot->SetActive(false);
    }
}

void ContentLibraryMainPagePreviews::CreatePanels(Engine::GameObject* tileTemplate) {
    if (!tileTemplate) return;
    for (const auto& slot : m_locators) {
        if (!slot) continue;
        PlaceTile(slot.get(), Engine::Instantiate(tileTemplate, slot->transform()));
        slot->SetActive(false);
    }
}

template <class T>
void ContentLibraryMainPagePreviews::Fill(const std::vector<std::shared_ptr<T>>& files, const Decorator& decorate) {
    if (m_locators.empty()) return;
    // With 5 slots and 3 files, slots 0 to 2 are shown and 3 and 4 switched off; with 7 files the
    // last two are left out.
    const std::size_t shown = std::min(files.size(), m_locators.size());
    for (std::size_t i = 0; i < m_locators.size(); ++i) {
        Engine::GameObject* slot = m_locators[i].get();
        // An unset slot still uses up its index: if slot 1 is unset, file 1 is not shown and slot
        // 2 still gets file 2.
        if (!slot) continue;
        if (i >= shown) {
            slot->SetActive(false);
            continue;
        }
        slot->SetActive(true);
        BubbleNode2* tile = slot->GetComponentInChildren<BubbleNode2>(true);
        // The tile is null when the slot holds no bubble, so a decorator has to accept null.
        // Calling an empty std::function would throw, hence the test.
        if (decorate) decorate(tile, files[i]);
    }
}

void ContentLibraryMainPagePreviews::UpdatePanels(const std::vector<std::shared_ptr<LibraryFile>>& files,
                                                  const Decorator& decorate) {
    Fill(files, decorate);
}

void ContentLibraryMainPagePreviews::UpdatePanels(const std::vector<std::shared_ptr<PackageFile>>& files,
                                                  const Decorator& decorate) {
    Fill(files, decorate);
}

// The slot's own active flag, set by Fill, is what tells that it shows a file.
BubbleNode2* ContentLibraryMainPagePreviews::ShownTile(std::size_t i) const {
    if (i >= m_locators.size() || !m_locators[i] || !m_locators[i]->activeSelf()) return nullptr;
    return m_locators[i]->GetComponentInChildren<BubbleNode2>(true);
}

void ContentLibraryMainPagePreviews::Expand(bool open) {
    UIPaneAnimator* anim = m_paneAnim.get();
    if (!anim) return;
    if (open)
        anim->Open();
    else
        anim->Close();
}

// Strips above this one stay put. If the topmost strip's chain reaches this strip, its next Update
// writes this y again.
void ContentLibraryMainPagePreviews::SetNewY(float y) {
    SetLocalY(this, y);
    PlaceNext();
}

void ContentLibraryMainPagePreviews::PlaceNext() {
    // Walked, not recursed, and bounded: a chain that loops back on itself
    // in the scene data stops instead of overflowing the stack.
    ContentLibraryMainPagePreviews* strip = this;
    for (int placed = 0; placed < kMaxChainLength; ++placed) {
        ContentLibraryMainPagePreviews* next = strip->m_nextPreview.get();
        if (!next || next == strip) return;
        UIPaneAnimator* anim = strip->m_paneAnim.get();
        Engine::GameObject* panel = anim ? anim->m_panelToAnimate.get() : nullptr;
        // Without an animated panel there is no height to go by, so this strip's successors keep
        // the positions they had.
        if (!panel) return;
        const auto* rect = panel->GetComponent<Engine::RectTransform>();
        // A panel without a RectTransform counts as height 0, and the chain goes on.
        const float h = rect ? rect->rect().height : 0.0f;
        const float s = panel->transform()->localScale().y;
        // m_yScale shrinks with the panel while m_yOffset does not. From y 0 with offset 100,
        // m_yScale 0 and height 300, scale 0.5 puts the next strip at -250 and scale 0 at -100.
        // The next round starts from that new y, so strips must be placed top down.
        SetLocalY(next, strip->transform()->localPosition().y - (strip->m_yOffset + (strip->m_yScale + h) * s));
        strip = next;
    }
}

void ContentLibraryMainPagePreviews::Update() {
    if (m_isFirst && m_nextPreview) PlaceNext();
}

}  // namespace Zorvik
