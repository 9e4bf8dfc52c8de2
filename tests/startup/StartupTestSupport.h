#pragma once
// Helpers shared by the start-up tests: a resources folder made for one test,
// and the system menu as the boot places it.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "menus/SystemMenu.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"

namespace StartupTest {

// A temporary resources folder; files are written with Write and the folder
// goes with the object.
class TempResources {
public:
    TempResources() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorvik-res-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp");
        m_path = pattern;
    }
    ~TempResources() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempResources(const TempResources&) = delete;
    TempResources& operator=(const TempResources&) = delete;

    void Write(const std::string& relative, const std::string& contents) const {
        const auto file = m_path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << contents;
    }
    const std::filesystem::path& path() const noexcept { return m_path; }

private:
    std::filesystem::path m_path;
};

// The app's system menu from its template, kept across scene loads (call
// inside a harness Build so that it wakes with the rest).
inline Zorvik::SystemMenu* PlaceSystemMenu() {
    Engine::GameObject* menu = Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/SystemMenu"));
    Engine::Object::DontDestroyOnLoad(menu);
    return menu->GetComponent<Zorvik::SystemMenu>();
}

}  // namespace StartupTest
