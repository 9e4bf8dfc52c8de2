/*
 * Draws a camera's view as flat rectangles over a cleared background. Draw first turns the
 * camera's rect into whole pixels, and both the clear and the rectangles stay within them. Each
 * renderer that passes the filters gives a world box, which is moved to view space, cut at the
 * near and far planes, projected, and reduced to its screen extent. The rectangles are collected
 * before any is painted, because there is no depth buffer: painting from far to near is what makes
 * near ones cover far ones.
 */
#include "platform/render/SceneRasteriser.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/math/Bounds.h"
#include "platform/math/Matrix4x4.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PixelSurface.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace Engine {

namespace {

// Gives the world box to draw, or nothing when there is no shape, which makes Draw skip the
// renderer. The two mesh kinds are told apart by their dynamic type; another kind answers through
// its virtual bounds().
std::optional<Bounds> BoxOf(Renderer& renderer) {
    if (dynamic_cast<MeshRenderer*>(&renderer)) {
        const auto* filter = renderer.gameObject()->GetComponent<MeshFilter>();
        if (!filter || !filter->mesh()) return std::nullopt;
        return renderer.WorldBounds(filter->mesh()->bounds);
    }
    if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(&renderer)) {
        // Its shape as it stands (bones and blend shapes applied), not its
        // localBounds: those only keep it from being culled, and may be far
        // larger than it (an avatar's garments hold a box metres wide).
        if (!skinned->sharedMesh() || skinned->sharedMesh()->vertexCount() == 0) return std::nullopt;
        return renderer.WorldBounds(skinned->BakedBounds());
    }
    return renderer.bounds();
}

struct Box {
    float depth;
    std::size_t order;
    float x0, y0, x1, y1;  // pixels of the target
    Color32 colour;
};

// The viewport's pixels within the target, as whole pixels.
struct Viewport {
    int x0, y0, x1, y1;
};

Viewport ViewportOf(const Camera& camera, const PixelSurface& target) {
    const float w = static_cast<float>(target.width()), h = static_cast<float>(target.height());
    // Both edges are rounded, rather than a start and a width, so viewports sharing an edge meet
    // without gap or overlap: on a width of 5, halves split at 2.5, rounded to 3, giving pixels 0
    // to 2 and 3 to 4.
    Viewport v{static_cast<int>(std::lround(camera.rect.x * w)), static_cast<int>(std::lround(camera.rect.y * h)),
               static_cast<int>(std::lround((camera.rect.x + camera.rect.width) * w)),
               static_cast<int>(std::lround((camera.rect.y + camera.rect.height) * h))};
    v.x0 = std::clamp(v.x0, 0, target.width());
    // The lower bound is the already clamped x0, so the width can be zero but not negative; y1
    // depends on y0 in the same way.
    v.x1 = std::clamp(v.x1, v.x0, target.width());
    v.y0 = std::clamp(v.y0, 0, target.height());
    v.y1 = std::clamp(v.y1, v.y0, target.height());
    return v;
}

void ClearToSky(const Camera& camera, const Material& sky, PixelSurface& target, const Viewport& v) {
    const Color32 background(camera.backgroundColor);
    const Color32 tint = sky.GetColor("_Tint") ? Color32(*sky.GetColor("_Tint")) : background;
    const auto side = [&](const char* name) { return sky.GetColor(name) ? Color32(*sky.GetColor(name)) : tint; };
    // The order must match the face numbers chosen below: x, y, z in pairs, with the positive side
    // first.
    const Color32 colours[6] = {side("_RightColor"), side("_LeftColor"), side("_UpColor"),
                                side("_DownColor"),  side("_FrontColor"), side("_BackColor")};
    // The ray through a viewport point runs from its near-plane point to its
    // far-plane point; both are linear in the point, so the direction is too.
    const Matrix4x4 clipToWorld = (camera.projectionMatrix() * camera.worldToCameraMatrix()).inverse();
    const auto dir = [&](float nx, float ny) {
        return clipToWorld.MultiplyPoint(Vector3(nx, ny, 1)) - clipToWorld.MultiplyPoint(Vector3(nx, ny, -1));
    };
    const int w = v.x1 - v.x0, h = v.y1 - v.y0;
    // An empty viewport has nothing to clear, and going on would divide by zero in the steps
    // below.
    if (w <= 0 || h <= 0) return;
    // Three corner directions are enough: as the direction is linear across the viewport, the rest
    // follow by adding steps, with no matrix work for each pixel.
    const Vector3 origin = dir(-1, -1);
    const Vector3 alongX = (dir(1, -1) - origin) * (1.0f / static_cast<float>(w));
    const Vector3 alongY = (dir(-1, 1) - origin) * (1.0f / static_cast<float>(h));
    for (int py = 0; py < h; ++py) {
        Color32* row = target.Row(v.y0 + py) + v.x0;
        // The halves aim at pixel centres. With w = 4, the first pixel's ray lies 1/8 of the way
        // across, and each further pixel adds 1/4.
        Vector3 d = origin + alongX * 0.5f + alongY * (static_cast<float>(py) + 0.5f);
        for (int px = 0; px < w; ++px, d = d + alongX) {
            const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
            int face;
            // The >= tests settle ties: (1, 1, 0) counts as +X, and (0, 1, 1) as +Y. The direction
            // needs no normalising, since its components are only compared with each other.
            if (ax >= ay && ax >= az)
                face = d.x >= 0 ? 0 : 1;
            else if (ay >= az)
                face = d.y >= 0 ? 2 : 3;
            else
                face = d.z >= 0 ? 4 : 5;
            row[px] = colours[face];
        }
    }
}

}  // namespace

void SceneRasteriser::Draw(const Camera& camera, const Material* sky, PixelSurface& target) {
    const Viewport v = ViewportOf(camera, target);
    const Color32 background(camera.backgroundColor);
    const bool whole = v.x0 == 0 && v.y0 == 0 && v.x1 == target.width() && v.y1 == target.height();
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
            if (sky) {
                ClearToSky(camera, *sky, target, v);
                break;
            }
            // Without a sky material, the skybox mode clears to the background colour like
            // SolidColor.
            [[fallthrough]];
        case CameraClearFlags::SolidColor:
            if (whole)
                target.Fill(background);
            else
                target.FillRect(v.x0, v.y0, v.x1 - v.x0, v.y1 - v.y0, background);
            break;
        case CameraClearFlags::Depth:
        case CameraClearFlags::Nothing: break;
    }

    const Matrix4x4 view = camera.worldToCameraMatrix();
    const Matrix4x4 projection = camera.projectionMatrix();
    const float vw = static_cast<float>(v.x1 - v.x0), vh = static_cast<float>(v.y1 - v.y0);
    std::vector<Box> boxes;
    std::size_t order = 0;
    for (Renderer* renderer : Object::FindObjectsOfType<Renderer>()) {
        ++order;
        if (!renderer->enabled || !renderer->gameObject()->activeInHierarchy()) continue;
        // The mask has one bit per layer: layer 3 tests the value 8. The & 31 keeps the shift
        // within the 32 bits of an int.
        if ((camera.cullingMask & (1 << (renderer->gameObject()->layer() & 31))) == 0) continue;
        const auto& materials = renderer->sharedMaterials();
        if (materials.empty() || !materials.front()) continue;
        const auto box = BoxOf(*renderer);
        if (!box) continue;
        const Vector3 lo = box->min(), hi = box->max();
        // The box's corners in view space, and the points where its part
        // between the near and far planes ends: the corners within them and
        // the crossings of its edges with the two planes.
        Vector3 corners[8];
        for (int i = 0; i < 8; ++i)
            corners[i] = view.MultiplyPoint(Vector3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z));
        const float nearest = camera.nearClipPlane, farthest = camera.farClipPlane;
        // Room for the worst count the loops could add: 8 corners, plus 12 edges crossing 2 planes
        // each.
        Vector3 kept[8 + 24];
        int count = 0;
        for (const Vector3& c : corners)
            if (-c.z >= nearest && -c.z <= farthest) kept[count++] = c;
        for (int i = 0; i < 8; ++i)
            for (int axis = 1; axis < 8; axis <<= 1) {
                // Corner 0 starts edges to 1, 2 and 4, while corner 1 starts edges to 3 and 5
                // only; over the eight corners this makes 12 edges.
                if (i & axis) continue;  // each edge once, from its lower corner
                const Vector3 a = corners[i], b = corners[i | axis];
                const float da = -a.z, db = -b.z;
                // An edge crosses when its ends lie on different sides, which also means db - da
                // isn't zero. With da = 1, db = 5 and a plane at 3, the crossing is halfway along.
                for (const float plane : {nearest, farthest})
                    if ((da < plane) != (db < plane)) kept[count++] = a + (b - a) * ((plane - da) / (db - da));
            }
        // No corner between the planes and no edge crossing them means that the whole box is
        // outside the range.
        if (count == 0) continue;
        Box drawn{};
        // Inverted limits let the first projected point set all four edges.
        drawn.x0 = drawn.y0 = INFINITY;
        drawn.x1 = drawn.y1 = -INFINITY;
        for (int i = 0; i < count; ++i) {
            // Cutting comes before projecting because in a perspective view points behind the eye
            // would come out mirrored and spoil the rectangle.
            const Vector3 ndc = projection.MultiplyPoint(kept[i]);
            // Maps -1..1 onto the viewport: with x0 = 10 and vw = 100, an ndc.x of 0 lands at 60.
            const float sx = static_cast<float>(v.x0) + (ndc.x + 1) * 0.5f * vw;
            const float sy = static_cast<float>(v.y0) + (ndc.y + 1) * 0.5f * vh;
            drawn.x0 = std::min(drawn.x0, sx);
            drawn.x1 = std::max(drawn.x1, sx);
            drawn.y0 = std::min(drawn.y0, sy);
            drawn.y1 = std::max(drawn.y1, sy);
        }
        // Uses the centre of the uncut box, so this depth may lie outside the near and far planes;
        // it serves only for sorting.
        drawn.depth = -view.MultiplyPoint(box->center).z;
        drawn.order = order;
        drawn.colour = Color32(materials.front()->color());
        boxes.push_back(drawn);
    }
    // The sort must be stable: boxes of equal depth keep the order in which they were found, so
    // the later one is painted on top.
    std::stable_sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.depth > b.depth; });
    for (const Box& b : boxes) {
        // Pixels whose centres x + 0.5 lie in [x0, x1).
        const int px0 = std::max(v.x0, static_cast<int>(std::ceil(b.x0 - 0.5f)));
        // Edges at 1.5 and 3.5 give 1 and 3, so pixels 1 and 2 are filled. Edges at 1.6 and 2.4
        // both give 2: no pixel centre lies between them, and the box is skipped below.
        const int px1 = std::min(v.x1, static_cast<int>(std::ceil(b.x1 - 0.5f)));
        const int py0 = std::max(v.y0, static_cast<int>(std::ceil(b.y0 - 0.5f)));
        const int py1 = std::min(v.y1, static_cast<int>(std::ceil(b.y1 - 0.5f)));
        if (px0 >= px1 || py0 >= py1) continue;
        target.FillRect(px0, py0, px1 - px0, py1 - py0, b.colour);
    }
}

}  // namespace Engine
