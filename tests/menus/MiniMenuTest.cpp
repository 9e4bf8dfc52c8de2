#include <gtest/gtest.h>

#include "menus/MiniMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "support/RuntimeHarness.h"

namespace {

TEST(MiniMenu, CreateMakesOneWheelKeptAcrossSceneLoads) {
    ZorvikTest::RuntimeHarness h;
    Zorvik::MiniMenu::Create();
    ASSERT_TRUE(Zorvik::MiniMenu::exists());
    Engine::GameObject* go = Zorvik::MiniMenu::instance()->gameObject();
    EXPECT_EQ(go->name(), "MiniMenu");
    EXPECT_EQ(go->scene(), Engine::SceneManager::GetDontDestroyOnLoadScene());

    Zorvik::MiniMenu::Create();
    h.ExpectLogged("Mini Menu already exists.", Engine::LogType::Error);
    EXPECT_EQ(Engine::SceneManager::GetDontDestroyOnLoadScene().rootCount(), 1);
}

}  // namespace
