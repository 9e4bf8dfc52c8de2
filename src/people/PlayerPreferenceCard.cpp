/*
 * Runs a list of tickboxes that edits a set of strings owned by the caller. Init opens the card,
 * builds one tickbox for each option and sets up the scroll bar; a tick changes the caller's set
 * and then runs its callback. Scrolling goes from the slider through OnScroll to PlaceAt, which
 * moves the rows, and after the slider is released Update glides the list to a whole row. The set
 * is held by raw pointer, so it must outlive the time between Init and Close.
 */
#include "people/PlayerPreferenceCard.h"

#include <algorithm>
#include <cmath>

#include "facts/MenuSources.h"
#include "people/ConnectionScreenUI.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextLabel.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/bubbles/UISFX.h"
#include "ui/panes/OptionTickbox.h"
#include "ui/panes/UIPaneAnimator.h"
#include "ui/panes/VRSlider.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::PlayerPreferenceCard, "Zorvik.PlayerPreferenceCard");

namespace Zorvik {

// The strings are the keys the fields are registered under, apart from the member names, so
// renaming a member doesn't call for changing its key.
void PlayerPreferenceCard::RegisterFields(Engine::ComponentFields<PlayerPreferenceCard>& f) {
    f.Add("m_closeButton", &PlayerPreferenceCard::m_closeButton);
    f.Add("m_header", &PlayerPreferenceCard::m_header);
    f.Add("m_icon", &PlayerPreferenceCard::m_icon);
    f.Add("m_listContainer", &PlayerPreferenceCard::m_listContainer);
    f.Add("m_sliderPlacement", &PlayerPreferenceCard::m_sliderPlacement);
    f.Add("m_tickSprite", &PlayerPreferenceCard::m_tickSprite);
    f.Add("m_paneAnimator", &PlayerPreferenceCard::m_paneAnimator);
    f.Add("m_Xpos", &PlayerPreferenceCard::m_Xpos);
    f.Add("m_startPosY", &PlayerPreferenceCard::m_startPosY);
    f.Add("m_optionHeight", &PlayerPreferenceCard::m_optionHeight);
    f.Add("m_optionGap", &PlayerPreferenceCard::m_optionGap);
    f.Add("maxrowsVisible", &PlayerPreferenceCard::maxrowsVisible);
    f.Add("initialY", &PlayerPreferenceCard::initialY);
}

void PlayerPreferenceCard::OnEnable() {
    // The row pitch that OnScroll, PlaceAt and Update share, 25 + 10 = 35 with the default sizes.
    // A later change to height or gap has no effect on it until the card is enabled again.
    m_spacing = m_optionHeight + m_optionGap;
    if (m_closeButton) {
        if (NodeUI* ui = ConnectionScreenUI::nodeUI()) m_closeButton->SetUI(ui);
        m_closeButton->InitIsolateAtCurrent(BubbleType::Select);
        // The action holds a Ref and tests it, so a press that arrives after the card is gone does
        // nothing.
        Engine::Ref<PlayerPreferenceCard> self(this);
        m_closeButton->SetAction([self](BubbleNode2*) {
            if (self) self->Close();
        });
    }
}

bool PlayerPreferenceCard::IsShown() const {
    if (m_paneAnimator) return m_paneAnimator->isOpen();
    return gameObject()->activeSelf();
}

int PlayerPreferenceCard::RowOf(std::size_t index) const {
    // Options fill a row before starting the next: with 2 columns, index 5 lands in row 2. The
    // lower bound of 1 keeps the division from dividing by zero.
    return static_cast<int>(index) / std::max(1, m_columns);
}

void PlayerPreferenceCard::Init(const std::string& heading, const std::shared_ptr<Engine::Sprite>& icon,
                                const std::vector<std::string>& options, std::set<std::string>* chosen,
                                Callback callback, int columns) {
    if (m_paneAnimator)
        m_paneAnimator->Open();
    else
        gameObject()->SetActive(true);
    if (m_header) m_header->SetText(heading);
    if (m_icon) m_icon->sprite = icon;
    // Tickboxes of an earlier Init go first; otherwise reopening without Close would add the new
    // options to the old ones.
    DestroyOptions();
    m_columns = std::max(1, columns);
    // Must be set before the loop, because MakeTickbox reads the set while building to decide
    // which boxes start ticked.
    m_chosen = chosen;
    m_callback = std::move(callback);
    for (std::size_t i = 0; i < options.size(); ++i) {
        OptionTickbox* box = MakeTickbox(options[i], i);
        // A box that can't be made is left out, so positions in m_options can fall behind those in
        // options.
        if (!box) continue;
        const float x = i % static_cast<std::size_t>(m_columns) == 0 ? m_Xpos : m_Xpos + kColumnWidth;
        // With the defaults and one column, the third option sits at 100 - 35 * 2 = 30. For two or
        // more options, PlaceAt replaces this height from SetupScrollBar, while x stays as set
        // here.
        const float y = m_startPosY - (m_optionHeight + m_optionGap) * static_cast<float>(RowOf(i));
        if (auto* rt = box->rectTransform()) rt->SetAnchoredPosition(Engine::Vector2(x, y));
        m_options.emplace_back(box);
    }
    SetupScrollBar();
}

OptionTickbox* PlayerPreferenceCard::MakeTickbox(const std::string& option, std::size_t) {
    NodeUI* ui = ConnectionScreenUI::nodeUI();
    if (!ui || !m_listContainer) return nullptr;
    OptionTickbox* box = ui->CreateTickbox(option, m_listContainer.get(), nullptr, option);
    if (!box) return nullptr;
    if (box->OptionImage) box->OptionImage->gameObject()->SetActive(false);
    if (box->entries) box->entries->gameObject()->SetActive(true);
    // The tickbox can hold several entries; here it gets a single one, so each box is one row with
    // one tick.
    box->m_optionEntries.clear();
    box->m_optionEntries.emplace_back(option, 0, m_tickSprite);
    Engine::Ref<PlayerPreferenceCard> self(this);
    box->Build(
        Engine::Vector2(0, 0), box->m_optionEntries, 80, 30, 30,
        [self](OptionTickbox::OptionItem& item, BubbleNode2*) {
            // The mark flips first and the set follows it, so the two agree when the callback runs
            // and the owner can read the finished set. With the card gone or closed, only the mark
            // changes.
            item.SetTickState(!item.ticked);
            if (!self || !self->m_chosen) return;
            if (item.ticked)
                self->m_chosen->insert(item.name);
            else
                self->m_chosen->erase(item.name);
            if (self->m_callback) self->m_callback();
        },
        [self](OptionTickbox::OptionItem& item, BubbleNode2* bubble) {
            item.node = bubble;
            if (bubble) {
                bubble->SetIcon(item.selectImage);
                bubble->SetCutout(true);
                bubble->transform()->SetLocalScale(Engine::Vector3(0.6f, 0.6f, 0.6f));
            }
            // The starting tick comes from the owner's set, so choices made earlier show as ticked
            // when the card opens.
            item.SetTickState(self && self->m_chosen && self->m_chosen->count(item.name) > 0);
        });
    return box;
}

void PlayerPreferenceCard::SetupScrollBar() {
    const auto n = static_cast<float>(m_options.size());
    // The slider survives a repeated Init and is made anew only after Close has dropped it.
    if (!m_slider) {
        NodeUI* ui = ConnectionScreenUI::nodeUI();
        if (!ui) return;
        Engine::Ref<PlayerPreferenceCard> self(this);
        m_slider = Engine::Ref<VRSlider>(ui->CreateSlider(
            "Scroll Bar", 0,
            [self](VRSlider*, float value, bool final) {
                if (self) self->OnScroll(value, final);
            },
            false, true, 0, 100));
        if (!m_slider) return;
        Engine::Transform* t = m_slider->transform();
        t->SetParent(transform(), false);
        t->SetAsLastSibling();
        // The slider is created in code, so it borrows its position, rotation and scale from a
        // placeholder transform, when there is one.
        if (m_sliderPlacement) {
            t->SetLocalPosition(m_sliderPlacement->localPosition());
            t->SetLocalRotation(m_sliderPlacement->localRotation());
            t->SetLocalScale(m_sliderPlacement->localScale());
        }
    }
    // Nothing to scroll with none or one option. Leaving here also keeps the divisions by n below
    // away from zero.
    if (m_options.size() < 2) {
        m_slider->gameObject()->SetActive(false);
        return;
    }
    m_slider->SetValue(0);
    m_slider->SetThumbSize(1.0f / n);
    // The slider runs from 0 to 100, so 100 / n is one option's share. With 20 options that is 5,
    // giving rates of 10 at the start and 100 at the end, or 2 and then 20 options a second.
    m_slider->startRatePerSecond = 100.0f / n * 2.0f;
    m_slider->finalRatePerSecond = 100.0f / n * 20.0f;
    m_slider->timeToFinalRate = 5;
    m_slider->gameObject()->SetActive(static_cast<int>(m_options.size()) > maxrowsVisible);
    m_prevScrollVal = 0;
    m_scrollToFinal = false;
    PlaceAt(0);
}

void PlayerPreferenceCard::OnScroll(float value, bool final) {
    // movehack is true at first and after a final event, so the sound plays on the first movement
    // of a drag and not on each step of it.
    if (!final && movehack && UISFX::exists()) MenuSources::Play(UISFX::Pick(UISFX::instance()->carousel));
    movehack = final;
    if (std::isnan(value)) return;
    const auto n = static_cast<float>(m_options.size());
    // Maps 0 to 100 onto the distance from the first option to the last: 11 options at a pitch of
    // 35 and a value of 50 give 35 * 10 / 100 * 50 = 175.
    const float scroll = m_spacing * (n - 1) / 100.0f * value;
    const float change = scroll - m_prevScrollVal;
    // Remembers the direction as a quarter row, which Update adds before rounding.
    m_scrollDir = change > 0 ? 0.25f : change < 0 ? -0.25f : 0.0f;
    m_prevScrollVal = scroll;
    PlaceAt(scroll);
    if (final) {
        m_scrollToFinal = true;
        m_lerpScroll = 0;
    }
}

void PlayerPreferenceCard::PlaceAt(float scrollValue) {
    const auto n = static_cast<float>(m_options.size());
    // Scales the scroll by the share of options that don't fit: 175 with 11 options and 6 visible
    // rows gives 175 * 5 / 11, about 79.5. The test guards the division against an empty list or a
    // zero pitch.
    const float offset = n == 0 || m_spacing == 0
                             ? 0.0f
                             : m_spacing * (n - static_cast<float>(maxrowsVisible)) * (scrollValue / (m_spacing * n));
    for (std::size_t i = 0; i < m_options.size(); ++i) {
        OptionTickbox* box = m_options[i].get();
        if (!box) continue;
        if (auto* rt = box->rectTransform()) {
            const float y = offset - m_spacing * static_cast<float>(RowOf(i)) + initialY;
            rt->SetAnchoredPosition(Engine::Vector2(rt->anchoredPosition().x, y));
        }
        if (box->canvasGroup) box->canvasGroup->alpha = 1;
        box->gameObject()->SetActive(true);
    }
}

void PlayerPreferenceCard::Update() {
    if (!m_scrollToFinal) return;
    const auto n = static_cast<float>(m_options.size());
    // Grows by 2 a second, so the glide ends after at most about half a second, whatever the frame
    // rate.
    m_lerpScroll = std::min(1.0f, m_lerpScroll + 2.0f * static_cast<float>(Engine::Time::deltaTime()));
    // The quarter row favours the direction of the drag. At 80 with a pitch of 35 the position is
    // 2.29 rows: moving on gives 2.54 and rounds to row 3, moving back gives 2.04 and rounds to
    // row 2.
    const float target = m_spacing * std::round(m_prevScrollVal / m_spacing + m_scrollDir);
    m_prevScrollVal += (target - m_prevScrollVal) * m_lerpScroll;
    if (m_slider && n > 1) m_slider->SetValue(m_prevScrollVal / (m_spacing * (n - 1)) * 100.0f);
    if (m_lerpScroll >= 1) m_scrollToFinal = false;
    PlaceAt(m_prevScrollVal);
}

void PlayerPreferenceCard::DestroyOptions() {
    for (auto& box : m_options)
        if (box) box->OnBecomeDestroyed();
    m_options.clear();
}

void PlayerPreferenceCard::Close() {
    if (m_paneAnimator)
        m_paneAnimator->Close();
    else
        gameObject()->SetActive(false);
    if (m_slider) {
        m_slider->OnBecomeDestroyed();
        m_slider = {};
    }
    DestroyOptions();
    // The set belongs to the caller, so the pointer is dropped with the boxes; a late tick then
    // finds null and leaves the set alone.
    m_chosen = nullptr;
    m_callback = {};
    m_scrollToFinal = false;
}

}  // namespace Zorvik
