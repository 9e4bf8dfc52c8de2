#pragma once
// The after-upload actions, run by the file cache once the backend holds the
// whole file. A group picture goes to the profile; the user is told through
// the notification stack when it exists (an upload finishing without it
// still completes). The delegate is the runtime's own: one per app.

#include <functional>
#include <optional>
#include <string>

#include "library/records/GroupUploadParams.h"
#include "library/records/PostUploadAction.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class PostUpload {
public:
    // The action CALL_DELEGATE runs (a Runtime service holds it).
    static std::function<void()>& callbackDelegate();
    static void SetCallbackDelegate(std::function<void()> action);

    // A notification with the text of the translation term, when the stack exists.
    static void ShowNotification(const std::string& term);

    // Raises std::invalid_argument for a value outside the enumeration and
    // std::logic_error for CALL_DELEGATE without a delegate.
    static void OnPostUpload(PostUploadAction action, const std::string& fileID,
                             const std::optional<GroupUploadParams>& parameters);
};

}  // namespace Zorvik
