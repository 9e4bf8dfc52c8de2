/*
 * Shows dialogs at startup until the required Android permissions are granted or one is found
 * blocked. DoScreen loops over HasAllPermissions, a dialog and RequestPermissions. Both of these
 * methods start from GetPermissions, which reads a JSON record from PlayerPrefs, brings it in line
 * with the platform's live answers and saves it if it changed. Beside each status the record keeps
 * whether and how often a permission was asked for and whether it counts as blocked. That history
 * decides whether the user is asked again or told of the block.
 */
#include "startup/WaitForAndroidPermissions.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "backend/Profile.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/EventHandlers.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "startup/GotAndroidPermissions.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"
#include "ui/bubbles/NodeUI.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::WaitForAndroidPermissions, "Zorvik.WaitForAndroidPermissions");

namespace Zorvik {

namespace {

using Record = WaitForAndroidPermissions::AndroidPermissionsJSON;

// "{0}" and "{1}" of a log format.
std::string Format(std::string text, const std::string& a, const std::string& b = {}) {
    if (auto i = text.find("{0}"); i != std::string::npos) text.replace(i, 3, a);
    if (auto i = text.find("{1}"); i != std::string::npos) text.replace(i, 3, b);
    return text;
}

// A denied status is stored as PERMISSION_NEW, the one value that GetMissingPermissionNames treats
// as missing.
int Stored(int platformStatus) {
    return platformStatus == WaitForAndroidPermissions::PERMISSION_DENIED ? WaitForAndroidPermissions::PERMISSION_NEW
                                                                          : platformStatus;
}

bool Contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

// These keys must match those that FromJson reads, or the saved ask history would be lost on the
// next load.
nlohmann::json WaitForAndroidPermissions::AndroidPermission::ToJson() const {
    return {{"permission", PermissionName},
            {"status", PermissionStatus},
            {"blocked", Blocked},
            {"asked", Asked},
            {"timesAsked", TimesAsked}};
}

// Only the name is mandatory; an entry without a string name gives nullopt. Other fields that are
// absent or of the wrong type keep their defaults.
std::optional<WaitForAndroidPermissions::AndroidPermission> WaitForAndroidPermissions::AndroidPermission::FromJson(
    const nlohmann::json& j) {
    if (!j.is_object()) return std::nullopt;
    const auto name = j.find("permission");
    if (name == j.end() || !name->is_string()) return std::nullopt;
    AndroidPermission p;
    p.PermissionName = name->get<std::string>();
    // Any integer other than PERMISSION_ACCEPTED is read as PERMISSION_NEW, so an unknown status
    // counts as missing.
    if (auto s = j.find("status"); s != j.end() && s->is_number_integer())
        p.PermissionStatus = s->get<int>() == PERMISSION_ACCEPTED ? PERMISSION_ACCEPTED : PERMISSION_NEW;
    if (auto b = j.find("blocked"); b != j.end() && b->is_boolean()) p.Blocked = b->get<bool>();
    if (auto a = j.find("asked"); a != j.end() && a->is_boolean()) p.Asked = a->get<bool>();
    // A negative count is raised to 0, so -3 is read as 0.
    if (auto t = j.find("timesAsked"); t != j.end() && t->is_number_integer())
        p.TimesAsked = std::max(0, t->get<int>());
    return p;
}

Record Record::Parse(const std::string& text) {
    // With exceptions off, malformed text gives a discarded value, which isn't an object, so it
    // meets the same throw as valid JSON of another kind.
    const auto doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object()) throw std::invalid_argument("the permission record is not a JSON object");
    Record record;
    // Without a list the record stays empty; entries that FromJson rejects are dropped while the
    // rest are kept.
    if (auto list = doc.find("permissions"); list != doc.end() && list->is_array())
        for (const auto& entry : *list)
            if (auto p = AndroidPermission::FromJson(entry)) record.permissions.push_back(std::move(*p));
    return record;
}

std::string Record::ToJsonText() const {
    // Made an array explicitly because a default json value is null; an empty record is thus
    // written as [].
    nlohmann::json list = nlohmann::json::array();
    for (const auto& p : permissions) list.push_back(p.ToJson());
    return nlohmann::json{{"permissions", list}}.dump();
}

std::vector<std::string> Record::GetMissingPermissionNames() const {
    std::vector<std::string> out;
    for (const auto& p : permissions)
        if (p.PermissionStatus == PERMISSION_NEW) out.push_back(p.PermissionName);
    return out;
}

std::vector<std::string> Record::GetBlockedPermissionNames() const {
    std::vector<std::string> out;
    // Requires PERMISSION_NEW too, so the blocked names are a subset of the missing ones.
    for (const auto& p : permissions)
        if (p.PermissionStatus == PERMISSION_NEW && p.Blocked && p.Asked) out.push_back(p.PermissionName);
    return out;
}

bool Record::HasPermission(const std::string& name) const {
    return std::any_of(permissions.begin(), permissions.end(),
                       [&](const AndroidPermission& p) { return p.PermissionName == name; });
}

WaitForAndroidPermissions::AndroidPermission* Record::GetPermission(const std::string& name) {
    int index = -1;
    return GetPermission(name, index);
}

// The pointer goes into permissions and must not be kept once that vector grows or shrinks. index
// is the first match, or -1 together with nullptr.
WaitForAndroidPermissions::AndroidPermission* Record::GetPermission(const std::string& name, int& index) {
    for (std::size_t i = 0; i < permissions.size(); ++i)
        if (permissions[i].PermissionName == name) {
            index = static_cast<int>(i);
            return &permissions[i];
        }
    index = -1;
    return nullptr;
}

void Record::RemovePermission(const std::string& name) {
    int index = -1;
    if (GetPermission(name, index)) permissions.erase(permissions.begin() + index);
}

void WaitForAndroidPermissions::Awake() { androidActivity.emplace(); }

void WaitForAndroidPermissions::Store(const AndroidPermissionsJSON& record) {
    Engine::PlayerPrefs::SetString(ANDROID_PERMISSIONS, record.ToJsonText());
}

Record WaitForAndroidPermissions::GetPermissions(bool OnlyRequired) {
    const std::vector<std::string>& list = OnlyRequired ? Requirednames : names;
    // Allows a call before Awake has run.
    if (!androidActivity) androidActivity.emplace();
    Record record;
    bool changed = false;
    if (Engine::PlayerPrefs::HasKey(ANDROID_PERMISSIONS)) {
        try {
            record = Record::Parse(Engine::PlayerPrefs::GetString(ANDROID_PERMISSIONS));
        } catch (const std::exception& e) {
            // A broken record is started again rather than trusted.
            Engine::Debug::LogWarning(std::string("Unreadable permission record, starting again: ") + e.what());
            // Makes the rebuilt record overwrite the unreadable text.
            changed = true;
        }
    } else {
        changed = true;
    }

    // Runs backwards so that an erase doesn't shift entries still to be visited; three entries are
    // visited as 2, 1, 0 and an empty list not at all.
    for (std::size_t i = record.permissions.size(); i-- > 0;) {
        if (Contains(list, record.permissions[i].PermissionName)) continue;
        Engine::Debug::Log(Format("Removing stale permission {0}", record.permissions[i].PermissionName));
        record.permissions.erase(record.permissions.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
    }

    for (const std::string& name : list) {
        bool found = false;
        for (AndroidPermission& e : record.permissions) {
            if (e.PermissionName != name) continue;
            found = true;
            const int r = androidActivity->CheckPermission(name);
            Engine::Debug::Log(Format("PERMISSION: {0} | Current Status: {1}", name, std::to_string(e.PermissionStatus)));
            if (r == PERMISSION_DENIED) {
                // A denial counts as a block only after more than MINIMUM_ASK_COUNT asks: with a
                // minimum of n, ask n + 1 is the first that can lead to a block.
                if (e.Asked && e.TimesAsked > MINIMUM_ASK_COUNT) {
                    if (!e.Blocked) {
                        e.PermissionStatus = PERMISSION_NEW;
                        e.Blocked = true;
                        changed = true;
                    }
                    Engine::Debug::Log(Format("PERMISSION: {0} | New Status {1} (+Blocked)", name, "1"));
                } else {
                    Engine::Debug::Log(Format("PERMISSION: {0} | New Status {1} (-Blocked)", name, "1"));
                    e.PermissionStatus = PERMISSION_NEW;
                    e.Blocked = false;
                    changed = true;
                }
            } else {
                // r isn't PERMISSION_DENIED here, so it can be stored without mapping.
                if (r != e.PermissionStatus) {
                    e.PermissionStatus = r;
                    changed = true;
                }
                Engine::Debug::Log(Format("PERMISSION: {0} | New Status {1}", name, std::to_string(r)));
                // A permission granted after all, for instance in the system settings, loses its
                // block.
                if (e.Asked && e.Blocked) {
                    e.Blocked = false;
                    changed = true;
                }
            }
        }
        if (found) continue;
        AndroidPermission p;
        p.PermissionName = name;
        p.PermissionStatus = Stored(androidActivity->CheckPermission(name));
        Engine::Debug::Log(Format("Manifest permission {0} NOT present in player prefs, setting status to {1}", name,
                                  std::to_string(p.PermissionStatus)));
        record.permissions.push_back(std::move(p));
        changed = true;
    }

    if (changed) {
        Engine::Debug::Log("Permissions have been modified since last check, re-saving.");
        Store(record);
    }
    return record;
}

bool WaitForAndroidPermissions::HasAllPermissions(bool& ask) {
    Engine::Debug::Log("HasAllPermissions ... ");
    const Record record = GetPermissions(true);
    const auto missing = record.GetMissingPermissionNames();
    const auto blocked = record.GetBlockedPermissionNames();
    for (const auto& name : missing) Engine::Debug::Log("Permission Required " + name);
    for (const auto& name : blocked) Engine::Debug::Log("Permission Blocked " + name);
    // One blocked required permission makes ask false, even when others could still be asked for.
    // When nothing is missing nothing is blocked either, so ask is then true.
    ask = blocked.empty();
    return missing.empty();
}

void WaitForAndroidPermissions::RequestPermissions() {
    Engine::Debug::Log("@@@@@ Requesting android permissions @@@@@");
    // Also makes sure that androidActivity exists, which the calls below dereference.
    Record record = GetPermissions(false);
    bool changed = false;
    std::vector<std::string> toRequest;
    for (const std::string& name : record.GetMissingPermissionNames()) {
        const int r = androidActivity->CheckPermission(name);
        if (AndroidPermission* e = record.GetPermission(name)) {
            // The first ask is always counted, later ones just while unblocked and below
            // MAXIMUM_ASK_COUNT. An unasked entry with count 0 goes to 1. With a minimum of 1 or
            // more, the maximum must exceed it, or counting stops before GetPermissions can set a
            // block.
            if (!e->Asked || (!e->Blocked && e->TimesAsked < MAXIMUM_ASK_COUNT)) {
                e->Asked = true;
                ++e->TimesAsked;
                changed = true;
            }
        }
        // A name is requested even when its ask was not counted; just those the platform accepts
        // by now are left out.
        if (r != PERMISSION_ACCEPTED) toRequest.push_back(name);
    }
    // Stored before the request goes out, so the next GetPermissions reads the new counts.
    if (changed) Store(record);
    Engine::Debug::Log("toRequest.Count == " + std::to_string(toRequest.size()));
    if (toRequest.empty()) {
        Engine::Debug::Log(" No permissions to ask for , we think they all been asked/graned or sumat");
    } else {
        Engine::Debug::Log(" Actually About to ask for permissions");
        androidActivity->RequestPermissions(toRequest);
    }
    Engine::PlayerPrefs::SetInt(PERMISSION_ASKED, 1);
}

Engine::Coroutine WaitForAndroidPermissions::DoScreen() {
    Engine::Debug::Log("#########   WaitForAndroidPermission .  DoScreen  START");
    co_await Engine::WaitForSecondsRealtime(kStartDelay_s);
    bool ask = true;
    for (;;) {
        if (HasAllPermissions(ask)) break;
        PermissionsBlocked = !ask;
        DialogBoxParams params = ask ? DialogBoxParams(LocalizedStrings::Onboarding_RequiresPermissions)
                                           .WithButtons(DialogBox::Buttons::next)
                                     : DialogBoxParams(LocalizedStrings::Onboard_PermissionsBlock)
                                           .WithButtons(DialogBox::Buttons::OK);
        // Each dialog has just one of these two buttons, so one map serves both.
        params.WithAnalyticsOverride({{DialogBox::Buttons::next, SKIP_ANALYTICS_NAME},
                                      {DialogBox::Buttons::OK, ACCEPT_ANALYTICS_NAME}});
        // The screen asks again should the dialog go without an answer.
        if (NodeUI* ui = DialogBox::ui())
            co_await ui->DialogTask(params);
        else
            co_await Engine::NextFrame();
        // A blocked permission ends the loop after one dialog, without another request.
        if (!ask) break;
        Engine::Debug::Log("About to Ask Permissions");
        RequestPermissions();
        // Gives the request some time before the loop reads the statuses again.
        co_await Engine::WaitForSecondsRealtime(kAfterRequest_s);
        Engine::Debug::Log("Asked Permissions");
    }
    // Leaving through the first break means ask is true, through the second that it is false.
    PermissionsBlocked = !ask;
    if (!PermissionsBlocked) {
        // Sent only when no required permission is missing; the blocked path ends without this
        // event.
        EventHandlers::Send(this, GotAndroidPermissions());
        if (Profile::exists()) Profile::instance()->SetCompleted(COMPLETED_KEY);
        Engine::Debug::Log("#########   WaitForAndroidPermission .  DoScreen  END");
    } else {
        Engine::Debug::Log("--##### PERMISSIONS BLOCKED!");
    }
}

}  // namespace Zorvik
