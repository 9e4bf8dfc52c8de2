// Package experiences on the file cache's pipeline fixture: the package
// and content libraries, the experience registry with its loader and
// session, and the sessions owner, all kept across scene loads as the app
// keeps them; "Arctic" (the app's simple scene) stands in for the start
// experience. The log is printed when a test fails.
#pragma once

#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "experiences/ExperienceLibrary.h"
#include "experiences/ExperienceLoader.h"
#include "filecache/Packages.h"
#include "filecache/PipelineFixture.h"
#include "library/ContentLibrary.h"
#include "library/records/PackageFile.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/NetSessions.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "support/NotificationDriver.h"
#include "support/ServedLibrary.h"

namespace ZorvikTest {

// One scene object carrying the experience component for `id`.
inline std::string ExperienceScene(const std::string& scene, const std::string& id) {
    return nlohmann::json{{"name", scene},
                          {"objects", nlohmann::json::array({{{"name", scene},
                                                              {"components", nlohmann::json::array({{
                                                                                 {"type", "Zorvik.Experience"},
                                                                                 {"fields", {{"experienceID", id}}},
                                                                             }})}}})}}
        .dump();
}

class PackageExperienceFixture : public CacheTest::PipelineFixture {
protected:
    void SetUp() override {
        CacheTest::PipelineFixture::SetUp();
        if (HasFatalFailure()) return;
        Zorvik::ExperienceLibrary::SetDefaultExperienceIDOverride("Arctic");
        auto* go = Engine::GameObject::Create("Packages");
        Engine::Object::DontDestroyOnLoad(go);
        content = served.Add(go);
        packages = go->AddComponent<Zorvik::Packages>();
        NotificationDriver::Add();
        NotificationDriver::Resume();
        AddHosts();
        auto* lib = Engine::GameObject::Create("ExperienceLibrary");
        Engine::Object::DontDestroyOnLoad(lib);
        lib->AddComponent<Zorvik::ExperienceLoader>();
        library = lib->AddComponent<Zorvik::ExperienceLibrary>();
        lib->AddComponent<Zorvik::ExperienceSession>();
        auto* sessions = Engine::GameObject::Create("Sessions");
        Engine::Object::DontDestroyOnLoad(sessions);
        sessions->AddComponent<Zorvik::NetSessions>();
        Engine::Object::DontDestroyOnLoad(app.cacheObject);
        Engine::Object::DontDestroyOnLoad(app.consumer);
        if (app.backend.object) Engine::Object::DontDestroyOnLoad(app.backend.object);
        Zorvik::NetSessions::CreateNewLocalSession("Arctic");
        h.ClearLog();
    }
    void TearDown() override {
        if (HasFailure())
            for (const auto& m : h.Messages()) std::cerr << m << "\n";
    }
    // Lists the record and its package for the account and waits until the
    // library has the new list; the library's record, or null.
    std::shared_ptr<Zorvik::PackageFile> ServePackage(const nlohmann::json& record, const std::string& packageID) {
        served.List(record);
        served.SetPackage(packageID, {{"owned", true}, {"files", {{record["id"].get<std::string>(), ""}}}});
        EXPECT_TRUE(served.Serve(h));
        return std::dynamic_pointer_cast<Zorvik::PackageFile>(content->GetLibObjFromID(record["id"]));
    }
    // Hosts a suite's tests talk to, made before the registry wakes.
    virtual void AddHosts() {}

    // The account's file list on the stand-in feeds the content library.
    ServedLibrary served{backend};
    Zorvik::ContentLibrary* content = nullptr;
    Zorvik::Packages* packages = nullptr;
    Zorvik::ExperienceLibrary* library = nullptr;
};

}  // namespace ZorvikTest
