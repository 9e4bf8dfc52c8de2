#pragma once
// The app's own Android plug-in class for run-time permissions, answered from
// the device description:
//
//   "android": {
//     "permissionsGranted": ["android.permission.INTERNET", ...],
//     "permissionPrompts": { "android.permission.RECORD_AUDIO": "grant" }
//   }
//
// A permission is granted while its name is in "permissionsGranted". A
// request round "shows the prompts": each requested permission whose
// "permissionPrompts" answer is "grant" joins the granted list; any other
// answer (or none) is a refusal. Every round is appended to
// "android.permissionRequests" (one array of names per round), so that what
// was asked can be read back.

#include <string>
#include <vector>

namespace Engine {

class Permissions {
public:
    static constexpr int GRANTED = 0;
    static constexpr int DENIED = -1;

    // "CheckPermission": 0 when granted, -1 when not.
    int CheckPermission(const std::string& permission) const;
    // "RequestPermissions": reports nothing back; callers check again.
    void RequestPermissions(const std::vector<std::string>& permissions);
};

}  // namespace Engine
