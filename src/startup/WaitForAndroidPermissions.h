#pragma once
// The temporary component behind WaitForPermissions::RunScreen on Android:
// explains the need in a dialog, asks the platform for the missing run-time
// permissions through the app's plug-in, and keeps a record across runs (the
// player preference "AndroidPermissions") of how often each was asked and
// whether the user blocked it.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/BaseComponent.h"
#include "platform/android/Permissions.h"
#include "platform/engine/Coroutine.h"

namespace Zorvik {

class WaitForAndroidPermissions : public BaseComponent {
public:
    static constexpr const char* ANDROID_PERMISSIONS = "AndroidPermissions";
    static constexpr const char* PERMISSION_ASKED = "PermissionsAsked";
    static constexpr int PERMISSION_ACCEPTED = 0;
    static constexpr int PERMISSION_NEW = 1;
    static constexpr int PERMISSION_DENIED = -1;
    // Refused after more than this many asks: blocked.
    static constexpr int MINIMUM_ASK_COUNT = 1;
    // Asked again only while fewer asks than this are recorded.
    static constexpr int MAXIMUM_ASK_COUNT = 2;
    static constexpr const char* COMPLETED_KEY = "permissions";
    static constexpr double kStartDelay_s = 0.5;
    static constexpr double kAfterRequest_s = 3.0;
    // The analytics names of the dialog's buttons (next, OK).
    static constexpr const char* SKIP_ANALYTICS_NAME = "Button Permissions Skip";
    static constexpr const char* ACCEPT_ANALYTICS_NAME = "Button Permissions Accept";

    // One permission of the record.
    struct AndroidPermission {
        std::string PermissionName;
        int PermissionStatus = PERMISSION_NEW;  // 0 granted, 1 not granted
        bool Blocked = false;
        bool Asked = false;
        int TimesAsked = 0;

        nlohmann::json ToJson() const;
        // None for an entry without a text "permission".
        static std::optional<AndroidPermission> FromJson(const nlohmann::json& j);
    };

    // The record of asks, stored as JSON text: {"permissions": [...]}.
    class AndroidPermissionsJSON {
    public:
        AndroidPermissionsJSON() = default;
        explicit AndroidPermissionsJSON(std::vector<AndroidPermission> list) : permissions(std::move(list)) {}
        // Entries that cannot be read are dropped; std::invalid_argument for text that is no JSON object.
        static AndroidPermissionsJSON Parse(const std::string& text);
        std::string ToJsonText() const;

        std::vector<std::string> GetMissingPermissionNames() const;
        std::vector<std::string> GetBlockedPermissionNames() const;
        bool HasPermission(const std::string& name) const;
        AndroidPermission* GetPermission(const std::string& name);
        AndroidPermission* GetPermission(const std::string& name, int& index);
        void RemovePermission(const std::string& name);

        std::vector<AndroidPermission> permissions;
    };

    std::vector<std::string> names = {
        "android.permission.RECORD_AUDIO", "android.permission.WRITE_EXTERNAL_STORAGE",
        "android.permission.READ_EXTERNAL_STORAGE", "android.permission.ACCESS_NETWORK_STATE",
        "android.permission.GET_ACCOUNTS"};
    std::vector<std::string> Requirednames = {
        "android.permission.RECORD_AUDIO", "android.permission.WRITE_EXTERNAL_STORAGE",
        "android.permission.READ_EXTERNAL_STORAGE", "android.permission.ACCESS_NETWORK_STATE"};

    std::optional<Engine::Permissions> androidActivity;
    bool PermissionsBlocked = false;

    void Awake() override;

    Engine::Coroutine DoScreen();
    // True when no required permission is missing; ask: none is blocked.
    bool HasAllPermissions(bool& ask);
    AndroidPermissionsJSON GetPermissions(bool OnlyRequired);
    void RequestPermissions();

private:
    static void Store(const AndroidPermissionsJSON& record);
};

}  // namespace Zorvik
