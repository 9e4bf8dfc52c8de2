/*
 * Fits an avatar's body colliders to its size, build and bust, switches them on and off, and reads
 * and writes the whole record as JSON. onRejig looks each fitted measure up in a tuning table
 * through getValue. The kMembers list drives both the JSON codec and setCollidersEnabled, so a
 * collider missing from it would be neither stored nor switched. Names in that list are the JSON
 * keys, and changing one makes existing data for that member go unread.
 */
#include "avatar/live/IKCollisionSet.h"

#include <tuple>

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"
#include "platform/math/Mathf.h"

namespace Zorvik {

namespace {

using Set = IKCollisionSet;

// Every stored member, by its stored name.
constexpr auto kMembers = std::tuple{
    Engine::RecordMember{"m_head", &Set::m_head},
    Engine::RecordMember{"m_neck", &Set::m_neck},
    Engine::RecordMember{"m_chest", &Set::m_chest},
    Engine::RecordMember{"m_chest_upper", &Set::m_chest_upper},
    Engine::RecordMember{"m_l_breast", &Set::m_l_breast},
    Engine::RecordMember{"m_r_breast", &Set::m_r_breast},
    Engine::RecordMember{"m_abs", &Set::m_abs},
    Engine::RecordMember{"m_l_shoulder_cap", &Set::m_l_shoulder_cap},
    Engine::RecordMember{"m_l_shoulder", &Set::m_l_shoulder},
    Engine::RecordMember{"m_l_elbow", &Set::m_l_elbow},
    Engine::RecordMember{"m_l_wrist", &Set::m_l_wrist},
    Engine::RecordMember{"m_r_shoulder_cap", &Set::m_r_shoulder_cap},
    Engine::RecordMember{"m_r_shoulder", &Set::m_r_shoulder},
    Engine::RecordMember{"m_r_elbow", &Set::m_r_elbow},
    Engine::RecordMember{"m_r_wrist", &Set::m_r_wrist},
    Engine::RecordMember{"m_l_thigh", &Set::m_l_thigh},
    Engine::RecordMember{"m_l_knee", &Set::m_l_knee},
    Engine::RecordMember{"m_r_thigh", &Set::m_r_thigh},
    Engine::RecordMember{"m_r_knee", &Set::m_r_knee},
    Engine::RecordMember{"m_shoulder_cap_size", &Set::m_shoulder_cap_size},
    Engine::RecordMember{"m_shoulder_cap_x", &Set::m_shoulder_cap_x},
    Engine::RecordMember{"m_shoulder_cap_y", &Set::m_shoulder_cap_y},
    Engine::RecordMember{"m_shoulder_cap_z", &Set::m_shoulder_cap_z},
    Engine::RecordMember{"m_shoulder_size", &Set::m_shoulder_size},
    Engine::RecordMember{"m_elbow_size", &Set::m_elbow_size},
    Engine::RecordMember{"m_thigh_size", &Set::m_thigh_size},
    Engine::RecordMember{"m_knee_size", &Set::m_knee_size},
    Engine::RecordMember{"m_abs_size", &Set::m_abs_size},
    Engine::RecordMember{"m_chest_height", &Set::m_chest_height},
    Engine::RecordMember{"m_chest_radius", &Set::m_chest_radius},
    Engine::RecordMember{"m_chest_upper_height", &Set::m_chest_upper_height},
    Engine::RecordMember{"m_chest_upper_radius", &Set::m_chest_upper_radius},
    Engine::RecordMember{"m_breast_large_y", &Set::m_breast_large_y},
    Engine::RecordMember{"m_breast_small_y", &Set::m_breast_small_y},
    Engine::RecordMember{"m_breast_z", &Set::m_breast_z},
    Engine::RecordMember{"m_breast_radius", &Set::m_breast_radius},
};

// Takes the base Component so that one helper serves colliders of different types; an unset one is
// skipped.
void SetLocal(Engine::Component* c, const Engine::Vector3& p) {
    if (c) c->transform()->SetLocalPosition(p);
}

}  // namespace

float IKCollisionSet::getValue(const Table& a, float g, float v) {
    if (g == 0.0f) return Engine::Mathf::Lerp(a[0].x, a[0].y, v);
    if (g == 1.0f) return Engine::Mathf::Lerp(a[1].x, a[1].y, v);
    return Engine::Mathf::Lerp(Engine::Mathf::Lerp(a[0].x, a[0].y, v), Engine::Mathf::Lerp(a[1].x, a[1].y, v), g);
}

// Fits radii, some heights and some positions; the head, neck and wrists are not touched here. The
// results depend only on the body and the tables, apart from the breast x, so running it again
// with the same body changes nothing.
void IKCollisionSet::onRejig(const Body& body) {
    const float s = body.m_body_size;
    const float g = body.m_male_female;
    const float b = body.m_boobies;
    // Most measures are driven by body size; only the breast height also uses the bust value.
    auto value = [&](const Table& t) { return getValue(t, g, s); };

    const float capRadius = value(m_shoulder_cap_size);
    if (m_r_shoulder_cap) m_r_shoulder_cap->radius = capRadius;
    if (m_l_shoulder_cap) m_l_shoulder_cap->radius = capRadius;
    const Engine::Vector3 cap(value(m_shoulder_cap_x), value(m_shoulder_cap_y), value(m_shoulder_cap_z));
    SetLocal(m_r_shoulder_cap.get(), cap);
    // The left cap is mirrored on all three axes. At build 0 and size 1 the right one sits at
    // (0.02, -0.02, -0.01) and the left at (-0.02, 0.02, 0.01).
    SetLocal(m_l_shoulder_cap.get(), cap * -1.0f);

    // Generic because the pairs differ in collider type: knees are spheres, while shoulders,
    // elbows and thighs are capsules. Only the radius is set, so a capsule keeps its height.
    auto pair = [](auto& right, auto& left, float radius) {
        if (right) right->radius = radius;
        if (left) left->radius = radius;
    };
    pair(m_r_shoulder, m_l_shoulder, value(m_shoulder_size));
    pair(m_r_elbow, m_l_elbow, value(m_elbow_size));
    pair(m_r_thigh, m_l_thigh, value(m_thigh_size));
    pair(m_r_knee, m_l_knee, value(m_knee_size));

    if (m_abs) m_abs->radius = value(m_abs_size);
    if (m_chest) {
        m_chest->radius = value(m_chest_radius);
        m_chest->height = value(m_chest_height);
    }
    if (m_chest_upper) {
        m_chest_upper->radius = value(m_chest_upper_radius);
        m_chest_upper->height = value(m_chest_upper_height);
    }

    // Bust moves the value along each range, and body size then blends the small table into the
    // large one. At build 0 with bust and size both 0.5, the tables give 0.06525 and 0.15, so y is
    // about 0.1076.
    const float y = Engine::Mathf::Lerp(getValue(m_breast_small_y, g, b), getValue(m_breast_large_y, g, b), s);
    const float z = value(m_breast_z);
    if (m_r_breast) {
        // No table tunes x: it is read from the right collider and given to both sides. Unlike the
        // shoulder caps, only z is mirrored here.
        const float x = m_r_breast->transform()->localPosition().x;
        m_r_breast->transform()->SetLocalPosition(Engine::Vector3(x, y, z));
        if (m_l_breast) m_l_breast->transform()->SetLocalPosition(Engine::Vector3(x, y, -z));
    }
    pair(m_r_breast, m_l_breast, value(m_breast_radius));
}

void IKCollisionSet::setCollidersEnabled(bool enabled) {
    std::apply(
        [&](const auto&... m) {
            (
                [&] {
                    using M = std::remove_cvref_t<decltype(this->*(m.member))>;
                    // The list mixes colliders with tuning tables, and a table has no collider to
                    // switch. The test is made at compile time because the call to get() would not
                    // compile for a table.
                    if constexpr (!std::is_same_v<M, Table>) {
                        if (auto* c = (this->*(m.member)).get()) c->enabled = enabled;
                    }
                }(),
                ...);
        },
        kMembers);
    // Must come after the loop, which has just given the head the same setting as the others.
    if (Engine::SphereCollider* head = m_head.get()) head->enabled = false;
}

}  // namespace Zorvik

void Engine::FieldCodec<Zorvik::IKCollisionSet::Table>::Read(const nlohmann::json& j, Zorvik::IKCollisionSet::Table& value,
                                                             FieldReadContext& ctx) {
    // Anything but exactly two entries is refused before the value is touched.
    if (!j.is_array() || j.size() != 2) throw FieldFormatError("expected two ranges");
    // Both ranges are read into a copy, so a fault in the second one leaves the table as it was
    // instead of half replaced.
    Zorvik::IKCollisionSet::Table out = value;
    FieldCodec<Vector2>::Read(j[0], out[0], ctx);
    FieldCodec<Vector2>::Read(j[1], out[1], ctx);
    value = out;
}

nlohmann::json Engine::FieldCodec<Zorvik::IKCollisionSet::Table>::Write(const Zorvik::IKCollisionSet::Table& value,
                                                                        FieldWriteContext& ctx) {
    return nlohmann::json::array({FieldCodec<Vector2>::Write(value[0], ctx), FieldCodec<Vector2>::Write(value[1], ctx)});
}

// A failing member ends the read by exception, and the members listed before it keep their newly
// read values.
void Engine::FieldCodec<Zorvik::IKCollisionSet>::Read(const nlohmann::json& j, Zorvik::IKCollisionSet& value,
                                                      FieldReadContext& ctx) {
    if (!j.is_object()) throw FieldFormatError("expected an object");
    std::apply(
        [&](const auto&... m) {
            (
                [&] {
                    // A name absent from the JSON leaves its member alone, so a table keeps its
                    // built-in tuning; names not in the list are ignored.
                    if (auto it = j.find(m.name); it != j.end()) {
                        using M = std::remove_reference_t<decltype(value.*(m.member))>;
                        FieldCodec<M>::Read(*it, value.*(m.member), ctx);
                    }
                }(),
                ...);
        },
        Zorvik::kMembers);
}

// Every listed member is written, even a table still at its defaults, so later changes to the
// built-in tuning do not reach data already saved.
nlohmann::json Engine::FieldCodec<Zorvik::IKCollisionSet>::Write(const Zorvik::IKCollisionSet& value,
                                                                 FieldWriteContext& ctx) {
    nlohmann::json out = nlohmann::json::object();
    std::apply(
        [&](const auto&... m) {
            ((out[m.name] = FieldCodec<std::remove_cvref_t<decltype(value.*(m.member))>>::Write(value.*(m.member), ctx)),
             ...);
        },
        Zorvik::kMembers);
    return out;
}
