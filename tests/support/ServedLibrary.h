#pragma once
// The content library of a test runtime, fed the way the app feeds it: the
// signed-in account's file-list document "/user/<id>/files", served by the
// backend stand-in (StandInFiles, with the records and packages a test lists
// through StandInPackages) and followed by the document service.
//
//   ZorvikTest::ServedLibrary served(backend);
//   served.Add(object);                 // ContentLibrary (and DocumentSync)
//   served.List({{"id", ...}, {"mediaType", ...}});
//   ASSERT_TRUE(served.Serve(h));       // fetched and processed
//
// Everything but the constructor acts on the current runtime's account.

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "backend/Account.h"
#include "backend/DocumentSync.h"
#include "library/ContentLibrary.h"
#include "platform/engine/GameObject.h"
#include "standin/BackendStandIn.h"
#include "standin/StandInFiles.h"
#include "standin/StandInPackages.h"
#include "support/HttpPump.h"

namespace ZorvikTest {

class ServedLibrary {
public:
    explicit ServedLibrary(BackendStandIn& backend) : m_backend(backend) {}

    // The content library on `on`, with a document service when the runtime has none.
    static Zorvik::ContentLibrary* Add(Engine::GameObject* on) {
        if (!Zorvik::DocumentSync::exists()) on->AddComponent<Zorvik::DocumentSync>();
        return on->AddComponent<Zorvik::ContentLibrary>();
    }

    static std::string AccountID() {
        return Zorvik::Account::exists() ? Zorvik::Account::instance()->id.value_or("") : std::string();
    }
    static std::string Path() { return "/user/" + AccountID() + "/files"; }

    // A file record, exactly as the document will carry it.
    void List(const nlohmann::json& record) { Packages().AddFileRecord(AccountID(), record); }
    void Unlist(const std::string& fileID) { Packages().RemoveFileRecord(AccountID(), fileID); }
    void SetPackage(const std::string& packageID, const nlohmann::json& package) {
        Packages().SetPackage(AccountID(), packageID, package);
    }
    // The quota the document reports (used bytes none: the account's uploads).
    void SetQuota(std::int64_t maximumSizeMB, std::optional<std::int64_t> usedSizeBytes = std::nullopt) {
        m_backend.Area<StandInFiles>().SetQuota(AccountID(), maximumSizeMB, usedSizeBytes);
    }

    // Asks the document service for the document now (it still keeps its
    // 10 s between attempts); Fetched tells when the answer is in. For
    // several runtimes: Request in each, then run until Fetched in each.
    static void Request() {
        if (Zorvik::DocumentSync::exists()) Zorvik::DocumentSync::instance()->Refresh(Path());
    }
    static bool Fetched() {
        if (!Zorvik::DocumentSync::exists()) return false;
        const auto sub = Zorvik::DocumentSync::instance()->Find(Path());
        return sub && sub->lastSynced != 0;
    }
    // Request, then pump until the answer is processed (the default limit
    // covers the service's 10 s between attempts).
    bool Serve(RuntimeHarness& h, int frameLimit = 600, double dt = 0.05) {
        Request();
        return PumpUntil(h, [] { return Fetched(); }, frameLimit, dt);
    }
    bool Serve(Engine::Runtime& rt, int frameLimit = 600, double dt = 0.05) {
        Request();
        return PumpUntil(rt, [] { return Fetched(); }, frameLimit, dt);
    }

private:
    StandInPackages& Packages() { return m_backend.Area<StandInPackages>(); }
    BackendStandIn& m_backend;
};

}  // namespace ZorvikTest
