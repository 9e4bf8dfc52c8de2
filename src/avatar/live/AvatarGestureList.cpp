/*
 * Registers the component with its two authored gesture lists and turns a gesture's icon resource
 * into a sprite on request.
 */
#include "avatar/live/AvatarGestureList.h"

#include "foundation/TextureExt.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarGestureList, "Zorvik.AvatarGestureList",
                          Engine::Field("m_gesture_list", &Zorvik::AvatarGestureList::m_gesture_list),
                          Engine::Field("m_dynamic_gesture_list", &Zorvik::AvatarGestureList::m_dynamic_gesture_list));

namespace Zorvik {

// The record keeps no sprite, so each call goes through the resource again.
std::shared_ptr<Engine::Sprite> AvatarGestureList::GestureDeco::getIcon() {
    return TextureExt::ToSprite(m_icon_resource.get<Engine::Texture2D>());
}

}  // namespace Zorvik
