#pragma once
// Avatar assembly as the avatar's network behaviours reach it: the
// customisation holder (ChangeClothes) and the profile customisation
// (AvatarCustomisation) under an avatar root, the staggered stitch, the
// editor's presence and the AR drop-recording menu. The experience registry
// installs it while it is registered.

#include <memory>

#include "net/objects/avatar/NetAvatarSources.h"

namespace Zorvik {

class NetAvatarAssembly {
public:
    static std::shared_ptr<const NetAvatarSources::Assembly> Make();
};

}  // namespace Zorvik
