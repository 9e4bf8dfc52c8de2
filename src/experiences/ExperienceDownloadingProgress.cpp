/*
 * Shows the download bubble with picture, name, size, percentage and time left, and offers a tick
 * box for keeping the package. Create builds it from a template and notes it in a service of the
 * runtime; the static setters look it up there and do nothing when it is gone, so callers need not
 * hold a pointer. The tick lives in the single entry of the tick box and is copied to the
 * preferences on each change. Update fades the bubble out of the way of open panes.
 */
#include "platform/ui/RichTextParser.h"
#include "experiences/ExperienceDownloadingProgress.h"

#include <algorithm>
#include <cmath>

#include "experiences/ExperienceLibrary.h"
#include "facts/MenuSources.h"
#include "filecache/Packages.h"
#include "foundation/Describe.h"
#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "foundation/SceneObjectExt.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/Text.h"
#include "storage/DBPrefs.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/OptionTickbox.h"
#include "ui/panes/UIStack.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ExperienceDownloadingProgress, "Zorvik.ExperienceDownloadingProgress");

namespace Zorvik {

namespace {

// The one bubble of a runtime.
struct Bubble {
    explicit Bubble(Engine::Runtime&) {}
    Engine::Ref<Engine::GameObject> object;
    Engine::Ref<ExperienceDownloadingProgress> progress;
};

Bubble& Current() { return Engine::Runtime::Get().Service<Bubble>(); }

// Missing text becomes an empty string, which leaves a gap in the bubble instead of failing.
std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

}  // namespace

void ExperienceDownloadingProgress::RegisterFields(Engine::ComponentFields<ExperienceDownloadingProgress>& f) {
    f.Add("m_image", &ExperienceDownloadingProgress::m_image);
    f.Add("m_heading", &ExperienceDownloadingProgress::m_heading);
    f.Add("m_body", &ExperienceDownloadingProgress::m_body);
    f.Add("m_alpha", &ExperienceDownloadingProgress::m_alpha);
    f.Add("Background", &ExperienceDownloadingProgress::Background);
    f.Add("Content", &ExperienceDownloadingProgress::Content);
    f.Add("SaveOption", &ExperienceDownloadingProgress::SaveOption);
}

Engine::GameObject* ExperienceDownloadingProgress::m_experienceLoadingObj() { return Current().object.get(); }

ExperienceDownloadingProgress* ExperienceDownloadingProgress::m_experienceLoadingProgress() {
    Bubble& b = Current();
    // The bubble object is tested first, so the component is handed out only while the bubble it
    // came from exists.
    return b.object ? b.progress.get() : nullptr;
}

Engine::GameObject* ExperienceDownloadingProgress::Create(const std::string& experienceID,
                                                          const std::string& experienceName) {
    Bubble& b = Current();
    // While a bubble exists, a second call returns it and ignores the new id and name: heading and
    // tick box stay those of the first call. After it is destroyed the next call builds a new one.
    if (b.object) return b.object.get();
    const auto tmpl = NodeUI::GlobalTemplate(TEMPLATE_NAME);
    if (!tmpl) {
        Engine::Debug::LogError("ExperienceDownloadingProgress: no template " + std::string(TEMPLATE_NAME));
        return nullptr;
    }
    Engine::GameObject* obj = Engine::Instantiate(tmpl);
    if (!obj) return nullptr;
    b.object = Engine::Ref<Engine::GameObject>(obj);
    auto* progress = obj->GetComponentInChildren<ExperienceDownloadingProgress>(true);
    // Empty when the template lacks the component; the object is still returned, but the setters
    // then have nothing to write to.
    b.progress = Engine::Ref<ExperienceDownloadingProgress>(progress);
    if (progress) progress->Init(experienceID, experienceName);
    return obj;
}

void ExperienceDownloadingProgress::Init(const std::string& experienceID, const std::string& experienceName) {
    // Escaped so that a name holding something like <b> is shown as written and not read as
    // markup.
    if (m_heading) m_heading->text = Engine::RichTextParser::Escape(experienceName);
    std::optional<std::string> fileID;
    if (ExperienceLibrary::exists()) fileID = ExperienceLibrary::instance()->GetFeatureSet(experienceID).fileID;
    // When the package store is already downloading this file, no save choice is offered.
    // ShouldSaveLocally then returns false and the downloader starts no install of its own.
    const bool downloading = fileID && Packages::exists() && Packages::instance()->IsDownloading(*fileID);
    if (downloading) {
        if (Background) Background->SetOffsetMin(Engine::Vector2(Background->offsetMin().x, 5.7f));
        if (Content) Content->SetAnchoredPosition(Engine::Vector2(0, -17));
    } else {
        if (Background) Background->SetOffsetMin(Engine::Vector2(Background->offsetMin().x, -30));
        if (Content) Content->SetAnchoredPosition(Engine::Vector2(0, 0));
        MakeTickBox();
    }
    // Zero bytes and a negative time are the values for unknown: the text reads "-- MB", 0% and
    // "-- seconds" until the first real update.
    UpdateProgress(0, 0, -1);
    // Starts fully transparent; Update then brings it in over about ten frames.
    if (m_alpha) m_alpha->alpha = 0;
}

void ExperienceDownloadingProgress::MakeTickBox() {
    NodeUI* menuUI = MenuSources::MenuUI();
    // Without an anchor or a menu there is no tick box, and the package is not saved, whatever the
    // stored preference says.
    if (!SaveOption || !menuUI) return;
    OptionTickbox* box =
        menuUI->CreateTickbox("SaveTickBox", SaveOption.get(), nullptr, Text(LocalizedStrings::Content_Save));
    if (!box) return;
    tickBox = Engine::Ref<OptionTickbox>(box);
    if (box->OptionImage) box->OptionImage->gameObject()->SetActive(false);
    box->transform()->SetLocalScale(Engine::Vector3(1, 1, 1));
    // Exactly one entry is kept, since ShouldSaveLocally and SetSaveLocal read and write the front
    // one.
    box->m_optionEntries.clear();
    box->m_optionEntries.emplace_back("Save", 0, NodeUI::GlobalSprite("TickIcon"));
    box->m_optionEntries.back().ticked = DBPrefs::GetBool(SAVE_LOCALLY_KEY, SAVE_LOCALLY_DEFAULT);
    // The first callback flips the tick and stores it as the preference for later bubbles. The
    // second sets up the entry's node, which is assigned before SetTickState applies the state
    // loaded above.
    box->Build(
        Engine::Vector2(0, 0), box->m_optionEntries, 80, 30, 30,
        [](OptionTickbox::OptionItem& item, BubbleNode2*) {
            item.SetTickState(!item.ticked);
            DBPrefs::SetBool(SAVE_LOCALLY_KEY, item.ticked);
        },
        [](OptionTickbox::OptionItem& item, BubbleNode2* bubble) {
            item.node = Engine::Ref<BubbleNode2>(bubble);
            if (item.selectImage) bubble->SetIcon(item.selectImage);
            bubble->SetCutout(true);
            bubble->SetScale(0.6f);
            item.SetTickState(item.ticked);
        });
}

std::string ExperienceDownloadingProgress::BodyText(std::int64_t bytes, float progress, float secondsLeft) {
    const std::string amount = bytes < 1 ? std::string("-- MB") : Describe::Bytes(bytes);
    std::string body = "<size=35>" + amount + "</size>\n";
    // Only exactly 1 selects the finished text. Progress arrives at that value by its clamp or by
    // direct assignment, so the comparison does not rest on rounding.
    if (progress != 1) {
        // Clamped first: a fraction outside 0..1 (or none) has no percentage.
        const float p = std::isfinite(progress) ? std::clamp(progress, 0.0f, 1.0f) : 0.0f;
        // The percentage is cut, not rounded: 0.999 shows 99%, so 100% does not appear early.
        body += "<size=80>" + std::to_string(static_cast<int>(p * 100)) + "%</size>\n";
        // Stays in place for a negative, infinite or huge estimate. Others are rounded up with a
        // small tolerance: 2.3 becomes 3.2995 and shows 3, while 2.0004 becomes 2.9999 and shows
        // 2.
        std::string left = "-- seconds";
        // Bounded before the conversion: an estimate past any sensible wait is none.
        if (std::isfinite(secondsLeft) && secondsLeft >= 0 && secondsLeft < 1e9f)
            left = Describe::Seconds(static_cast<std::int64_t>(secondsLeft + 0.9995f));
        body += "<i><color=white>Complete in : </color>" + left + "</i>";
    } else {
        body += "<size=80>" + Text(LocalizedStrings::Content_DownloadDone) + "</size>\n";
        body += "<i><color=white>" + Text(LocalizedStrings::Content_PleaseWait) + "</color></i>";
    }
    return body;
}

void ExperienceDownloadingProgress::UpdateProgress(std::int64_t bytes, float progress, float secondsLeft) {
    ExperienceDownloadingProgress* self = m_experienceLoadingProgress();
    if (!self || !self->m_body) return;
    self->m_body->SetText(BodyText(bytes, progress, secondsLeft));
}

void ExperienceDownloadingProgress::SetThumbnail(const std::shared_ptr<Engine::Sprite>& sprite) {
    ExperienceDownloadingProgress* self = m_experienceLoadingProgress();
    if (!self || !self->m_image) return;
    self->m_image->sprite = sprite;
}

bool ExperienceDownloadingProgress::ShouldSaveLocally() {
    ExperienceDownloadingProgress* self = m_experienceLoadingProgress();
    // No bubble, no tick box or no entry all count as not wanting to save.
    if (!self || !self->tickBox || self->tickBox->m_optionEntries.empty()) return false;
    return self->tickBox->m_optionEntries.front().ticked;
}

void ExperienceDownloadingProgress::SetSaveLocal(bool save) {
    ExperienceDownloadingProgress* self = m_experienceLoadingProgress();
    // Without a tick box the preference is left untouched too, so a call made before the bubble
    // exists has no effect.
    if (!self || !self->tickBox || self->tickBox->m_optionEntries.empty()) return;
    self->tickBox->m_optionEntries.front().SetTickState(save);
    DBPrefs::SetBool(SAVE_LOCALLY_KEY, save);
}

void ExperienceDownloadingProgress::Update() {
    if (!m_alpha) return;
    const bool paneOpen = UIStack::exists() && UIStack::instance()->IsActive();
    // Switches at once, not with the fade, so a pane that has just opened gets the pointer input
    // while the bubble is still visible.
    m_alpha->blocksRaycasts = !paneOpen;
    // The step is per frame and not per second: a full fade takes ten frames, and its duration
    // depends on the frame rate. The clamp keeps the repeated steps within 0 and 1.
    m_alpha->alpha = std::clamp(m_alpha->alpha + (paneOpen ? -0.1f : 0.1f), 0.0f, 1.0f);
}

}  // namespace Zorvik
