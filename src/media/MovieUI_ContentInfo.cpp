/*
 * Fills the info pane of a picked movie and turns its buttons into calls on the feed, the shared
 * player and the pane animator. SetPreview is the entry point: it copies the entry into
 * m_MovieEntry, the Set methods paint from that copy, and then the pane opens and an image load
 * may start. Play runs as a coroutine over several frames and ends by closing the pane. A close
 * comes back through M_paneAnimator_OnEnabled, which asks the feed to destroy the screen unless
 * m_hiding marks it as a mere hide. What must outlast the screen, such as the watched flag and the
 * loaded image, is also written to the feed's own entry, looked up by URL.
 */
#include "media/MovieUI_ContentInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "backend/ServerStatus.h"
#include "foundation/ColorExt.h"
#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "foundation/TextureExt.h"
#include "media/MovieImageDownload.h"
#include "media/MovieStreams.h"
#include "media/MovieUI_2DControls.h"
#include "media/MovieUI_Menu.h"
#include "media/SceneVideoPlayer.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/NetSession.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/panes/ProgressBar.h"
#include "ui/panes/UIPaneAnimator.h"
#include "platform/ui/RichTextBase.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MovieUI_ContentInfo, "Zorvik.MovieUI_ContentInfo");

namespace Zorvik {

using Engine::Debug::Log;
using Engine::Debug::LogWarning;

namespace {

// Gives null while there is no feed, so instance() is not called without one. Callers test the
// result before using it.
MovieStreams* Feed() { return MovieStreams::exists() ? MovieStreams::instance() : nullptr; }

// The text with its first "{0}" replaced.
std::string Fill(std::string text, const std::string& value) {
    // A text without the placeholder comes back unchanged, which means the value is dropped. The 3
    // is the length of "{0}".
    if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
    return text;
}

// Fills "{0}" first and then looks for "{1}" in the result, so the first value must not itself
// contain "{1}". With "FF0000FF" and "Intense", the colour tag template becomes
// "<color=#FF0000FF>Intense</color>".
std::string Fill2(std::string text, const std::string& first, const std::string& second) {
    text = Fill(std::move(text), first);
    if (const auto at = text.find("{1}"); at != std::string::npos) text.replace(at, 3, second);
    return text;
}

// Scene references may be unset, so a null object is skipped and callers need no check of their
// own.
void ShowObject(Engine::GameObject* object, bool on) {
    if (object) object->SetActive(on);
}

void ShowBubble(BubbleNode2* bubble, bool on) {
    if (bubble) bubble->gameObject()->SetActive(on);
}

}  // namespace

// Covers the scene references; run state such as m_MovieEntry, notDownloaded and downloadSize
// stays out. A new scene field needs an entry here as well as in the class.
void MovieUI_ContentInfo::RegisterFields(Engine::ComponentFields<MovieUI_ContentInfo>& f) {
    f.Add("m_image", &MovieUI_ContentInfo::m_image);
    f.Add("m_titleWithMemory", &MovieUI_ContentInfo::m_titleWithMemory);
    f.Add("m_titleFullWidth", &MovieUI_ContentInfo::m_titleFullWidth);
    f.Add("m_memory", &MovieUI_ContentInfo::m_memory);
    f.Add("m_memoryIcon", &MovieUI_ContentInfo::m_memoryIcon);
    f.Add("m_description", &MovieUI_ContentInfo::m_description);
    f.Add("m_descriptionObj", &MovieUI_ContentInfo::m_descriptionObj);
    f.Add("m_categoryText", &MovieUI_ContentInfo::m_categoryText);
    f.Add("m_categoryObj", &MovieUI_ContentInfo::m_categoryObj);
    f.Add("m_paneAnimator", &MovieUI_ContentInfo::m_paneAnimator);
    f.Add("m_comfortRatings", &MovieUI_ContentInfo::m_comfortRatings);
    f.Add("m_ContentRatingText", &MovieUI_ContentInfo::m_ContentRatingText);
    f.Add("m_ContentRatingImage", &MovieUI_ContentInfo::m_ContentRatingImage);
    f.Add("m_ContentRatingImages", &MovieUI_ContentInfo::m_ContentRatingImages);
    f.Add("m_ContentRatingColor", &MovieUI_ContentInfo::m_ContentRatingColor);
    f.Add("m_Duration", &MovieUI_ContentInfo::m_Duration);
    f.Add("m_DurationText", &MovieUI_ContentInfo::m_DurationText);
    f.Add("OptionPlay", &MovieUI_ContentInfo::OptionPlay);
    f.Add("OptionClose", &MovieUI_ContentInfo::OptionClose);
    f.Add("OptionDownload", &MovieUI_ContentInfo::OptionDownload);
    f.Add("OptionDelete", &MovieUI_ContentInfo::OptionDelete);
    f.Add("OptionResInc", &MovieUI_ContentInfo::OptionResInc);
    f.Add("OptionResDec", &MovieUI_ContentInfo::OptionResDec);
    f.Add("settings", &MovieUI_ContentInfo::settings);
    f.Add("ResolutionText", &MovieUI_ContentInfo::ResolutionText);
    f.Add("progressBar", &MovieUI_ContentInfo::progressBar);
}

// These words are not localised, although SetComfort places them in a localised sentence. Default
// also catches values outside the enum; SetComfort hides the rating at 0 and so does not show that
// word.
const char* MovieUI_ContentInfo::ComfortRatingName(ComfortRating rating) {
    switch (rating) {
        case ComfortRating::Comfortable: return "Comfortable";
        case ComfortRating::Moderate: return "Moderate";
        case ComfortRating::Intense: return "Intense";
        default: return "Default";
    }
}

Engine::RectTransform* MovieUI_ContentInfo::rectTransform() const {
    return gameObject()->GetComponent<Engine::RectTransform>();
}

// Paints the whole screen for one entry. The entry and the notDownloaded flag have to be in place
// before the Set methods run, because those read the members and take no arguments.
void MovieUI_ContentInfo::SetPreview(const MovieEntry& entry) {
    if (progressBar) progressBar->SetEnabled(false);
    gameObject()->SetActive(true);
    ShouldShow = true;
    // This is a copy, so later changes to it do not reach the feed. Code that marks the movie
    // watched or caches its image updates the feed's entry separately.
    m_MovieEntry = entry;
    // Drops the size left by an earlier image until the new one is known. The default 512 x 288
    // gives an image 533.3 wide and a panel of about 549.3 x 370.
    SetPreviewSize(previewDefaultWidth, previewDefaultHeight);
    // Makes SetDescription choose the full-width title and SetDownloadSize hide the size and its
    // icon.
    notDownloaded = true;
    SetDescription();
    SetComfort();
    SetDuration();
    SetImage();
    SetCorrectButtons();
    SetDownloadSize();
    SetButtonActions();
    if (m_paneAnimator) {
        m_paneAnimator->SetEnabled(true);
        m_paneAnimator->SetToStart();
        m_paneAnimator->Open();
    }
    // Started once the pane is open: setting the pane to its start state
    // deactivates the screen, which would end a load started before.
    if (m_imagePending && m_MovieEntry) {
        // Cleared before the start, so one request from SetImage leads to one load.
        m_imagePending = false;
        StartCoroutine(LoadImagecr(m_MovieEntry->image));
    }
}

// Keeps the image height at 300 and derives the width from the aspect ratio, limited to 300 to
// 800. A 400 x 600 poster works out at 200 and is raised to 300; a 1500 x 500 banner works out at
// 900 and is cut to 800. The panel adds 16 to the width and 70 to the height.
void MovieUI_ContentInfo::SetPreviewSize(float width, float height) {
    float imageWidth = kImageMinWidth;
    // Zero, negative or non-finite sizes keep the minimum width, which also avoids a division by
    // zero.
    if (width > 0 && height > 0 && std::isfinite(width) && std::isfinite(height))
        imageWidth = std::clamp(kImageHeight * width / height, kImageMinWidth, kImageMaxWidth);
    clampedWidth = imageWidth + kPanelExtraWidth;
    clampedHeight = kImageHeight + kPanelExtraHeight;
    if (Engine::RectTransform* rect = rectTransform()) rect->SetSizeDelta(Engine::Vector2(clampedWidth, clampedHeight));
    if (m_image) {
        if (auto* imageRect = m_image->gameObject()->GetComponent<Engine::RectTransform>())
            imageRect->SetSizeDelta(Engine::Vector2(imageWidth, kImageHeight));
    }
}

void MovieUI_ContentInfo::SetDescription() {
    if (!m_MovieEntry) return;
    // Without a translation the template falls back to "{0}", which shows the value by itself. The
    // entry's text is escaped before it goes in, while the template is used as it is.
    if (m_description)
        m_description->text =
            Fill(LocalString::Get(LocalizedStrings::Content_Video_Description).value_or("{0}"), Engine::RichTextBase::EscapeRichText(m_MovieEntry->description));
    if (m_categoryText)
        m_categoryText->text =
            Fill(LocalString::Get(LocalizedStrings::Content_Video_Category).value_or("{0}"), Engine::RichTextBase::EscapeRichText(m_MovieEntry->category));
    ShowObject(m_descriptionObj.get(), true);
    ShowObject(m_categoryObj.get(), true);
    // Picks exactly one of the two title texts: the narrower case needs both a downloaded movie
    // and a known size, with -1 standing for no size. The text not chosen is deactivated and keeps
    // its old string.
    const bool fullWidth = notDownloaded || downloadSize == -1;
    if (m_titleFullWidth) {
        m_titleFullWidth->gameObject()->SetActive(fullWidth);
        if (fullWidth) m_titleFullWidth->text = Engine::RichTextBase::EscapeRichText(m_MovieEntry->title);
    }
    if (m_titleWithMemory) {
        m_titleWithMemory->gameObject()->SetActive(!fullWidth);
        if (!fullWidth) m_titleWithMemory->text = Engine::RichTextBase::EscapeRichText(m_MovieEntry->title);
    }
}

void MovieUI_ContentInfo::SetComfort() {
    if (!m_MovieEntry) return;
    // A negative comfort is below the scale: shown as none.
    const int rating = std::clamp(m_MovieEntry->comfort, 0, 3);
    if (rating == 0) {
        ShowObject(m_comfortRatings.get(), false);
        return;
    }
    ShowObject(m_comfortRatings.get(), true);
    // The rating indexes both scene lists directly and is 1 to 3 here, so slot 0 is never read and
    // a full list needs four elements.
    const auto index = static_cast<std::size_t>(rating);
    const Engine::Color colour = (!m_ContentRatingImages.empty() && index < m_ContentRatingColor.size())
                                     ? m_ContentRatingColor[index]
                                     : Engine::Color(1, 1, 1, 1);
    // The word is built in two steps: rating 2 gives "Moderate" inside the colour tag, and the
    // tagged word then fills the localised sentence.
    if (m_ContentRatingText) {
        const std::string word = Fill2(richTextColourTag, ColorExt::ToHexStringRGBA(colour),
                                       ComfortRatingName(static_cast<ComfortRating>(rating)));
        m_ContentRatingText->text = Fill(LocalString::Get(LocalizedStrings::Content_Video_Rating).value_or("{0}"), word);
    }
    if (m_ContentRatingImage) {
        if (index < m_ContentRatingImages.size()) {
            m_ContentRatingImage->sprite = m_ContentRatingImages[index];
            m_ContentRatingImage->color = Engine::Color(1, 1, 1, 1);
        } else {
            // With no sprite for this rating the image is made transparent and stays active. The
            // branch above restores full alpha when a later entry does have one.
            m_ContentRatingImage->color = Engine::Color(1, 1, 1, 0);
        }
    }
}

// Fractions of a second are cut off, not rounded. 3725.9 becomes 3725, which splits into 1, 2 and
// 5 and gives "01 : 02 : 05"; 330 has no hours and gives "05 : 30".
std::string MovieUI_ContentInfo::DurationText(float seconds) {
    // Converting NaN or infinity to an integer is undefined, so those are turned into 0 first, as
    // are negative values. They show as "00 : 00".
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    const auto total = static_cast<long long>(seconds);
    const long long h = total / 3600;
    const long long m = (total % 3600) / 60;
    const long long s = total % 60;
    char text[64];
    if (h == 0)
        std::snprintf(text, sizeof text, "%02lld : %02lld", m, s);
    else
        std::snprintf(text, sizeof text, "%02lld : %02lld : %02lld", h, m, s);
    return text;
}

void MovieUI_ContentInfo::SetDuration() {
    if (!m_MovieEntry) return;
    if (m_MovieEntry->duration == 0) {
        ShowObject(m_Duration.get(), false);
        return;
    }
    ShowObject(m_Duration.get(), true);
    if (!m_DurationText) return;
    m_DurationText->text = m_MovieEntry->live ? LocalString::Get(LocalizedStrings::Content_Video_Live).value_or("Live")
                                              : DurationText(m_MovieEntry->duration);
}

void MovieUI_ContentInfo::SetImage() {
    if (!m_MovieEntry) return;
    if (m_image && m_MovieEntry->cachedThumb) {
        m_image->sprite = TextureExt::ToSprite(m_MovieEntry->cachedThumb);
        m_image->color = Engine::Color(1, 1, 1, 1);
    }
    if (m_MovieEntry->cachedImage) {
        if (m_image) {
            m_image->sprite = TextureExt::ToSprite(m_MovieEntry->cachedImage);
            m_image->color = Engine::Color(1, 1, 1, 1);
        }
        // A cached full image needs no download, so no load is requested.
        return;
    }
    // Only notes the request; SetPreview starts the load after opening the pane.
    if (!m_MovieEntry->image.empty()) m_imagePending = true;
}

// The link is taken by value because the coroutine goes on after its caller has returned, and
// m_MovieEntry may hold another movie by then.
Engine::Coroutine MovieUI_ContentInfo::LoadImagecr(std::string url) {
    // Each load takes a new number, so a load that finishes late can tell that a newer one has
    // begun. The movie's URL is remembered too, because moving to an entry with a cached image
    // starts no load and leaves the number unchanged.
    const std::uint64_t load = ++m_imageLoad;
    const std::string shownUrl = m_MovieEntry ? m_MovieEntry->url : std::string();
    Engine::HttpOperationPtr op = MovieImageDownload::Request(url, kMaxImageBytes);
    std::shared_ptr<Engine::Texture2D> texture;
    if (op) {
        co_await op;
        texture = MovieImageDownload::Result(*op, url);
    }
    // Covers a request that was never made, a failed one, and a texture less than 2 pixels wide.
    // What the screen already shows is left alone.
    if (!texture || texture->width() < 2) {
        Log("MovieUI_ContentInfo.LoadImagecr - image Texture not returned");
        co_return;
    }
    // Only for the entry still shown.
    if (load != m_imageLoad || !m_MovieEntry || m_MovieEntry->url != shownUrl) co_return;
    m_MovieEntry->cachedImage = texture;
    if (MovieStreams* feed = Feed()) {
        // The stored entry is looked up after the wait, not held across it, since the feed may
        // have changed meanwhile. With the image stored there, a later preview made from that
        // entry skips the download.
        if (MovieEntry* stored = feed->GetEntryFromUrl(shownUrl)) stored->cachedImage = texture;
    }
    SetPreviewSize(static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    if (m_image) {
        m_image->sprite = TextureExt::ToSprite(texture);
        m_image->color = Engine::Color(1, 1, 1, 1);
    }
}

void MovieUI_ContentInfo::SetCorrectButtons() {
    // Starting a movie is for the host. HandleOnHostChanged repeats this test, because the role
    // can change while the pane is open.
    ShowBubble(OptionPlay.get(), ExperienceSession::GetIsHost());
    ShowBubble(OptionDownload.get(), false);
    ShowBubble(OptionDelete.get(), false);
}

void MovieUI_ContentInfo::SetDownloadSize() {
    if (m_memory) m_memory->text = std::to_string(downloadSize) + "MB";
    // The text is written either way, but it shows only for a downloaded movie with a size above
    // 0. This keeps "-1MB" off the screen.
    const bool visible = !notDownloaded && downloadSize > 0;
    if (m_memory) m_memory->gameObject()->SetActive(visible);
    ShowObject(m_memoryIcon.get(), visible);
}

void MovieUI_ContentInfo::SetButtonActions() {
    Engine::Ref<MovieUI_ContentInfo> self(this);
    const auto bind = [&](BubbleNode2* bubble, void (MovieUI_ContentInfo::*action)()) {
        if (!bubble) return;
        // The handler holds a Ref and tests it at the time of the click, so a click that comes
        // after the Ref has become empty does nothing.
        bubble->InitSimple([self, action](BubbleNode2*) {
            if (self) (self.get()->*action)();
        });
    };
    bind(OptionPlay.get(), &MovieUI_ContentInfo::OnPlayClicked);
    bind(OptionClose.get(), &MovieUI_ContentInfo::OnCloseClicked);
    // The user finds them by what they say.
    if (OptionPlay) OptionPlay->SetLabelText(kPlayLabel, true);
    if (OptionClose) OptionClose->SetLabelText(LocalString::Get(LocalizedStrings::Menu_Close).value_or("Close"), true);
    // Hidden first and shown again only if the player has settings to change; the two resolution
    // buttons get their actions in that case alone.
    ShowObject(settings.get(), false);
    if (MovieStreams::PlayerSettingsAvailable()) {
        ShowObject(settings.get(), true);
        bind(OptionResInc.get(), &MovieUI_ContentInfo::OnResolutionInc);
        bind(OptionResDec.get(), &MovieUI_ContentInfo::OnResolutionDec);
    }
}

// Does not destroy anything itself: the animator's event reports the close, and
// M_paneAnimator_OnEnabled then asks the feed to remove the screen. Close has to come last,
// because setting the end state activates the pane again. Without an animator this does nothing.
void MovieUI_ContentInfo::CloseThisMenu() {
    if (!m_paneAnimator) return;
    m_paneAnimator->SetEnabled(true);
    m_paneAnimator->SetToEnd();
    m_paneAnimator->Close();
}

void MovieUI_ContentInfo::OnPlayClicked() {
    Log("MovieUI_ContentInfo.OnPlayClicked");
    if (m_MovieEntry) {
        m_MovieEntry->unwatched = false;
        // m_MovieEntry is a separate copy, so the feed's entry has to be marked as well.
        if (MovieStreams* feed = Feed()) {
            if (MovieEntry* stored = feed->GetEntryFromUrl(m_MovieEntry->url)) stored->unwatched = false;
        }
    }
    // StartPlayingTask spans several frames, so a second click can arrive while it runs. It is
    // refused here, which prevents a second reset and a second start.
    if (playTask.IsRunning()) {
        LogWarning("MovieUI_ContentInfo.OnPlayClicked - already playing");
        return;
    }
    playTask = StartCoroutine(StartPlayingTask());
}

// Resets the player first, lets four frames pass, and only then decides whether the movie can
// start. The connection and the entry are read after the wait, so the decision rests on their
// state at that moment.
Engine::Coroutine MovieUI_ContentInfo::StartPlayingTask() {
    SceneVideoPlayer* found = MovieUI_Menu::exists() ? MovieUI_Menu::instance()->FindPlayer() : nullptr;
    // Kept as a Ref and tested again before PlayMovie, since the player may go away during the
    // frames in between.
    Engine::Ref<SceneVideoPlayer> player(found);
    if (player) player->HostReset();
    co_await Engine::NextFrame();
    co_await Engine::NextFrame();
    co_await Engine::NextFrame();
    const bool downloaded = m_MovieEntry && !m_MovieEntry->localfile.empty();
    co_await Engine::NextFrame();
    const bool online = ServerStatus::exists() && ServerStatus::instance()->online;
    MovieStreams* feed = Feed();
    // A movie with a local file may start without a connection. The entry is tested again because
    // the coroutine has been suspended since the click.
    if ((online || downloaded) && m_MovieEntry) {
        m_MovieEntry->unwatched = false;
        if (feed) {
            if (MovieEntry* stored = feed->GetEntryFromUrl(m_MovieEntry->url)) stored->unwatched = false;
            // Called after the flag is cleared, so the feed's entry is already up to date when the
            // count is refreshed.
            feed->UpdateNewMovieCount();
        }
        Log("MovieUI_ContentInfo.StartPlayingTask - showing the video controls");
        if (feed) {
            if (MovieUI_2DControls* controls = feed->ShowVideoControls(true)) controls->setTitle(m_MovieEntry->title);
        }
        if (player) player->PlayMovie(m_MovieEntry->url, SceneVideoPlayer::ControlStyle::None);
    } else if (feed) {
        feed->WarnNoConnection();
    }
    // The pane closes whether the movie started or the warning was shown.
    CloseThisMenu();
    // Empties the handle, so that OnPlayClicked does not take this run for one still in progress.
    playTask = {};
}

void MovieUI_ContentInfo::OnCloseClicked() {
    Log("MovieUI_ContentInfo.OnCloseClicked");
    CloseThisMenu();
}

void MovieUI_ContentInfo::OnResolutionInc() {
    if (MovieStreams* feed = Feed()) {
        // The feed makes the change and returns the name to show. Without a feed the old text
        // stays.
        const std::string name = feed->SettingsResInc();
        if (ResolutionText) ResolutionText->text = name;
    }
}

void MovieUI_ContentInfo::OnResolutionDec() {
    if (MovieStreams* feed = Feed()) {
        const std::string name = feed->SettingsResDec();
        if (ResolutionText) ResolutionText->text = name;
    }
}

void MovieUI_ContentInfo::Update() {
    // Set again every frame, so the screen stays at its parent's origin even if something else
    // moves it.
    transform()->SetLocalPosition(Engine::Vector3(0, 0, 0));
    if (MovieStreams::otherMenuIsActive()) {
        // Hidden, not destroyed: the pane's close is not the user closing
        // it, and setting it to its end state opens (activates) it again, so
        // the screen is deactivated last.
        m_hiding = true;
        if (m_paneAnimator) {
            m_paneAnimator->SetEnabled(true);
            m_paneAnimator->SetToEnd();
            m_paneAnimator->Close();
        }
        gameObject()->SetActive(false);
        // Cleared after the deactivation, so a close event raised by that step is ignored like one
        // raised by the animator calls.
        m_hiding = false;
    }
}

void MovieUI_ContentInfo::OnEnable() {
    // Guards against subscribing twice, which would need two removals later.
    if (m_subscribed) return;
    NetSession::AllSessions().OnHostChanged.Add(MakeHandler(this, &MovieUI_ContentInfo::HandleOnHostChanged));
    if (m_paneAnimator) m_paneAnimator->OnEnabled.Add(MakeHandler(this, &MovieUI_ContentInfo::M_paneAnimator_OnEnabled));
    m_subscribed = true;
}

void MovieUI_ContentInfo::OnDisable() {
    if (m_subscribed) {
        // The handlers are built anew from the same object and method as in OnEnable, so each pair
        // here must match the one added there.
        NetSession::AllSessions().OnHostChanged.Remove(MakeHandler(this, &MovieUI_ContentInfo::HandleOnHostChanged));
        if (m_paneAnimator)
            m_paneAnimator->OnEnabled.Remove(MakeHandler(this, &MovieUI_ContentInfo::M_paneAnimator_OnEnabled));
        m_subscribed = false;
    }
    ShouldShow = false;
    // SetDescription turns this object on again at the next SetPreview.
    ShowObject(m_descriptionObj.get(), false);
}

void MovieUI_ContentInfo::HandleOnHostChanged(NetSession*, std::int32_t, std::int32_t, bool) {
    // The ids passed in are ignored; asking for the current role gives the same answer as
    // SetCorrectButtons.
    ShowBubble(OptionPlay.get(), ExperienceSession::GetIsHost());
}

void MovieUI_ContentInfo::M_paneAnimator_OnEnabled(bool open) {
    // Opening raises the same event with true, and Update sets m_hiding while it hides the screen.
    // In both cases the screen must survive.
    if (open || m_hiding) return;
    if (MovieStreams* feed = Feed()) feed->DestroyContentInfoScreen();
}

void MovieUI_ContentInfo::Start() {
    if (ResolutionText) {
        // Gives the label its first value; after that the two resolution buttons keep it up to
        // date.
        if (MovieStreams* feed = Feed()) ResolutionText->text = feed->GetRequestedQualityName();
    }
}

void MovieUI_ContentInfo::OnDestroy() {
    // The feed may be gone before the screen is, and then there is nobody to tell.
    if (MovieStreams* feed = Feed()) feed->ContentInfoDestroyed();
}

}  // namespace Zorvik
