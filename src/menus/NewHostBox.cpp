/*
 * Fills the panel in one pass from Start. A preference bit mask is split into two booleans, and
 * each one drives both the tick of its row and the On or Off word in its label. The rows come from
 * the system menu's NodeUI, so without a system menu the labels are still written but no row is
 * made. Nothing here follows the session afterwards: the values are those read at that moment.
 */
#include "menus/NewHostBox.h"

#include "foundation/LocalString.h"
#include "menus/SystemMenu.h"
#include "net/sessions/NetSessions.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/math/Vector3.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextLabel.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/OptionTickbox.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::NewHostBox, "Zorvik.NewHostBox");

namespace Zorvik {

namespace {
std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

void SetText(const Engine::Ref<Engine::RichTextLabel>& label, const std::string& text) {
    if (label) label->SetText(text);
}
}  // namespace

// Only the scene data is registered. The row references and m_optionList are filled at run time by
// CreateNewHostBox.
void NewHostBox::RegisterFields(Engine::ComponentFields<NewHostBox>& f) {
    f.Add("entrycontainer1", &NewHostBox::entrycontainer1);
    f.Add("bubble", &NewHostBox::bubble);
    f.Add("m_tick", &NewHostBox::m_tick);
    f.Add("spectateCount", &NewHostBox::spectateCount);
    f.Add("friendOption", &NewHostBox::friendOption);
    f.Add("permOption", &NewHostBox::permOption);
    f.Add("rowheight", &NewHostBox::rowheight);
}

void NewHostBox::Start() { CreateNewHostBox(); }

void NewHostBox::CreateNewHostBox() {
    if (bubble) bubble->InitManual(false);
    const std::int32_t p = NetSessions::Class().dialog_newSpectatePref;
    const std::string on = Text(LocalizedStrings::Menu_On);
    const std::string off = Text(LocalizedStrings::Menu_Off);
    SetText(spectateCount, std::to_string(NetSessions::Class().dialog_spectateCount));

    Engine::Transform* container = entrycontainer1 ? entrycontainer1->transform() : nullptr;
    // Each setting is its own bit, so both, one or neither can be on.
    const bool friends = (p & NetSessions::FriendsOnly) != 0;
    const bool permission = (p & NetSessions::PermissionSpectate) != 0;
    m_optionList.clear();

    // CreateOption can return null. The reference is then empty and the tick and position are
    // skipped, but the label below is still set.
    OptionTickbox* friendRow = CreateOption(Text(LocalizedStrings::Connections_FriendsOnly), container);
    friendsOnly = Engine::Ref<OptionTickbox>(friendRow);
    if (friendRow) {
        for (OptionTickbox::OptionItem& item : friendRow->m_optionEntries) item.SetTickState(friends);
        friendRow->transform()->SetLocalPosition(Engine::Vector3(0, 0, 0));
    }
    SetText(friendOption, friends ? on : off);

    OptionTickbox* permRow = CreateOption(Text(LocalizedStrings::Connections_PrivateSpectate), container);
    requirePermission = Engine::Ref<OptionTickbox>(permRow);
    if (permRow) {
        for (OptionTickbox::OptionItem& item : permRow->m_optionEntries) item.SetTickState(permission);
        // One row height below the first row: with the default of 38 the two rows sit at y = 0 and
        // y = -38.
        permRow->transform()->SetLocalPosition(Engine::Vector3(0, -rowheight, 0));
    }
    SetText(permOption, permission ? on : off);

    // Holds two entries, friends-only first, even when a row could not be made, so a reader has to
    // test each reference.
    m_optionList = {friendsOnly, requirePermission};
}

OptionTickbox* NewHostBox::CreateOption(const std::string& name, Engine::Transform* parent) {
    if (!SystemMenu::exists() || !SystemMenu::instance()->nodeUI) return nullptr;
    OptionTickbox* box = SystemMenu::instance()->nodeUI->CreateTickbox(name, parent, nullptr, name);
    if (!box) return nullptr;
    if (box->OptionImage) box->OptionImage->gameObject()->SetActive(false);
    if (box->entries) box->entries->gameObject()->SetActive(true);
    box->entryStartPosX = 45;
    if (Engine::RichTextLabel* title = box->OptionTitle.get()) {
        title->fontSize = 28;
        title->alignment = Engine::TextAlignmentOptions::Right;
        if (auto* rect = title->gameObject()->GetComponent<Engine::RectTransform>()) {
            rect->SetSizeDelta(Engine::Vector2(240, 40));
        }
        title->transform()->SetLocalPosition(Engine::Vector3(-20, 0, 0));
    }
    // Whatever entries the new row came with are replaced by a single one, so the loops in
    // CreateNewHostBox set exactly one tick per row.
    box->m_optionEntries.clear();
    box->m_optionEntries.emplace_back("", 0, m_tick);
    // No selector: the row shows the session's setting and cannot be changed here.
    box->Build(Engine::Vector2(0, 0), box->m_optionEntries, 80, 30, 30, {},
               [](OptionTickbox::OptionItem& item, BubbleNode2* node) {
                   // Stored before the null test, so the item's reference is empty rather than
                   // stale when there is no node.
                   item.node = Engine::Ref<BubbleNode2>(node);
                   if (!node) return;
                   node->SetIcon(item.selectImage);
                   if (node->icon) node->icon->gameObject()->SetActive(item.ticked);
                   if (node->iconBG) node->iconBG->gameObject()->SetActive(item.ticked);
                   node->SetCutout(true);
                   node->SetScale(0.6f);
               });
    return box;
}

}  // namespace Zorvik
