#pragma once
// The AR recording developer menu, as others see it: IsOpen while the menu
// exists, and its previewer's session id, the prefix of the voice streams of
// previewed recorded avatars. The menu's own screens come with AR mode.

#include "foundation/Singleton.h"

namespace Zorvik {

class GUID;

class ARRecordingDebugMenu : public Singleton<ARRecordingDebugMenu> {
public:
    // The previewer of recorded avatars.
    struct Preview {
        GUID* m_previewSessionGUID = nullptr;
    };
    Preview m_preview;

    static bool IsOpen() { return exists(); }
    static ARRecordingDebugMenu* Instance() { return exists() ? instance() : nullptr; }
};

}  // namespace Zorvik
