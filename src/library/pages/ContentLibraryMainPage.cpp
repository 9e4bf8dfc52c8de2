/*
 * Runs the library's main page, whose sections for images, packages and recordings have a heading,
 * a preview strip, a memory figure and a button to the full grid. InitAccordian wires these to the
 * library UI, fills the strips, saves the blocks' positions and picks a layout by the Orbiq2
 * feature. With the feature, Expand keeps one section open and the headings switch between them;
 * without it, ExpandAll opens the active strips together. setPreviewPositions places the blocks
 * from the saved positions, so OnEnable and the view handler call it only once m_initialised is
 * set.
 */
#include "library/pages/ContentLibraryMainPage.h"

#include <string>

#include "backend/Features.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "library/ContentLibraryOpenAs.h"
#include "library/ContentLibraryUI.h"
#include "library/pages/ContentLibraryBase.h"
#include "library/pages/ContentLibraryMainPagePreviews.h"
#include "library/pages/ContentLibraryImagesUI.h"
#include "library/pages/ContentLibraryPackagesUI.h"
#include "library/pages/ContentLibraryReplay.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Template.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/BubbleType.h"
#include "ui/panes/BackAndClose.h"
#include "ui/panes/UIPaneAnimator.h"
#include "xr/reality/ViewModeChanged.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ContentLibraryMainPage, "Zorvik.ContentLibraryMainPage");

namespace Zorvik {

namespace {

// Accepts null, so callers can pass the pointer of an unset reference and test just the result.
Engine::RectTransform* RectOf(Engine::Component* c) { return c ? c->GetComponent<Engine::RectTransform>() : nullptr; }

void SetText(const Engine::Ref<Engine::Text>& text, const std::string& value) {
    if (text) text->text = value;
}

void ShowIcon(BubbleNode2* node, bool shown) {
    if (node && node->icon) node->icon->gameObject()->SetActive(shown);
}

// A heading that opens its section when selected, or (with none) does nothing.
void SetHeadingAction(BubbleNode2* node, ContentLibraryMainPage* page, int id) {
    if (!node) return;
    // A negative id installs an empty action, which also replaces an earlier one, so the heading
    // of an open section no longer responds.
    if (id < 0)
        node->SetAction({});
    else
        node->SetAction([page, id](BubbleNode2*) { page->Expand(id); });
}

// Asks for the strip's own active flag, so the answer does not depend on whether the page around
// it is active.
bool StripActive(const Engine::Ref<ContentLibraryMainPagePreviews>& strip) {
    return strip && strip->gameObject()->activeSelf();
}

// Each page fills its own strip from its own list.
void FillImageStrip(ContentLibraryBase* page, const std::shared_ptr<Engine::Template>& tile,
                    ContentLibraryMainPagePreviews* strip) {
    // dynamic_cast gives null for a null page as well as for another type, so InitAccordian can
    // pass a missing page; the strip is then left unfilled.
    if (auto* images = dynamic_cast<ContentLibraryImagesUI*>(page)) images->SetPreviewImages(tile, strip);
}

void FillPackageStrip(ContentLibraryBase* page, const std::shared_ptr<Engine::Template>& tile,
                      ContentLibraryMainPagePreviews* strip) {
    // The strip is dereferenced here, so the caller must have tested it; InitAccordian does so
    // before the call.
    if (auto* packages = dynamic_cast<ContentLibraryPackagesUI*>(page))
        packages->SetPreviewImages(tile, strip->m_locators);
}

void FillReplayStrip(ContentLibraryBase* page, const std::shared_ptr<Engine::Template>& tile,
                     ContentLibraryMainPagePreviews* strip) {
    if (auto* replays = dynamic_cast<ContentLibraryReplay*>(page)) replays->SetPreviewImages(tile, strip);
}

}  // namespace

void ContentLibraryMainPage::RegisterFields(Engine::ComponentFields<ContentLibraryMainPage>& f) {
    f.Add("m_gridItemTemplate", &ContentLibraryMainPage::m_gridItemTemplate);
    f.Add("m_imagePreview", &ContentLibraryMainPage::m_imagePreview);
    f.Add("m_imagesGridButton", &ContentLibraryMainPage::m_imagesGridButton);
    f.Add("m_packagePreview", &ContentLibraryMainPage::m_packagePreview);
    f.Add("m_packagesGridButton", &ContentLibraryMainPage::m_packagesGridButton);
    f.Add("m_replayPreview", &ContentLibraryMainPage::m_replayPreview);
    f.Add("m_replayGridButton", &ContentLibraryMainPage::m_replayGridButton);
    f.Add("m_mainFrames", &ContentLibraryMainPage::m_mainFrames);
    f.Add("m_libraryNode", &ContentLibraryMainPage::m_libraryNode);
    f.Add("m_libraryHeading", &ContentLibraryMainPage::m_libraryHeading);
    f.Add("m_libraryMemory", &ContentLibraryMainPage::m_libraryMemory);
    f.Add("m_packageNode", &ContentLibraryMainPage::m_packageNode);
    f.Add("m_packageHeading", &ContentLibraryMainPage::m_packageHeading);
    f.Add("m_packageMemory", &ContentLibraryMainPage::m_packageMemory);
    f.Add("m_replayNode", &ContentLibraryMainPage::m_replayNode);
    f.Add("m_replayHeading", &ContentLibraryMainPage::m_replayHeading);
    f.Add("m_replayMemory", &ContentLibraryMainPage::m_replayMemory);
    f.Add("m_contentPanel", &ContentLibraryMainPage::m_contentPanel);
    f.Add("m_contentPanelSmall", &ContentLibraryMainPage::m_contentPanelSmall);
}

void ContentLibraryMainPage::InitAccordian(ContentLibraryUI* ui) {
    m_ui = Engine::Ref<ContentLibraryUI>(ui);
    const bool orbiq2 = Features::IsEnabled(Feature::Orbiq2);
    // Without a UI all three pages are null. The headings and buttons are still wired, but strips
    // and memory figures are not filled.
    ContentLibraryBase* images = ui ? ui->m_imagesUI.get() : nullptr;
    ContentLibraryBase* packages = ui ? ui->m_packagesUI.get() : nullptr;
    ContentLibraryBase* replays = ui ? ui->m_replayUI.get() : nullptr;

    // 1. The image library.
    if (BubbleNode2* node = m_libraryNode.get()) {
        node->InitIsolateAtCurrent(BubbleType::Forward);
        // This action is provisional: the Expand or ExpandAll call at the end sets the headings
        // again according to which sections are open.
        SetHeadingAction(node, this, kImages);
        if (m_imagePreview) FillImageStrip(images, m_gridItemTemplate, m_imagePreview.get());
        if (images) SetText(m_libraryMemory, images->GetMemoryUsed());
        if (BubbleNode2* button = m_imagesGridButton.get()) {
            button->InitIsolateAtCurrent(BubbleType::Forward);
            // The action carries its own copy of the UI reference and tests it when pressed, so
            // pressing the button after the UI has gone does nothing.
            button->SetAction([ref = m_ui](BubbleNode2*) {
                if (ref) ref->ShowImageGrid(ContentLibraryOpenAs::asContentLibrary, {});
            });
        }
    }

    // 2. The content packages.
    if (BubbleNode2* node = m_packageNode.get()) {
        node->InitIsolateAtCurrent(BubbleType::Forward);
        SetHeadingAction(node, this, kPackages);
        if (m_packagePreview) FillPackageStrip(packages, m_gridItemTemplate, m_packagePreview.get());
        if (packages) SetText(m_packageMemory, packages->GetMemoryUsed());
        if (BubbleNode2* button = m_packagesGridButton.get()) {
            button->InitIsolateAtCurrent(BubbleType::Forward);
            button->SetAction([ref = m_ui](BubbleNode2*) {
                if (ref) ref->ShowPackageGrid();
            });
        }
    } else if (m_packagePreview) {
        // Turning the strip off also makes ExpandAll pass over this section, since it asks
        // StripActive first.
        m_packagePreview->gameObject()->SetActive(false);
    }

    // 3. The page's own pane animator.
    if (!m_uIPaneAnimator) m_uIPaneAnimator = Engine::Ref<UIPaneAnimator>(GetComponent<UIPaneAnimator>());

    // 4. The recordings, only in the accordion.
    if (m_replayNode && orbiq2) {
        BubbleNode2* node = m_replayNode.get();
        node->InitIsolateAtCurrent(BubbleType::Forward);
        SetHeadingAction(node, this, kReplays);
        if (m_replayPreview) FillReplayStrip(replays, m_gridItemTemplate, m_replayPreview.get());
        if (replays) SetText(m_replayMemory, replays->GetMemoryUsed());
        if (BubbleNode2* button = m_replayGridButton.get()) {
            button->InitIsolateAtCurrent(BubbleType::Forward);
            button->SetAction([ref = m_ui](BubbleNode2*) {
                if (ref) ref->ShowReplayGrid(false, {});
            });
        }
    } else {
        // Reached when the feature is off, and also when it is on but the recordings heading is
        // unset.
        if (m_replayPreview) m_replayPreview->gameObject()->SetActive(false);
        // The recordings strip drops out of the layout chain.
        if (m_imagePreview) m_imagePreview->m_nextPreview = m_packagePreview;
    }

    // 5. The featured frames.
    if (orbiq2) {
        // The recordings page fills the frames; if that page is missing they stay as the scene has
        // them.
        if (replays) replays->ShowFeatured(m_mainFrames);
    } else {
        for (const auto& frame : m_mainFrames)
            if (frame) frame->gameObject()->SetActive(false);
    }

    // 6. and 7.
    RefreshMemory();
    // Read before the layout steps below, because setPreviewPositions adds its offset to these
    // values and writes the sum back to the same rects.
    if (auto* r = RectOf(m_packagePreview.get())) m_packagePreviewPos = r->anchoredPosition3D();
    if (auto* r = RectOf(m_imagePreview.get())) m_imagePreviewPos = r->anchoredPosition3D();
    if (auto* r = RectOf(m_contentPanelSmall.get())) m_contentPanelPos = r->anchoredPosition3D();
    // From here on OnEnable and the view handler may place the blocks. Earlier, they would have
    // moved them to positions not yet read from the scene.
    m_initialised = true;

    if (orbiq2) {
        // 8. The accordion.
        Expand(kImages);
        // The large panel goes with the accordion and the small one with the compact layout, so
        // each branch switches one on and the other off.
        if (m_contentPanel) m_contentPanel->gameObject()->SetActive(true);
        if (m_contentPanelSmall) m_contentPanelSmall->gameObject()->SetActive(false);
        return;
    }
    // 9. The compact layout.
    ExpandAll();
    if (m_contentPanel) m_contentPanel->gameObject()->SetActive(false);
    if (m_contentPanelSmall) m_contentPanelSmall->gameObject()->SetActive(true);
    // Must come after ExpandAll, which shows the heading icons of the active sections and would
    // undo this.
    ShowIcon(m_packageNode.get(), false);
    ShowIcon(m_libraryNode.get(), false);
    ContentLibraryMainPagePreviews* imageStrip = m_imagePreview.get();
    ContentLibraryMainPagePreviews* packageStrip = m_packagePreview.get();
    // The steps below match the two strips to each other, so both must exist.
    if (imageStrip && packageStrip) {
        if (imageStrip->m_headerBackground && packageStrip->m_headerBackground)
            packageStrip->m_headerBackground->color = imageStrip->m_headerBackground->color;
        // If either text is missing, neither is moved, which keeps the pair from ending up out of
        // line.
        if (imageStrip->m_byteText && packageStrip->m_byteText) {
            for (Engine::Text* text : {imageStrip->m_byteText.get(), packageStrip->m_byteText.get()}) {
                if (auto* r = text->GetComponent<Engine::RectTransform>()) {
                    // The position is read first so that y and z survive: (10, 4, 0) becomes (-53,
                    // 4, 0).
                    Engine::Vector3 p = r->anchoredPosition3D();
                    p.x = -53;
                    r->SetAnchoredPosition3D(p);
                }
            }
        }
    }
    // An OnEnable that ran before initialisation skipped the placing, so it is done here for the
    // current view.
    setPreviewPositions();
}

void ContentLibraryMainPage::Expand(int id) {
    // An id out of range leaves the open section as it is.
    if (id < kImages || id > kReplays) return;
    struct Section {
        ContentLibraryMainPagePreviews* strip;
        BubbleNode2* heading;
        int id;
    };
    const Section sections[] = {{m_imagePreview.get(), m_libraryNode.get(), kImages},
                                {m_packagePreview.get(), m_packageNode.get(), kPackages},
                                {m_replayPreview.get(), m_replayNode.get(), kReplays}};
    // All sections are visited, since the one that closes must change too. With images open,
    // Expand(kPackages) closes the images strip and gives its heading back its icon and action,
    // while the packages heading loses both.
    for (const Section& s : sections) {
        const bool open = s.id == id;
        if (s.strip) s.strip->Expand(open);
        ShowIcon(s.heading, !open);
        SetHeadingAction(s.heading, this, open ? -1 : s.id);
    }
}

void ContentLibraryMainPage::ExpandAll() {
    const std::pair<Engine::Ref<ContentLibraryMainPagePreviews>*, BubbleNode2*> sections[] = {
        {&m_imagePreview, m_libraryNode.get()},
        {&m_packagePreview, m_packageNode.get()},
        {&m_replayPreview, m_replayNode.get()}};
    for (const auto& [strip, heading] : sections) {
        // Strips that are unset or were switched off in InitAccordian are passed over, and their
        // headings keep the icon and action they had.
        if (!StripActive(*strip)) continue;
        (*strip)->Expand(true);
        ShowIcon(heading, true);
        // With the sections open together there is nothing for a heading to switch, so its action
        // is cleared.
        SetHeadingAction(heading, this, -1);
    }
}

void ContentLibraryMainPage::RefreshMemory() {
    ContentLibraryUI* ui = m_ui.get();
    // OnEnable may call this before InitAccordian has stored the UI; the texts then keep their
    // content.
    if (!ui) return;
    const auto show = [](const Engine::Ref<Engine::Text>& text, ContentLibraryBase* page) {
        if (text && page) text->text = page->GetMemoryUsed();
    };
    show(m_libraryMemory, ui->m_imagesUI.get());
    show(m_packageMemory, ui->m_packagesUI.get());
    show(m_replayMemory, ui->m_replayUI.get());
}

void ContentLibraryMainPage::setPreviewPositions() {
    // The raise applies to the compact layout in the magic window. Otherwise the offset is 0,
    // which puts the blocks back at their saved positions.
    const bool raise = ZorvikDynamicReality::isMagicWindow() && !Features::IsEnabled(Feature::Orbiq2);
    const float dy = raise ? kMagicWindowRaise : 0.0f;
    // The saved position is taken by value, so repeated calls do not add up: a saved y of 40 gives
    // 40 plus kMagicWindowRaise the second time as well as the first.
    const auto place = [dy](Engine::Component* c, Engine::Vector3 saved) {
        if (auto* r = RectOf(c)) {
            saved.y += dy;
            r->SetAnchoredPosition3D(saved);
        }
    };
    place(m_packagePreview.get(), m_packagePreviewPos);
    place(m_imagePreview.get(), m_imagePreviewPos);
    place(m_contentPanelSmall.get(), m_contentPanelPos);
}

void ContentLibraryMainPage::OnEnable() {
    // Files may have been added or deleted while the page was hidden, so the figures are read
    // again whenever it is enabled.
    RefreshMemory();
    if (BackAndClose::exists()) BackAndClose::instance()->ShowControls(true);
    if (!m_subscribed) {
        EventHandlers::Add(MakeHandler(this, &ContentLibraryMainPage::OnViewModeChanged));
        m_subscribed = true;
    }
    // The handler is removed while the page is disabled, so a view change in that time is caught
    // up with here.
    if (m_initialised) setPreviewPositions();
}

void ContentLibraryMainPage::OnDisable() {
    // Clearing the flag together with the removal lets the next OnEnable subscribe again.
    if (m_subscribed) {
        EventHandlers::Remove(MakeHandler(this, &ContentLibraryMainPage::OnViewModeChanged));
        m_subscribed = false;
    }
}

void ContentLibraryMainPage::OnViewModeChanged(const void*, ViewModeChanged&) {
    // A view change before initialisation needs no record, because InitAccordian reads the current
    // view itself when it places the compact layout.
    if (m_initialised) setPreviewPositions();
}

}  // namespace Zorvik
