/*
 * Records immediate-mode drawing into per-runtime state. Begin copies the current material and
 * matrices into an open draw, Vertex3 adds vertices to it, and End moves it to the running pass's
 * list or, without one, to the outside list. Colour and texture coordinate are sticky: each vertex
 * takes the values set last before it.
 */
#include "platform/render/GL.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/render/Material.h"

namespace Engine {

namespace {

GL::State& StateOf() { return Runtime::Get().Service<GL::State>(); }

// The unit square onto clip space, depth -1..1 over z 1..-1 as the engine's
// orthographic projection does.
Matrix4x4 UnitOrtho() {
    // x and y become 2v - 1, so 0 lands on -1, 0.5 on 0 and 1 on 1.
    Matrix4x4 m = Matrix4x4::identity;
    m.m00 = 2;
    m.m03 = -1;
    m.m11 = 2;
    m.m13 = -1;
    m.m22 = -2;
    m.m23 = -1;
    return m;
}

}  // namespace

// Drops a draw left open and keeps the outside list. The list passed in is held by pointer, so it
// must outlive its use as target.
void GL::State::ResetForPass(std::vector<ImmediateDraw>* passDraws) {
    matrices = {};
    stack.clear();
    material.reset();
    drawing = false;
    open = {};
    color = Engine::Color(1, 1, 1, 1);
    uv = {};
    target = passDraws;
}

void GL::PushMatrix() {
    auto& s = StateOf();
    s.stack.push_back(s.matrices);
}

void GL::PopMatrix() {
    auto& s = StateOf();
    if (s.stack.empty()) {
        Debug::LogError("GL.PopMatrix: the matrix stack is empty");
        return;
    }
    // The ortho flag is saved with the matrices, so it returns with its projection.
    s.matrices = s.stack.back();
    s.stack.pop_back();
}

void GL::LoadOrtho() {
    auto& s = StateOf();
    s.matrices.projection = UnitOrtho();
    s.matrices.modelView = Matrix4x4::identity;
    s.matrices.ortho = true;
}

void GL::LoadIdentity() { StateOf().matrices.modelView = Matrix4x4::identity; }

void GL::LoadProjectionMatrix(const Matrix4x4& m) {
    auto& s = StateOf();
    s.matrices.projection = m;
    s.matrices.ortho = false;
}

void GL::MultMatrix(const Matrix4x4& m) {
    auto& s = StateOf();
    // The new matrix goes on the right, so it acts on a vertex before the transforms already
    // loaded.
    s.matrices.modelView = s.matrices.modelView * m;
}

void GL::Begin(GLMode mode) {
    auto& s = StateOf();
    if (s.drawing) {
        Debug::LogError("GL.Begin: called before GL.End");
        End();
    }
    s.drawing = true;
    s.open = {};
    s.open.mode = mode;
    // Material and matrices are fixed here; changing them before End affects only later draws.
    s.open.material = s.material;
    s.open.ortho = s.matrices.ortho;
    s.open.projection = s.matrices.projection;
    s.open.modelView = s.matrices.modelView;
}

void GL::End() {
    auto& s = StateOf();
    if (!s.drawing) return;
    s.drawing = false;
    (s.target ? *s.target : s.outside).push_back(std::move(s.open));
    s.open = {};
}

void GL::Color(const Engine::Color& c) { StateOf().color = c; }

void GL::TexCoord2(float x, float y) { StateOf().uv = Vector2(x, y); }

void GL::Vertex3(float x, float y, float z) {
    auto& s = StateOf();
    if (!s.drawing) return;
    s.open.vertices.push_back(GLVertex{Vector3(x, y, z), s.color, s.uv});
}

const std::vector<ImmediateDraw>& GL::drawsOutsidePasses() { return StateOf().outside; }

void GL::ClearDrawsOutsidePasses() { StateOf().outside.clear(); }

}  // namespace Engine
