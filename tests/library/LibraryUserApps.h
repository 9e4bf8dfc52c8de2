#pragma once
// A signed-in app with the library parts the boot places (background tasks,
// the file cache, the content library), past the onboarding and the library
// tutorial, for tests that open its library screen as a user does.

#include <utility>

#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "support/SessionApp.h"

namespace ZorvikTest {

class LibraryUserAppsTest : public SessionAppsTest {
protected:
    SessionApp& AddUser() {
        SessionAppOptions o;
        o.talk = true;
        o.cameraRig = true;
        o.profile = {{"completed", {{"onboarding", true}, {"FileShareLibraryTutorial", true}}}};
        o.build = [] {
            for (const char* part : {"System/BackgroundTasks", "System/FileCache", "System/ContentLibrary"})
                Engine::Object::DontDestroyOnLoad(Engine::Instantiate(Engine::Resources::Load<Engine::Template>(part)));
        };
        SessionApp& m = AddApp("Pia", std::move(o));
        EXPECT_TRUE(AllOnline());
        return m;
    }
};

}  // namespace ZorvikTest
