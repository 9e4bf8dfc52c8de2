#include "backend/AccountSync.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "backend/Account.h"
#include "backend/Analytics.h"
#include "backend/DocumentSync.h"
#include "backend/Presence.h"
#include "backend/ProfilePending.h"
#include "backend/Server.h"
#include "backend/ServerStatus.h"
#include "backend/ServerTime.h"
#include "backend/ServerUtils.h"
#include "foundation/DetectCulture.h"
#include "foundation/DetectedDevice.h"
#include "foundation/ObjectSync.h"
#include "platform/engine/Application.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Screen.h"
#include "platform/engine/SystemInfo.h"
#include "storage/Database.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AccountSync, "Zorvik.AccountSync");

namespace Zorvik {

namespace {

std::string JsonText(const nlohmann::json& json) {
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Account* CurrentAccount() { return Account::exists() ? Account::instance() : nullptr; }

Engine::DeviceDescription& Description() { return Engine::Runtime::Get().Service<Engine::DeviceDescription>(); }

// The zone's standard name ("Europe/Berlin"): the device's own word first,
// then the process's TZ, then the system's configured zone.
std::string TimeZoneName() {
    std::string zone = Description().GetString("locale.timeZone");
    if (zone.empty())
        if (const char* tz = std::getenv("TZ"); tz && *tz) zone = tz[0] == ':' ? tz + 1 : tz;
    if (zone.empty()) {
        std::ifstream file("/etc/timezone");
        std::getline(file, zone);
    }
    if (zone.empty()) {
        std::error_code ec;
        const std::string target = std::filesystem::read_symlink("/etc/localtime", ec).string();
        if (const auto at = target.find("zoneinfo/"); !ec && at != std::string::npos) zone = target.substr(at + 9);
    }
    if (zone.empty()) throw std::runtime_error("the device reports no time zone");
    return zone;
}

bool HasSystemFeature(const nlohmann::json& features, const char* name) {
    for (const auto& f : features)
        if (f.is_string() && f.get<std::string>() == name) return true;
    return false;
}

}  // namespace

void AccountSync::Start() {
    ObjectSync::Subscribe(MakeHandler(this, &AccountSync::OnProfileLoaded));
    m_subscribed = true;
}

void AccountSync::Teardown() {
    Singleton<AccountSync>::Teardown();
    if (!m_subscribed) return;
    m_subscribed = false;
    try {
        ObjectSync::UnSubscribe(MakeHandler(this, &AccountSync::OnProfileLoaded));
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

void AccountSync::OnProfileLoaded(const std::shared_ptr<Profile::Loaded>& loaded) {
    if (Database::exists() && Database::instance()->IsBroken()) return;
    StopAllCoroutines();
    if (loaded && loaded->value()) StartCoroutine(Loop());
}

void AccountSync::SyncNow() { nextSessionSyncMs = ServerTime::NowLocalUnixTimeMs(); }

Engine::Coroutine AccountSync::Loop() {
    for (;;) {
        co_await Engine::WaitForSecondsRealtime(kRoundInterval_s);
        Account* account = CurrentAccount();
        if (!ServerStatus::Online() || !account || account->pending()) continue;
        if (!syncedDevice) co_await SyncDevice();
        if (AccountCheckNeeded()) co_await CheckAccount();
        if (ProfilePending::exists() && !ProfilePending::instance()->empty()) co_await SendUpdates();
        account = CurrentAccount();
        if (account && account->signedUp() && ServerStatus::exists() && ServerStatus::instance()->clientChecked &&
            ServerTime::NowLocalUnixTimeMs() >= nextSessionSyncMs)
            co_await SyncSession();
        if (PublicKeyNeeded()) QueuePublicKey();
    }
}

bool AccountSync::AccountCheckNeeded() const {
    const std::int32_t now = ServerTime::NowLocalUnixTime();
    if (now - lastAccountSyncTime < kMinAccountCheck_s) return false;
    if (forceAccountSync) return true;
    const Account* account = CurrentAccount();
    if (!account || account->pending() || account->email.empty()) return true;
    if (!account->emailVerified) return true;
    return now - lastAccountSyncTime > kAccountRecheck_s;
}

Engine::Coroutine AccountSync::CheckAccount() {
    lastAccountSyncTime = ServerTime::NowLocalUnixTime();
    Account* account = CurrentAccount();
    if (!account || !account->id) co_return;
    const std::string id = *account->id;
    auto request = Server::GET(Server::URL() + "/user/" + ServerUtils::EscapePathParam(id) + "/account", true);
    co_await request->Send();
    if (!Server::OK(*request)) {
        Engine::Debug::LogWarning("Can't check account: " + Server::DescribeError(*request));
        co_return;
    }
    account = CurrentAccount();
    if (!account || account->id != id) co_return;  // switched meanwhile: not this account's answer
    const auto reply = nlohmann::json::parse(request->response.Text().value_or(""), nullptr, false);
    std::optional<std::string> verified;
    if (reply.is_object()) {
        auto email = reply.find("email");
        auto flag = reply.find("emailVerified");
        // An empty address is no address; an explicit "not verified" is honoured.
        const bool refused = flag != reply.end() && flag->is_boolean() && !flag->get<bool>();
        if (email != reply.end() && email->is_string() && !email->get<std::string>().empty() && !refused)
            verified = email->get<std::string>();
    }
    account->SetEmail(verified, verified.has_value());
    forceAccountSync = false;
}

std::optional<nlohmann::json> AccountSync::BuildDeviceRecord() {
    try {
        nlohmann::json record = nlohmann::json::object();
        record["os"] = Engine::SystemInfo::operatingSystem();
        record["model"] =
            DetectedDevice::isMobile ? Engine::SystemInfo::deviceModel() : Engine::SystemInfo::graphicsDeviceName();
        record["hmd"] = DetectedDevice::hmd;
        record["platform"] = DetectedDevice::platform;
        try {
            record["language"] = DetectCulture::GetLanguageCode();
        } catch (const std::exception& e) {
            Engine::Debug::LogError(std::string("SyncDevice: no language: ") + e.what());
        }
        try {
            record["timezone"] = TimeZoneName();
        } catch (const std::exception& e) {
            Engine::Debug::LogError(std::string("SyncDevice: no time zone: ") + e.what());
        }
        return record;
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("SyncDevice: can't build the device record: ") + e.what());
        return std::nullopt;
    }
}

std::optional<nlohmann::json> AccountSync::BuildCapabilities() {
    try {
        auto& description = Description();
        nlohmann::json caps = nlohmann::json::object();
        caps["Device"] = {{"Platform", Engine::Application::platform()},
                          {"Language", DetectCulture::GetLanguageCode()},
                          {"DeviceModel", Engine::SystemInfo::deviceModel()},
                          {"OperatingSystem", Engine::SystemInfo::operatingSystem()}};
        caps["CPU"] = {{"ModelName", Engine::SystemInfo::processorType()},
                       {"PresentCPUs", Engine::SystemInfo::processorCount()},
                       {"MHz", Engine::SystemInfo::processorFrequency()},
                       {"RAM", Engine::SystemInfo::systemMemorySize()}};
        const Engine::Resolution resolution = Engine::Screen::currentResolution();
        caps["GPU"] = {{"VendorId", Engine::SystemInfo::graphicsDeviceVendorID()},
                       {"Type", Engine::SystemInfo::graphicsDeviceName()},
                       {"Driver", Engine::SystemInfo::graphicsDeviceVersion()},
                       {"API", Engine::SystemInfo::graphicsDeviceType()},
                       {"vRAM", Engine::SystemInfo::graphicsMemorySize()},
                       {"ScreenResolution", resolution.ToString()},
                       {"ScreenRefresh", resolution.refreshRate},
                       {"AppVersion", Engine::Application::version()},
                       {"EngineVersion", Engine::Application::engineVersion()}};
        nlohmann::json sensors = {{"Gyroscope", Engine::SystemInfo::supportsGyroscope()},
                                  {"Accelerometer", Engine::SystemInfo::supportsAccelerometer()},
                                  {"Magnetometer", description.GetBool("sensors.compass")},
                                  {"Proximity", false},
                                  {"Barometer", false},
                                  {"GPS", false}};
        const auto features = description.Find("android.systemFeatures");
        if (!features || !features->is_array()) {
            Engine::Debug::LogWarning("SyncDevice: can't read the system features");
        } else {
            sensors["Proximity"] = HasSystemFeature(*features, "android.hardware.sensor.proximity");
            sensors["Barometer"] = HasSystemFeature(*features, "android.hardware.sensor.barometer");
            sensors["GPS"] = HasSystemFeature(*features, "android.hardware.location.gps");
        }
        caps["Sensors"] = std::move(sensors);
        return caps;
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("SyncDevice: can't build the capabilities: ") + e.what());
        return std::nullopt;
    }
}

Engine::Coroutine AccountSync::SyncDevice() {
    Engine::Debug::Log("SyncDevice: Start");
    const auto record = BuildDeviceRecord();
    if (!record) co_return;
    const std::string uid = Engine::SystemInfo::deviceUniqueIdentifier();
    auto put = Server::PUT(Server::URL() + "/device/" + ServerUtils::EscapePathParam(uid), *record);
    co_await put->Send();
    if (Server::OK(*put)) {
        Engine::Debug::Log("SyncDevice: " + JsonText(*record));
        syncedDevice = true;
    } else {
        Engine::Debug::LogWarning("Problem syncing device: " + Server::DescribeError(*put));
    }
    const auto caps = BuildCapabilities();
    if (!caps) co_return;
    auto putCaps = Server::PUT(Server::URL() + "/device/caps", *caps);
    co_await putCaps->Send();
    if (!Server::OK(*putCaps)) Engine::Debug::LogWarning("Problem syncing device: " + Server::DescribeError(*putCaps));
}

Engine::Coroutine AccountSync::SendUpdates() {
    Engine::Debug::Log("Updating profile");
    Account* account = CurrentAccount();
    if (!account || !account->id) co_return;
    const std::string id = *account->id;
    const std::string url = Server::URL() + "/user/" + ServerUtils::EscapePathParam(id) + "/update";
    bool accepted = false;
    while (ProfilePending::exists() && !ProfilePending::instance()->empty()) {
        ProfilePending* pending = ProfilePending::instance();
        const auto head = pending->GetHead();
        if (!head || head->empty()) {
            pending->RemoveHead();
            continue;
        }
        const std::string text = JsonText(*head);
        Engine::Debug::Log("Profile: Sending " + text);
        auto request = Server::POST(url, HTTP_Request::Form{{"update", text}}, true);
        co_await request->Send();
        const bool ok = Server::OK(*request);
        if (!ok) {
            Engine::Debug::LogWarning("Sync aborted: " + Server::DescribeError(*request));
            if (request->response.status() != Server::ERROR_INVALID_UPDATE) co_return;
        }
        if (!ProfilePending::exists()) co_return;
        pending = ProfilePending::instance();
        // A row replaced while it was on its way is a newer change: it stays
        // at the head and goes in the next request.
        const auto now = pending->GetHead();
        if (now && JsonText(*now) == text) pending->RemoveHead();
        if (ok) accepted = true;
    }
    Engine::Debug::Log("Finished updating profile");
    if (accepted && DocumentSync::exists()) DocumentSync::instance()->Refresh(Profile::PathOf(id));
}

std::optional<AccountSync::SessionReport> AccountSync::BuildSessionReport(const SessionPresence& presence,
                                                                          const SessionPresence::Active& session) {
    try {
        if (!session.sessionID) throw std::runtime_error("the session has no id");
        if (!session.originalSessionID) throw std::runtime_error("the session has no original id");
        const Account* account = CurrentAccount();
        if (!account || !account->id) throw std::runtime_error("no account");
        SessionReport report;
        report.sessionID = ServerUtils::ToBase64URL(*session.sessionID);
        report.form = {{"id", *account->id},
                       {"client", ServerUtils::ToBase64URL(presence.myClientIDBytes())},
                       {"conversation", *session.originalSessionID},
                       {"random", presence.randomMatches() && presence.online() ? "true" : "false"},
                       {"device", Engine::SystemInfo::deviceUniqueIdentifier()}};
        const std::optional<std::string> experience = ExperiencePresence::CurrentExperienceID();
        if (RecordingPresence::IsPlaying()) {
            report.form.emplace_back("replaying", "true");
        } else if (presence.isSpectator()) {
            report.form.emplace_back("spectating", "true");
        } else if (presence.isHost() && experience) {
            nlohmann::json metadata = {{"experience", *experience},
                                       {"spectatable", presence.spectatableMode()},
                                       {"recording", RecordingPresence::IsMaking()}};
            // Only a session the object layer holds can say whether it takes joins.
            if (session.acceptingJoins) metadata["joinable"] = *session.acceptingJoins;
            report.form.emplace_back("metadata", JsonText(metadata));
        }
        return report;
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("SyncSession: can't build the report: ") + e.what());
        return std::nullopt;
    }
}

Engine::Coroutine AccountSync::SyncSession() {
    const auto presence = ObjectSync::Get<SessionPresence>();
    if (const auto session = presence ? presence->active() : std::nullopt) {
        const auto report = BuildSessionReport(*presence, *session);
        if (!report) co_return;  // tried again at the next round
        auto request = Server::POST(Server::URL() + "/session/" + ServerUtils::EscapePathParam(report->sessionID) + "/join", report->form, true);
        co_await request->Send();
        if (!Server::OK(*request))
            Engine::Debug::LogWarning("Problem syncing session: " + report->sessionID + ", " +
                                      Server::DescribeError(*request));
        if (const auto still = presence->active())
            Analytics::LogEvent("Session", "Participants", std::string("Avatars"), still->memberCount);
    }
    nextSessionSyncMs = ServerTime::NowLocalUnixTimeMs() + SESSION_SYNC_INTERVAL_SECS * 1000;
}

bool AccountSync::PublicKeyNeeded() const {
    const Account* account = CurrentAccount();
    if (!account || !account->id || !Profile::exists() || !Profile::instance()->loaded()) return false;
    // Without the client state no key exchange has started.
    const auto client = ObjectSync::Get<ClientPresence>();
    if (!client) return false;
    if (clientGUIDForSetPublicKey == client->myClientID() && accountIDForSetPublicKey == *account->id) return false;
    const auto key = client->myPublicKey();
    return key && key->is_object();
}

void AccountSync::QueuePublicKey() {
    const auto client = ObjectSync::Get<ClientPresence>();
    const auto key = client->myPublicKey();
    clientGUIDForSetPublicKey = client->myClientID();
    accountIDForSetPublicKey = *CurrentAccount()->id;
    Profile::instance()->SetPublicKey(*key);
}

}  // namespace Zorvik
