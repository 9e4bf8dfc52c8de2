/*
 * Fills a pane with the facts of one library file, pushes it on the pane stack and, for the user's
 * own recordings, can change the published state. Init picks the labels, reads the stored state
 * and has SetMenu build a row of at most one choice. That choice flips m_isPublished in the dialog
 * only and calls Close, which starts UpdateFile. UpdateFile sends the change, updates the record
 * if the server accepts it, and pops the pane either way.
 */
#include "library/pages/ContentInfoDialog.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <vector>

#include "backend/Account.h"
#include "backend/Features.h"
#include "backend/Server.h"
#include "backend/ServerUtils.h"
#include "foundation/Describe.h"
#include "foundation/StringHashExtensions.h"
#include "library/ContentLibrary.h"
#include "library/records/ImageType.h"
#include "library/records/LibraryFile.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/RichTextBase.h"
#include "platform/ui/Text.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/MenuChoice.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/Grid.h"
#include "ui/panes/UIPaneAnimator.h"
#include "ui/panes/UIStack.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ContentInfoDialog, "Zorvik.ContentInfoDialog");

namespace Zorvik {

namespace {

void SetText(const Engine::Ref<Engine::Text>& text, const std::string& value) {
    if (text) text->text = value;
}

// 100-nanosecond ticks per second.
constexpr std::int64_t kTicksPerSecond = 10'000'000;

}  // namespace

void ContentInfoDialog::RegisterFields(Engine::ComponentFields<ContentInfoDialog>& f) {
    f.Add("m_thumbnail", &ContentInfoDialog::m_thumbnail);
    f.Add("m_filename", &ContentInfoDialog::m_filename);
    f.Add("m_original", &ContentInfoDialog::m_original);
    f.Add("m_memory", &ContentInfoDialog::m_memory);
    f.Add("m_type", &ContentInfoDialog::m_type);
    f.Add("m_sizeIcon", &ContentInfoDialog::m_sizeIcon);
    f.Add("m_menuParent", &ContentInfoDialog::m_menuParent);
    f.Add("iconPublish", &ContentInfoDialog::iconPublish);
    f.Add("iconUnpublish", &ContentInfoDialog::iconUnpublish);
    f.Add("iconExit", &ContentInfoDialog::iconExit);
    // m_sizeIcon is the image on the pane; sizeIcon and timeIcon are the two sprites Init puts
    // into it.
    f.Add("sizeIcon", &ContentInfoDialog::sizeIcon);
    f.Add("timeIcon", &ContentInfoDialog::timeIcon);
    f.Add("m_paneAnimator", &ContentInfoDialog::m_paneAnimator);
}

std::string ContentInfoDialog::LengthText(std::int64_t ticks) {
    // Negative lengths count as zero and part seconds are dropped. For example 37,230,000,000
    // ticks are 3723 seconds, so h = 1, m = 62 % 60 = 2 and s = 3; 25 hours give "01h:00m:00s".
    const std::int64_t seconds = std::max<std::int64_t>(ticks, 0) / kTicksPerSecond;
    // Hours within a day, as a duration's hours are.
    const int h = static_cast<int>((seconds / 3600) % 24);
    const int m = static_cast<int>((seconds / 60) % 60);
    const int s = static_cast<int>(seconds % 60);
    char text[32];
    std::snprintf(text, sizeof text, "%02dh:%02dm:%02ds", h, m, s);
    return text;
}

std::string ContentInfoDialog::Dimension(double value) {
    if (!std::isfinite(value)) return "0";
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminating zero, so the end pointer it returns sets the string's length.
    return std::string(text, result.ptr);
}

void ContentInfoDialog::Init(NodeUI* bubbles, const std::shared_ptr<Engine::Sprite>& thumbnail,
                             const std::shared_ptr<LibraryFile>& file) {
    if (!file) return;
    // Cleared first because only a recording can set it again; a value left from the file shown
    // before would offer the choice for a picture.
    m_showPublished = false;
    SetText(m_filename, Engine::RichTextBase::EscapeRichText(StringHashExtensions::GetFilename(file->filename)));
    if (m_paneAnimator) {
        m_paneAnimator->m_haveBackButton = true;
        m_paneAnimator->m_haveCloseButton = true;
    }
    if (file->mediaType == ContentLibrary::ReplayMediaType) {
        const std::string own = Account::exists() ? Account::instance()->id.value_or(std::string()) : std::string();
        // Two empty ids would compare equal, so without the first test a recording with no account
        // would count as the user's own when no user is known.
        m_showPublished = !own.empty() && file->accountID == own;
        SetText(m_original, "Time: " + m_highlightTag + LengthText(file->replaylength()));
        SetText(m_type, "Type: " + m_highlightTag + "Recording");
        if (m_sizeIcon) m_sizeIcon->sprite = timeIcon;
    } else {
        SetText(m_original, "Size: " + m_highlightTag + Dimension(file->imageWidth()) + " x " +
                                Dimension(file->imageHeight()) + "px");
        SetText(m_type, "Type: " + m_highlightTag +
                            ContentLibraryImageType::ImageTypeToString(static_cast<std::int32_t>(file->GetImageType())));
        if (m_sizeIcon) m_sizeIcon->sprite = sizeIcon;
    }
    SetText(m_memory, "Memory Used: " + m_highlightTag + Describe::Bytes(file->length));
    if (thumbnail && m_thumbnail) m_thumbnail->SetIconBG(thumbnail);
    // Read before SetMenu, which picks the choice from it. For other files the old value stays
    // without effect, since SetMenu and UpdateFile also test m_showPublished.
    if (m_showPublished) m_isPublished = file->GetMetadata(LibraryFile::KEY_PUBLISHED, false);
    SetMenu(bubbles, file);
    if (UIStack::exists()) UIStack::instance()->Push(gameObject());
}

void ContentInfoDialog::SetMenu(NodeUI* bubbles, const std::shared_ptr<LibraryFile>& file) {
    std::vector<MenuChoice> choices;
    // A choice may be clicked after the dialog is gone, so it holds a Ref to test, and a shared
    // pointer that keeps the record alive.
    Engine::Ref<ContentInfoDialog> self(this);
    if (Features::IsEnabled(Feature::Orbiq2) && m_showPublished) {
        if (m_isPublished)
            choices.emplace_back("Un-Publish", iconUnpublish, [self, file]() {
                if (!self) return;
                self->m_isPublished = false;
                self->Close(file);
            });
        else
            choices.emplace_back("Publish", iconPublish, [self, file]() {
                if (!self) return;
                self->m_isPublished = true;
                self->Close(file);
            });
    }
    // The old row goes first, so a second Init does not leave two rows, and m_infoMenu stays null
    // if no new grid can be made.
    if (m_infoMenu) {
        m_infoMenu->DestroyGrid();
        m_infoMenu = nullptr;
    }
    Grid* grid = bubbles ? bubbles->CreateGrid("InfoMenu") : nullptr;
    if (!grid) return;
    if (m_menuParent) grid->transform()->SetParent(m_menuParent->transform(), false);
    // With no choices the grid is still built, and its column count is held at 1 instead of 0.
    grid->Build<MenuChoice>(
        choices, std::max<int>(1, static_cast<int>(choices.size())), 1, 80, 80, 30,
        [](const MenuChoice& choice, BubbleNode2*) {
            if (choice.action) choice.action();
        },
        Engine::Vector2(0, -180),
        [](const MenuChoice& choice, BubbleNode2* bubble) {
            if (!bubble) return;
            bubble->SetIcon(choice.icon);
            bubble->SetCutout(false);
            bubble->SetLabelText(choice.label, true);
        });
    grid->transform()->SetLocalScale(Engine::Vector3(1, 1, 1));
    m_infoMenu = Engine::Ref<Grid>(grid);
}

void ContentInfoDialog::Close(const std::shared_ptr<LibraryFile>& file) {
    // The task belongs to the screen's info pane; the pane stays active until
    // the task pops it.
    StartCoroutine(UpdateFile(file));
    if (m_infoMenu) {
        m_infoMenu->DestroyGrid();
        m_infoMenu = nullptr;
    }
}

Engine::Coroutine ContentInfoDialog::UpdateFile(std::shared_ptr<LibraryFile> file) {
    // An unchanged state sends nothing and goes straight to the pop.
    if (file && m_showPublished && file->GetMetadata(LibraryFile::KEY_PUBLISHED, false) != m_isPublished) {
        // Copied before the wait, because Init can change m_isPublished for another file
        // meanwhile; the value recorded is the value sent.
        const bool published = m_isPublished;
        const nlohmann::json body = {{LibraryFile::KEY_PUBLISHED, published}};
        auto request = Server::PUT(Server::URL() + "/file/" + ServerUtils::EscapePathParam(file->id) + "/usage", body);
        co_await request->Send();
        // After a failure the record keeps its old value, and the next Init shows that one again.
        if (Server::OK(*request))
            file->SetMetadataBool(LibraryFile::KEY_PUBLISHED, published);
        else
            Engine::Debug::LogWarning("Failed to send usage of /file/" + file->id + ": " +
                                      Server::DescribeError(*request));
    }
    if (UIStack::exists()) UIStack::instance()->Pop();
}

}  // namespace Zorvik
