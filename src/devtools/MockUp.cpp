/*
 * Loads one PNG from the persistent data folder and puts it on a newly made quad. ViewImage only
 * starts the coroutine; getImage does the work in two parts, choosing the file before its co_await
 * and building the quad after it. m_quad carries the result from one run to the next, so that a
 * later run can remove the earlier quad.
 */
#include "devtools/MockUp.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Object.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitive.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"
#include "platform/render/TextureLoad.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MockUp, "Zorvik.MockUp");

namespace Zorvik {

void MockUp::ViewImage() { StartCoroutine(getImage()); }

Engine::Coroutine MockUp::getImage() {
    if (m_quad) {
        // The old quad goes before the load begins, so none is shown while the new picture loads.
        Engine::Object::Destroy(m_quad);
        m_quad = {};
    }
    std::vector<std::string> files;
    // With the error_code overload a folder that can't be opened gives an empty listing instead of
    // an exception.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(Engine::Application::persistentDataPath(), ec))
        if (entry.is_regular_file(ec)) files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    std::string picture;
    for (const auto& path : files) {
        // The match is on ".png" anywhere in the file name, and case counts: "a.png.bak" passes,
        // "a.PNG" does not.
        if (std::filesystem::path(path).filename().string().find(".png") == std::string::npos) continue;
        Engine::Debug::Log(path);
        // Each match overwrites the one before, so the last in sorted order wins: of "a.png" and
        // "b.png", "b.png".
        picture = path;
    }
    auto load = Engine::TextureLoad::Get("file://" + picture);
    co_await load;
    if (!load->error.empty()) Engine::Debug::LogWarning("MockUp: " + load->url + ": " + load->error);
    // A loaded texture samples with no mip-map bias (it has no mip-maps).
    std::shared_ptr<Engine::Texture2D> texture = load->texture;
    Engine::GameObject* quad = Engine::Primitive::Create(Engine::PrimitiveType::Quad);
    quad->SetName("Quad_Object");
    auto material = std::make_shared<Engine::Material>(Engine::Shader::Find("Unlit/Transparent"));
    material->SetTexture("_MainTex", texture);
    quad->GetComponent<Engine::MeshRenderer>()->SetSharedMaterial(material);
    quad->transform()->Rotate(Engine::Vector3(0, 90, 0));
    quad->transform()->SetPosition(Engine::Vector3(0.428f, 2.04f, 0));
    quad->transform()->SetLocalScale(Engine::Vector3(3.42f, 1.83f, 1));
    m_quad = Engine::Ref<Engine::GameObject>(quad);
}

}  // namespace Zorvik
