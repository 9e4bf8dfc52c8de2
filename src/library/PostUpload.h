#pragma once
// The after-upload actions. A group picture goes to the profile; the user is
// told through the notification stack when it exists (an upload finishing
// without it still completes).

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
    // Per-runtime hooks (a Runtime service).
    class Hooks {
    public:
        explicit Hooks(Engine::Runtime&) {}
        // CALL_DELEGATE: the stored callback, with the file id.
        std::function<void(const std::string&)> callDelegate;
    };
    static Hooks& GetHooks();

    // A notification with the text of the translation term, when the stack exists.
    static void ShowNotification(const std::string& term);

    // Raises std::invalid_argument for a value outside the enumeration.
    static void OnPostUpload(PostUploadAction action, const std::string& fileID,
                             const std::optional<GroupUploadParams>& parameters);
};

}  // namespace Zorvik
