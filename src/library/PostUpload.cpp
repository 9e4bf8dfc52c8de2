/*
 * Routes a finished upload to its follow-up by a single switch: nothing, a stored callback, a
 * group picture entry on the profile, or a plain notification. The callback lives in a runtime
 * service, so SetCallbackDelegate has to run before an upload with CALL_DELEGATE completes.
 * Messages from the switch go through ShowNotification, which does nothing while the notification
 * stack is missing.
 */
#include "library/PostUpload.h"

#include <stdexcept>

#include "backend/Profile.h"
#include "platform/engine/Debug.h"
#include "foundation/LocalString.h"
#include "platform/engine/Runtime.h"
#include "ui/panes/Notifications.h"

namespace Zorvik {

namespace {

struct Delegate {
    explicit Delegate(Engine::Runtime&) {}
    std::function<void()> action;
};

}  // namespace

std::function<void()>& PostUpload::callbackDelegate() { return Engine::Runtime::Get().Service<Delegate>().action; }

void PostUpload::SetCallbackDelegate(std::function<void()> action) { callbackDelegate() = std::move(action); }

void PostUpload::ShowNotification(const std::string& term) {
    if (!Notifications::exists()) return;
    // A term without a translation is shown as the term itself, so the user still sees a message.
    Notifications::instance()->Show(LocalString::Get(term).value_or(term));
}

void PostUpload::OnPostUpload(PostUploadAction action, const std::string& fileID,
                              const std::optional<GroupUploadParams>& parameters) {
    auto notify = [](const std::string& term) { ShowNotification(term); };
    switch (action) {
        case PostUploadAction::NO_ACTION:
            return;
        case PostUploadAction::CALL_DELEGATE: {
            // Called through a copy, so a delegate that sets a new delegate while it runs doesn't
            // destroy the function being executed.
            const auto action = callbackDelegate();
            if (!action) throw std::logic_error("No callback delegate for /file/" + fileID);
            action();
            return;
        }
        case PostUploadAction::GROUP_PICTURE:
            Engine::Debug::Log("Tagging group picture");
            if (Profile::exists()) {
                const GroupUploadParams p = parameters.value_or(GroupUploadParams{});
                std::vector<Profile::GroupFace> faces;
                for (const auto& u : p.users) faces.push_back({u.accountID, u.name, u.x, u.y});
                Profile::instance()->AddGroupPicture(p.timeTaken, fileID, p.experienceID, faces);
            } else {
                Engine::Debug::LogWarning("No profile to add group picture /file/" + fileID + " to");
            }
            notify("Menu_AddedToTimeline");
            return;
        case PostUploadAction::NOTIFY_ORBIQ_UPLOADED:
            notify("Notifications_Uploaded_Orbiq");
            return;
    }
    // Reached just for values outside the enumeration, since the cases above all return or throw.
    throw std::invalid_argument("Unknown post-upload action " + std::to_string(static_cast<int>(action)));
}

}  // namespace Zorvik
