#pragma once
// Immediate-mode drawing, as the engine's GL class: push a matrix, load an
// orthographic unit projection, begin quads, give colours and vertices, end.
// Headless: each Begin ... End is recorded as an ImmediateDraw (Camera.h) in
// the running camera pass, or, outside any pass, in the list below.
//
//   material.SetPass(0);
//   GL::PushMatrix();
//   GL::LoadOrtho();
//   GL::Begin(GLMode::Quads);
//   GL::Color(Color(1, 1, 1, 1));
//   GL::Vertex3(0, 0, 0.05f); ...
//   GL::End();
//   GL::PopMatrix();
//
// The matrix stack and the current material are reset at the start of every
// camera pass. PopMatrix on an empty stack logs an error and does nothing;
// a vertex outside Begin ... End is ignored; a Begin inside Begin logs an
// error and ends the open draw first.

#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector3.h"
#include "platform/render/Camera.h"

namespace Engine {

class Material;

class GL {
public:
    static void PushMatrix();
    static void PopMatrix();
    // Projection: the unit square (0..1 in x and y); model-view identity.
    static void LoadOrtho();
    static void LoadIdentity();
    static void LoadProjectionMatrix(const Matrix4x4& m);
    static void MultMatrix(const Matrix4x4& m);

    static void Begin(GLMode mode);
    static void End();
    static void Color(const Engine::Color& c);
    static void TexCoord2(float x, float y);
    static void Vertex3(float x, float y, float z);
    static void Vertex(const Vector3& v) { Vertex3(v.x, v.y, v.z); }

    // Draws made outside any camera pass, oldest first (never cleared by the engine).
    static const std::vector<ImmediateDraw>& drawsOutsidePasses();
    static void ClearDrawsOutsidePasses();

    // Per-runtime state (a Runtime service). The render loop resets it per pass.
    struct State {
        struct Matrices {
            Matrix4x4 projection = Matrix4x4::identity;
            Matrix4x4 modelView = Matrix4x4::identity;
            bool ortho = false;
        };
        Matrices matrices;
        std::vector<Matrices> stack;
        std::shared_ptr<const Material> material;
        bool drawing = false;
        ImmediateDraw open;
        Engine::Color color{1, 1, 1, 1};
        Vector2 uv;
        std::vector<ImmediateDraw> outside;
        // Where End() appends; null outside a pass.
        std::vector<ImmediateDraw>* target = nullptr;
        void ResetForPass(std::vector<ImmediateDraw>* passDraws);
    };
};

}  // namespace Engine
