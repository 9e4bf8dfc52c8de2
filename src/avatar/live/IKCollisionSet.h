#pragma once
// The simple colliders that stand in for an avatar's body, re-fitted to its
// size, build and bust after every rebuild of its parts. A plain record kept
// in the avatar's IK (and with its template); the IK subscribes it to the
// avatar's rebuilds. Each tuning table holds two ranges: entry 0 at build 0,
// entry 1 at build 1; a range (x, y) is what its value runs through as the
// driving parameter goes from 0 to 1. The left side always copies the right
// side's fitted values (positions mirrored).

#include <array>
#include <nlohmann/json.hpp>

#include "platform/engine/FieldCodec.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector2.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"

namespace Zorvik {

class IKCollisionSet {
public:
    using Table = std::array<Engine::Vector2, 2>;

    // What a rebuild reads of the avatar's body description, each 0..1.
    struct Body {
        float m_body_size = 0;
        float m_male_female = 0;
        float m_boobies = 0;
    };

    Engine::Ref<Engine::SphereCollider> m_head;
    Engine::Ref<Engine::CapsuleCollider> m_neck, m_chest, m_chest_upper;
    Engine::Ref<Engine::SphereCollider> m_l_breast, m_r_breast;
    Engine::Ref<Engine::CapsuleCollider> m_abs;
    Engine::Ref<Engine::SphereCollider> m_l_shoulder_cap;
    Engine::Ref<Engine::CapsuleCollider> m_l_shoulder, m_l_elbow;
    Engine::Ref<Engine::BoxCollider> m_l_wrist;
    Engine::Ref<Engine::SphereCollider> m_r_shoulder_cap;
    Engine::Ref<Engine::CapsuleCollider> m_r_shoulder, m_r_elbow;
    Engine::Ref<Engine::BoxCollider> m_r_wrist;
    Engine::Ref<Engine::CapsuleCollider> m_l_thigh;
    Engine::Ref<Engine::SphereCollider> m_l_knee;
    Engine::Ref<Engine::CapsuleCollider> m_r_thigh;
    Engine::Ref<Engine::SphereCollider> m_r_knee;

    Table m_shoulder_cap_size{{{0.5f, 0.7f}, {0.5f, 0.5f}}};
    Table m_shoulder_cap_x{{{0.0f, 0.02f}, {0.0f, 0.05f}}};
    Table m_shoulder_cap_y{{{-0.04f, -0.02f}, {0.04f, 0.04f}}};
    Table m_shoulder_cap_z{{{0.01f, -0.01f}, {0.0f, 0.0f}}};
    Table m_shoulder_size{{{0.6f, 0.95f}, {0.6f, 0.9f}}};
    Table m_elbow_size{{{0.04f, 0.06f}, {0.04f, 0.06f}}};
    Table m_thigh_size{{{0.5f, 0.75f}, {0.5f, 0.75f}}};
    Table m_knee_size{{{0.5f, 0.8f}, {0.5f, 0.8f}}};
    Table m_abs_size{{{0.45f, 0.75f}, {0.4f, 0.65f}}};
    Table m_chest_height{{{1.0f, 2.5f}, {1.0f, 2.0f}}};
    Table m_chest_radius{{{0.5f, 0.65f}, {0.5f, 0.65f}}};
    Table m_chest_upper_height{{{0.4f, 0.45f}, {0.4f, 0.45f}}};
    Table m_chest_upper_radius{{{0.1f, 0.15f}, {0.1f, 0.15f}}};
    Table m_breast_large_y{{{0.125f, 0.175f}, {0.1f, 0.15f}}};
    Table m_breast_small_y{{{0.0375f, 0.093f}, {0.5f, 0.92f}}};
    Table m_breast_z{{{0.072f, 0.072f}, {0.062f, 0.072f}}};
    Table m_breast_radius{{{0.7f, 0.7f}, {0.6f, 0.7f}}};

    // The table's value for build g at parameter v (both clamped by the
    // blend); builds of exactly 0 or 1 read one entry only.
    static float getValue(const Table& gender_value_array, float gender, float value);
    // Re-fits every collider from the body (missing colliders are skipped).
    void onRejig(const Body& body);
    // The head sphere is always off; every other collider follows `enabled`.
    void setCollidersEnabled(bool enabled);
};

}  // namespace Zorvik

// Read in place: the colliders are references that resolve after the read,
// into the record where it lives in its component.
template <>
struct Engine::FieldCodec<Zorvik::IKCollisionSet::Table> {
    static void Read(const nlohmann::json& j, Zorvik::IKCollisionSet::Table& value, FieldReadContext& ctx);
    static nlohmann::json Write(const Zorvik::IKCollisionSet::Table& value, FieldWriteContext& ctx);
};

template <>
struct Engine::FieldCodec<Zorvik::IKCollisionSet> {
    static void Read(const nlohmann::json& j, Zorvik::IKCollisionSet& value, FieldReadContext& ctx);
    static nlohmann::json Write(const Zorvik::IKCollisionSet& value, FieldWriteContext& ctx);
};
