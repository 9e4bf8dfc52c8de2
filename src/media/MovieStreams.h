#pragma once
// The movie feed: theatres and unwatched counts. The first boot adds it.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class MovieStreams : public BaseComponent {
public:
    static constexpr const char* PlayerSceneID = "VideoBowl";
    static constexpr const char* SceneID_MagicShow = "CESDemo";
    // The movie player is offered: its feature is on (every device of this
    // build supports the video service).
    static bool PlayerFeatureEnabled();
    // A menu over the scene is open: the system bubble menu (the only one of
    // the menus that hide scene objects that this build has).
    static bool otherMenuIsActive();
};

}  // namespace Zorvik
