#include "media/StereoImages.h"

#include "foundation/Handler.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/render/MeshFilter.h"
#include "xr/head/CameraRig.h"
#include "xr/head/Head.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MakeStereoImageLeftRight, "Zorvik.MakeStereoImageLeftRight",
                          Engine::Field("left", &Zorvik::MakeStereoImageLeftRight::left));
ZORVIK_REGISTER_COMPONENT(Zorvik::MakeStereoImageTopBottom, "Zorvik.MakeStereoImageTopBottom",
                          Engine::Field("left", &Zorvik::MakeStereoImageTopBottom::left));
ZORVIK_REGISTER_COMPONENT(Zorvik::StereoVideoUVs, "Zorvik.StereoVideoUVs",
                          Engine::Field("mode", &Zorvik::StereoVideoUVs::mode));

namespace Zorvik {

namespace {
// The object's own mesh. These components rewrite texture coordinates, so a
// mesh the filter shares (a built-in quad, a loaded resource, another
// object's) is first copied for this object alone: rewriting the shared one
// would change every other holder, and two eyes' meshes made from one quad
// would stack their rewrites.
Engine::Mesh* MeshOf(Engine::GameObject* go) {
    auto* filter = go->GetComponent<Engine::MeshFilter>();
    if (!filter || !filter->sharedMesh) return nullptr;
    if (filter->sharedMesh.use_count() > 1) {
        const Engine::Mesh& shared = *filter->sharedMesh;
        auto own = std::make_shared<Engine::Mesh>(shared.name(), shared.bounds);
        own->SetVertices(shared.vertices());
        own->SetNormals(shared.normals());
        own->SetUVs(shared.uv());
        own->SetSubMeshCount(shared.subMeshCount());
        for (int i = 0; i < shared.subMeshCount(); ++i)
            own->SetIndices(shared.GetIndices(i), shared.GetTopology(i), i);
        filter->sharedMesh = std::move(own);
    }
    return filter->mesh();
}
CameraRig* Rig() { return Head::exists() ? Head::instance()->CameraRig.get() : nullptr; }
}  // namespace

// --- side by side ---

void MakeStereoImageLeftRight::Start() {
    mesh = MeshOf(gameObject());
    if (!mesh) return;
    NewUVs = mesh->uv();
    for (Engine::Vector2& uv : NewUVs) uv.x = uv.x * 0.5f + (left ? 0.0f : 0.5f);
    mesh->SetUVs(NewUVs);
}

// --- top and bottom, one mesh ---

void MakeStereoImageTopBottom::Start() {
    mesh = MeshOf(gameObject());
    if (!mesh) return;
    TopUVs.clear();
    BottomUVs.clear();
    for (const Engine::Vector2& uv : mesh->uv()) {
        TopUVs.emplace_back(uv.x, uv.y * 0.5f);
        BottomUVs.emplace_back(uv.x, uv.y * 0.5f + 0.5f);
    }
}

void MakeStereoImageTopBottom::OnEnable() {
    if (m_listening) return;
    if (CameraRig* rig = Rig()) {
        rig->AddOnStereoPreRender(MakeHandler(this, &MakeStereoImageTopBottom::OnStereoPreRender));
        m_listening = true;
    }
}

void MakeStereoImageTopBottom::OnDisable() {
    if (!m_listening) return;
    if (CameraRig* rig = Rig()) rig->RemoveOnStereoPreRender(MakeHandler(this, &MakeStereoImageTopBottom::OnStereoPreRender));
    m_listening = false;
}

void MakeStereoImageTopBottom::OnStereoPreRender(bool leftEye) {
    // Before Start has read the mesh the lists are empty: the mesh keeps its own.
    if (!mesh || TopUVs.empty()) return;
    mesh->SetUVs(leftEye ? BottomUVs : TopUVs);
}

// --- top and bottom video ---

Engine::Mesh* StereoVideoUVs::Mesh() const { return MeshOf(const_cast<StereoVideoUVs*>(this)->gameObject()); }

void StereoVideoUVs::Start() {
    Engine::Mesh* m = Mesh();
    if (!m) return;
    std::vector<Engine::Vector2> uvs = m->uv();
    if (mode == Mode::FrenchTrainRectangular) {
        StockUVs.clear();
        for (const Engine::Vector2& uv : uvs) StockUVs.emplace_back(1.0f - uv.x, uv.y);
    } else {
        for (Engine::Vector2& uv : uvs) uv.x = -uv.x;
        m->SetUVs(std::move(uvs));
    }
}

void StereoVideoUVs::Map(float offset) {
    Engine::Mesh* m = Mesh();
    if (!m || StockUVs.empty()) return;
    std::vector<Engine::Vector2> uvs;
    uvs.reserve(StockUVs.size());
    for (const Engine::Vector2& uv : StockUVs) uvs.emplace_back(uv.x, uv.y * 0.5f + offset);
    m->SetUVs(std::move(uvs));
}

void StereoVideoUVs::mapLeft() { Map(0.0f); }
void StereoVideoUVs::mapRight() { Map(0.5f); }

}  // namespace Zorvik
