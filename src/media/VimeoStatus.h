#pragma once
// The result of loading a video of the video service, as the adapters and
// the streaming player report it.

namespace Zorvik {

enum class VimeoStatus : int {
    OK = 0,
    PermissionStream = 1,  // a basic account's video, which may not stream
    PermissionAccess = 2,  // neither progressive play files nor a file list
    InvalidUrl = 3,        // no video id in the link
    SignIn = 4,
    VideoUnspecified = 5,
    VideoNotFound = 6,
    ApiError = 7,          // any other service or decoder error
    MetaDataIsNull = 8,
};

inline const char* VimeoStatusName(VimeoStatus s) {
    switch (s) {
        case VimeoStatus::OK: return "OK";
        case VimeoStatus::PermissionStream: return "PermissionStream";
        case VimeoStatus::PermissionAccess: return "PermissionAccess";
        case VimeoStatus::InvalidUrl: return "InvalidUrl";
        case VimeoStatus::SignIn: return "SignIn";
        case VimeoStatus::VideoUnspecified: return "VideoUnspecified";
        case VimeoStatus::VideoNotFound: return "VideoNotFound";
        case VimeoStatus::ApiError: return "ApiError";
        case VimeoStatus::MetaDataIsNull: return "MetaDataIsNull";
    }
    return "ApiError";
}

}  // namespace Zorvik
