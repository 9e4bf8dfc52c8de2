/*
 * Checks the rectangle, the axis-aligned box and the ray against values worked out by hand. Each
 * test builds its own shapes, so no state passes between them. Computed vectors go through Near to
 * absorb rounding, while yes-or-no answers and single edges are compared exactly. The two 3D
 * shapes meet in the ray test, where a box reports whether it is hit and how far along the ray.
 */
#include <gtest/gtest.h>

#include "MathTestUtil.h"
#include "platform/math/Bounds.h"
#include "platform/math/Ray.h"
#include "platform/math/Rect.h"

using Engine::Bounds;
using Engine::Ray;
using Engine::Rect;
using Engine::Vector2;
using Engine::Vector3;
using MathTest::Near;

namespace {

TEST(Rect, ContainsIncludesMinimumEdgesOnly) {
    const Rect r(1, 2, 4, 3);  // x 1..5, y 2..5
    struct Case {
        Vector2 p;
        bool inside;
    };
    const Case cases[] = {
        {{1, 2}, true}, {{3, 3}, true}, {{4.999f, 4.999f}, true}, {{5, 3}, false},
        {{3, 5}, false}, {{0.999f, 3}, false}, {{3, 1.999f}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(r.Contains(c.p), c.inside) << MathTest::Str(c.p);

    const Rect inverted(5, 5, -4, -3);  // x 1..5, y 2..5 the other way round
    EXPECT_FALSE(inverted.Contains(Vector2(3, 3)));
    // With the flag set a negative size is accepted, and the half-open rule follows its sign: the
    // edges at the rect's own origin (x 5, y 5) are inside, the far edge at x 1 is not.
    EXPECT_TRUE(inverted.Contains(Vector3(3, 3, 0), true));
    EXPECT_TRUE(inverted.Contains(Vector3(5, 5, 0), true));
    EXPECT_FALSE(inverted.Contains(Vector3(1, 3, 0), true));
}

TEST(Rect, OverlapsNeedsSharedInterior) {
    const Rect r(0, 0, 2, 2);
    EXPECT_TRUE(r.Overlaps(Rect(1, 1, 2, 2)));
    EXPECT_FALSE(r.Overlaps(Rect(2, 0, 2, 2)));  // touching edge
    EXPECT_TRUE(r.Overlaps(Rect(0.5f, 0.5f, 0.5f, 0.5f)));
    EXPECT_FALSE(r.Overlaps(Rect(3, 3, 1, 1)));
    const Rect inverted(3, 3, -2, -2);  // covers 1..3
    // The areas share 1..2 on both axes, yet the plain form must say no; only the flag makes a
    // negative size count.
    EXPECT_FALSE(r.Overlaps(inverted));
    EXPECT_TRUE(r.Overlaps(inverted, true));
}

TEST(Rect, EdgesCentreAndMinMax) {
    Rect r = Rect::MinMaxRect(-1, 2, 3, 10);
    EXPECT_EQ(r, Rect(-1, 2, 4, 8));
    EXPECT_TRUE(Near(r.center(), Vector2(1, 6)));
    // Moving one edge leaves the opposite one in place: x -1..3 becomes 0..3, so the width drops
    // from 4 to 3.
    r.SetXMin(0);
    EXPECT_EQ(r.xMax(), 3.0f);
    EXPECT_EQ(r.width, 3.0f);
    r.SetYMax(4);
    EXPECT_EQ(r.height, 2.0f);
    r.SetCenter(Vector2(0, 0));
    EXPECT_EQ(r, Rect(-1.5f, -1, 3, 2));
}

TEST(Bounds, MinMaxEncapsulateAndExpand) {
    // The second argument is the full size, not the half extent: on y, 1 - 4/2 = -1 and 1 + 4/2 =
    // 3.
    Bounds b(Vector3(1, 1, 1), Vector3(2, 4, 6));
    EXPECT_TRUE(Near(b.min(), Vector3(0, -1, -2)));
    EXPECT_TRUE(Near(b.max(), Vector3(2, 3, 4)));
    b.Encapsulate(Vector3(5, 0, 0));
    EXPECT_TRUE(Near(b.min(), Vector3(0, -1, -2)));
    EXPECT_TRUE(Near(b.max(), Vector3(5, 3, 4)));
    b.Encapsulate(Bounds(Vector3(0, -5, 0), Vector3(2, 2, 2)));
    EXPECT_TRUE(Near(b.min(), Vector3(-1, -6, -2)));
    EXPECT_TRUE(Near(b.max(), Vector3(5, 3, 4)));
    // The amount is added to the full size, not to each side: 6 x 9 x 6 becomes 8 x 11 x 8.
    b.Expand(2);
    EXPECT_TRUE(Near(b.size(), Vector3(8, 11, 8)));
    b.Expand(Vector3(0, 1, 0));
    EXPECT_TRUE(Near(b.size(), Vector3(8, 12, 8)));
    b.SetMinMax(Vector3(0, 0, 0), Vector3(1, 1, 1));
    EXPECT_TRUE(Near(b.center, Vector3(0.5f, 0.5f, 0.5f)));
}

TEST(Bounds, ContainmentIntersectionAndClosestPoint) {
    const Bounds b(Vector3::zero, Vector3(2, 2, 2));
    EXPECT_TRUE(b.Contains(Vector3(1, 1, 1)));  // faces are inside
    EXPECT_TRUE(b.Contains(Vector3(0, -0.5f, 0.2f)));
    EXPECT_FALSE(b.Contains(Vector3(1.001f, 0, 0)));
    EXPECT_TRUE(b.Intersects(Bounds(Vector3(2, 0, 0), Vector3(2, 2, 2))));  // touching
    EXPECT_FALSE(b.Intersects(Bounds(Vector3(2.1f, 0, 0), Vector3(2, 2, 2))));
    EXPECT_TRUE(Near(b.ClosestPoint(Vector3(5, 0.5f, -3)), Vector3(1, 0.5f, -1)));
    EXPECT_TRUE(Near(b.ClosestPoint(Vector3(0.2f, 0.3f, 0.4f)), Vector3(0.2f, 0.3f, 0.4f)));
}

TEST(Bounds, IntersectRay) {
    const Bounds b(Vector3(0, 0, 5), Vector3(2, 2, 2));  // z 4..6
    struct Case {
        const char* what;
        Ray ray;
        bool hit;
        float distance;
    };
    // Distances are in world units, whatever the length of the direction given. The diagonal ray
    // covers 3 on x and 3 on z to reach z 4, so 3 * sqrt(2) = 4.2426. From inside, the entry face
    // lies 1 behind the origin, hence -1.
    const Case cases[] = {
        {"straight on", Ray(Vector3::zero, Vector3::forward), true, 4},
        {"unnormalised direction", Ray(Vector3::zero, Vector3(0, 0, 10)), true, 4},
        {"diagonal", Ray(Vector3(-4, 0, 1), Vector3(1, 0, 1)), true, 4.2426407f},
        {"pointing away", Ray(Vector3::zero, Vector3::back), false, 0},
        {"passing beside", Ray(Vector3(2, 0, 0), Vector3::forward), false, 0},
        {"parallel along a face", Ray(Vector3(1, 0, 0), Vector3::forward), true, 4},
        {"from inside", Ray(Vector3(0, 0, 5), Vector3::forward), true, -1},
        {"behind the exit", Ray(Vector3(0, 0, 7), Vector3::forward), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No case expects 123, so a miss that left the variable alone would fail: it has to be set
        // to 0.
        float distance = 123;
        EXPECT_EQ(b.IntersectRay(c.ray, distance), c.hit);
        EXPECT_NEAR(distance, c.distance, 1e-4f);
        EXPECT_EQ(b.IntersectRay(c.ray), c.hit);
    }
}

TEST(Ray, DirectionIsNormalised) {
    Ray r(Vector3(1, 0, 0), Vector3(0, 3, 4));
    EXPECT_TRUE(Near(r.direction(), Vector3(0, 0.6f, 0.8f)));
    EXPECT_TRUE(Near(r.GetPoint(10), Vector3(1, 6, 8)));
    r.SetDirection(Vector3(-5, 0, 0));
    EXPECT_TRUE(Near(r.direction(), Vector3::left));
}

}  // namespace
