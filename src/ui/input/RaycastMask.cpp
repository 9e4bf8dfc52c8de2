/*
 * Turns a pointer position into a texture pixel and tests its alpha. The screen point becomes a
 * point local to the image's rectangle, then an offset from its lower left corner, then a position
 * in the sprite's part of the texture. A missing image or sprite lets the hit through, while an
 * empty rectangle or an unreadable texture refuses it.
 */
#include "ui/input/RaycastMask.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::RaycastMask, "Zorvik.RaycastMask");

namespace Zorvik {

namespace {

// One axis of a nine-slice image: the borders map one to one, the middle stretches.
float SlicedAxis(float p, float size, float lo, float hi, float t0, float tsize) {
    // With size 200, borders of 10 and a 50 pixel sprite at 0, p = 5 gives 5, p = 195 gives 50 - 5
    // = 45, and p = 100 gives 10 + 90/180 * 30 = 25.
    if (p < lo) return t0 + p;
    if (p > size - hi) return t0 + tsize - (size - p);
    // The middle is 0 when the borders fill the whole size; the test below then avoids dividing by
    // it.
    const float middle = size - lo - hi;
    return t0 + lo + (middle > 0 ? (p - lo) / middle : 0.0f) * (tsize - lo - hi);
}

}  // namespace

void RaycastMask::RegisterFields(Engine::ComponentFields<RaycastMask>&) {}

void RaycastMask::Start() { _image = Engine::Ref<Engine::Image>(GetComponent<Engine::Image>()); }

bool RaycastMask::IsRaycastLocationValid(const Engine::Vector2& screenPoint, Engine::Camera* eventCamera) {
    // Asked before Start (added this frame): take the image now.
    if (!_image) _image = Engine::Ref<Engine::Image>(GetComponent<Engine::Image>());
    Engine::Image* image = _image.get();
    if (!image) return true;
    Engine::Sprite* sprite = image->activeSprite();
    _sprite = sprite ? image->sprite : nullptr;
    if (!sprite) return true;
    Engine::RectTransform* rt = image->rectTransform();
    if (!rt) return true;

    Engine::Vector2 local;
    (void)Engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, screenPoint, eventCamera, local);
    const Engine::Rect r = rt->rect();
    const Engine::Vector2 pivot = rt->pivot();
    const float w = r.width;
    const float h = r.height;
    // Written as a negation so that NaN sizes are refused too; the plain mapping below divides by
    // both.
    if (!(w > 0) || !(h > 0)) return false;
    // Local points are measured from the pivot: at width 100 and pivot 0.5, local x = -50 becomes
    // 0.
    const Engine::Vector2 p(local.x + pivot.x * w, local.y + pivot.y * h);

    const Engine::Rect tr = sprite->rect();
    float x = 0;
    float y = 0;
    if (image->type == Engine::Image::Type::Sliced && image->hasBorder()) {
        const Engine::Vector4 b = sprite->border();  // left, bottom, right, top
        x = SlicedAxis(p.x, w, b.x, b.z, tr.x, tr.width);
        y = SlicedAxis(p.y, h, b.y, b.w, tr.y, tr.height);
    } else {
        // For a sprite at x = 64 with width 32, a point 25 into an image 100 wide reads 64 + 32 *
        // 25 / 100 = 72.
        x = tr.x + tr.width * p.x / w;
        y = tr.y + tr.height * p.y / h;
    }
    const std::shared_ptr<Engine::Texture2D>& texture = sprite->texture();
    if (!texture || !texture->isReadable()) {
        Engine::Debug::LogError(
            "Mask texture not readable, set your sprite to Texture Type 'Advanced' and check 'Read/Write Enabled'");
        SetEnabled(false);
        Engine::Object::Destroy(this);
        return false;
    }
    // Converting NaN or infinity to int is undefined, so this has to come before the casts.
    if (!(std::isfinite(x) && std::isfinite(y))) return false;
    // The pixel is read inside the sprite's rectangle: a point on its far edge reads the last pixel.
    const float lastX = std::max(tr.x, std::ceil(tr.x + tr.width) - 1);
    // A rectangle from 0 to 32 ends at pixel 31. The max keeps the upper bound from falling below
    // the lower one for an empty rectangle, which std::clamp does not allow.
    const float lastY = std::max(tr.y, std::ceil(tr.y + tr.height) - 1);
    const int px = static_cast<int>(std::clamp(std::floor(x), tr.x, lastX));
    const int py = static_cast<int>(std::clamp(std::floor(y), tr.y, lastY));
    return texture->GetPixel32(px, py).a > 0;
}

}  // namespace Zorvik
