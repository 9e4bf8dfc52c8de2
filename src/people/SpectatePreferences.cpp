/*
 * Edits the spectate mode, a set of bit flags, through three tickboxes. Init rebuilds the boxes
 * from the current mode, and each click flips a tick and has SetVisibility lay the panel out
 * again. The choice lives in the boxes until Close, where ChosenMode folds the ticks back into
 * flags and a changed value goes to a save prompt. Disabling the panel drops the boxes and with
 * them any unsaved choice.
 */
#include "people/SpectatePreferences.h"

#include "facts/PeopleSources.h"
#include "foundation/LocalString.h"
#include "net/sessions/NetSessions.h"
#include "people/ConnectionScreenUI.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/OptionTickbox.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SpectatePreferences, "Zorvik.SpectatePreferences");

namespace Zorvik {

namespace {

// The index of a line in kLines is also its row on the panel and the number Init passes to
// MakeTickbox, so reordering the table means changing Init as well.
struct Line {
    LocalizedStrings label;
    std::int32_t bit;
};
// The tickboxes top to bottom.
constexpr Line kLines[] = {
    {LocalizedStrings::Connections_AllowSpectate, NetSessions::AllowSpectate},
    {LocalizedStrings::Connections_FriendsOnly, NetSessions::FriendsOnly},
    {LocalizedStrings::Connections_PrivateSpectate, NetSessions::PermissionSpectate},
};

// Each box carries a single entry, so the front one is its state. An absent box reads as unticked
// and adds no flag.
bool Ticked(const Engine::Ref<OptionTickbox>& box) {
    return box && !box->m_optionEntries.empty() && box->m_optionEntries.front().ticked;
}

}  // namespace

void SpectatePreferences::RegisterFields(Engine::ComponentFields<SpectatePreferences>& f) {
    f.Add("m_closeButton", &SpectatePreferences::m_closeButton);
    f.Add("m_infoButton", &SpectatePreferences::m_infoButton);
    f.Add("m_listContainer", &SpectatePreferences::m_listContainer);
    f.Add("m_tickSprite", &SpectatePreferences::m_tickSprite);
    f.Add("m_Xpos", &SpectatePreferences::m_Xpos);
    f.Add("m_startPosY", &SpectatePreferences::m_startPosY);
    f.Add("m_optionHeight", &SpectatePreferences::m_optionHeight);
    f.Add("m_optionGap", &SpectatePreferences::m_optionGap);
    f.Add("m_heightOffset", &SpectatePreferences::m_heightOffset);
}

void SpectatePreferences::OnEnable() {
    m_shown.clear();
    NodeUI* ui = ConnectionScreenUI::nodeUI();
    // The close action holds this Ref and tests it on each click, since the button may outlive the
    // panel.
    Engine::Ref<SpectatePreferences> self(this);
    if (m_closeButton) {
        if (ui) m_closeButton->SetUI(ui);
        m_closeButton->InitIsolateAtCurrent(BubbleType::Select);
        m_closeButton->SetAction([self](BubbleNode2*) {
            if (self) self->Close();
        });
    }
    if (m_infoButton) {
        if (ui) m_infoButton->SetUI(ui);
        m_infoButton->InitIsolateAtCurrent(BubbleType::Select);
        m_infoButton->SetAction([](BubbleNode2*) { PeopleSources::RunTutorial(PeopleSources::Tutorial::OrbiqInfoBox); });
    }
}

void SpectatePreferences::OnDisable() { DropTickboxes(); }

// Clearing the three Refs matters as much as the list: Ticked reads them, and they must not point
// at boxes already told they are destroyed. A second call finds the list empty and does nothing.
void SpectatePreferences::DropTickboxes() {
    for (auto& box : m_shown)
        if (box) box->OnBecomeDestroyed();
    m_shown.clear();
    allowSpectate = {};
    friendsOnly = {};
    requirePermission = {};
}

bool SpectatePreferences::IsShown() const { return gameObject()->activeSelf(); }

void SpectatePreferences::Init() {
    // Activation comes before any box is made because OnEnable clears m_shown; done later, it
    // could lose the new boxes from the list that DropTickboxes walks.
    gameObject()->SetActive(true);
    // Removes the boxes of an earlier Init when the panel is already open.
    DropTickboxes();
    const std::int32_t mode = NetSessions::m_spectableMode();
    // Each box starts from its own bit: with AllowSpectate and PermissionSpectate set, rows 0 and
    // 2 start ticked and row 1 does not.
    allowSpectate = Engine::Ref<OptionTickbox>(MakeTickbox(0, (mode & kLines[0].bit) != 0));
    friendsOnly = Engine::Ref<OptionTickbox>(MakeTickbox(1, (mode & kLines[1].bit) != 0));
    requirePermission = Engine::Ref<OptionTickbox>(MakeTickbox(2, (mode & kLines[2].bit) != 0));
    if (m_infoButton) m_infoButton->transform()->SetAsLastSibling();
    SetVisibility();
}

OptionTickbox* SpectatePreferences::MakeTickbox(int line, bool ticked) {
    NodeUI* ui = ConnectionScreenUI::nodeUI();
    // A null result leaves the matching Ref empty, which the other methods accept.
    if (!ui || !m_listContainer) return nullptr;
    const std::string label = LocalString::Get(kLines[line].label).value_or("");
    OptionTickbox* box = ui->CreateTickbox(label, m_listContainer.get(), nullptr, label);
    if (!box) return nullptr;
    if (box->OptionImage) box->OptionImage->gameObject()->SetActive(false);
    if (box->entries) box->entries->gameObject()->SetActive(true);
    // The box is reduced to one entry of its own, the shape Ticked relies on.
    box->m_optionEntries.clear();
    box->m_optionEntries.emplace_back(label, kLines[line].bit, m_tickSprite);
    Engine::Ref<SpectatePreferences> self(this);
    box->Build(
        Engine::Vector2(0, 0), box->m_optionEntries, 80, 30, 30,
        [self](OptionTickbox::OptionItem& item, BubbleNode2*) {
            item.SetTickState(!item.ticked);
            // The tick is flipped first, because SetVisibility reads the new state to decide how
            // many rows to show.
            if (self) self->SetVisibility();
        },
        [ticked](OptionTickbox::OptionItem& item, BubbleNode2* bubble) {
            item.node = bubble;
            if (bubble) {
                bubble->SetIcon(item.selectImage);
                bubble->SetCutout(true);
                bubble->transform()->SetLocalScale(Engine::Vector3(0.6f, 0.6f, 0.6f));
            }
            // Applies the state from the stored mode without calling SetVisibility; Init does that
            // once, after all three Refs are set.
            item.SetTickState(ticked);
        });
    if (auto* rt = box->rectTransform())
        rt->SetAnchoredPosition(
            Engine::Vector2(m_Xpos, m_startPosY - (m_optionHeight + m_optionGap) * static_cast<float>(line)));
    m_shown.emplace_back(box);
    return box;
}

void SpectatePreferences::SetVisibility() {
    const bool allow = Ticked(allowSpectate);
    if (auto* rt = gameObject()->GetComponent<Engine::RectTransform>()) {
        // Room for three rows when spectating is allowed, else for one. With an offset of 20 and
        // rows of 40 plus 10, that is 170 or 70; the width is kept.
        const float height = m_heightOffset + (allow ? 3.0f : 1.0f) * (m_optionHeight + m_optionGap);
        rt->SetSizeDelta(Engine::Vector2(rt->sizeDelta().x, height));
    }
    // Hiding leaves the ticks as they are, so they reappear unchanged when the first box is ticked
    // again.
    for (auto* box : {&friendsOnly, &requirePermission})
        if (*box) (*box)->gameObject()->SetActive(allow);
    if (allowSpectate) allowSpectate->gameObject()->SetActive(true);
    transform()->SetLocalPosition(Engine::Vector3(237, 10, 0));
}

// Collects the ticks of hidden boxes too, so an untouched panel gives back the bits it was opened
// with.
std::int32_t SpectatePreferences::ChosenMode() const {
    std::int32_t mode = NetSessions::NoSpectate;
    if (Ticked(allowSpectate)) mode |= NetSessions::AllowSpectate;
    if (Ticked(friendsOnly)) mode |= NetSessions::FriendsOnly;
    if (Ticked(requirePermission)) mode |= NetSessions::PermissionSpectate;
    return mode;
}

void SpectatePreferences::Close() {
    // A hidden panel has no boxes left, so ChosenMode would return NoSpectate and could raise a
    // prompt for a change nobody made.
    if (!IsShown()) return;
    const std::int32_t mode = ChosenMode();
    // Nothing changed, so the panel closes without a prompt.
    if (mode == NetSessions::m_spectableMode()) {
        gameObject()->SetActive(false);
        return;
    }
    Engine::Debug::Log(kFlagsDifferLog);
    Engine::Ref<SpectatePreferences> self(this);
    // The panel stays open until the prompt runs this callback; the Ref covers the panel being
    // gone by then.
    NetSessions::PromptToSaveChanges(mode, [self] {
        if (self) self->gameObject()->SetActive(false);
    });
}

}  // namespace Zorvik
