/*
 * Adds account age, platform and decorations to a person's display. Initialize supplies the
 * person, while Run, started on enable, waits for that person and then launches separate tasks.
 * The platform and age tasks finish in either order; each stores its value and rebuilds the whole
 * label from both, so one missing value does not hold back the other.
 */
#include "people/AmbassadorInformation.h"

#include "platform/engine/ComponentRegistry.h"

#include "backend/BackendID.h"
#include "backend/Features.h"
#include "backend/HTTP_Request.h"
#include "backend/Server.h"
#include "backend/ServerUtils.h"
#include "backend/Users.h"
#include "people/FeaturedPeople.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/RichTextBase.h"
#include "platform/ui/RichTextLabel.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AmbassadorInformation, "Zorvik.AmbassadorInformation");

namespace Zorvik {

namespace {

void Show(const Engine::Ref<Engine::GameObject>& object, bool on) {
    if (object) object->SetActive(on);
}

// Replaces the first "{0}" only, and a "{0}" inside the value stays as text.
std::string Formatted(const char* format, const std::string& value) {
    std::string text = format;
    const auto at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, value);
    return text;
}

}  // namespace

void AmbassadorInformation::RegisterFields(Engine::ComponentFields<AmbassadorInformation>& f) {
    f.Add("m_label", &AmbassadorInformation::m_label);
    f.Add("m_labelText", &AmbassadorInformation::m_labelText);
    f.Add("m_ambassadorDecoration", &AmbassadorInformation::m_ambassadorDecoration);
    f.Add("m_metDecoration", &AmbassadorInformation::m_metDecoration);
}

// Sets the decoration on or off each time, so a call with another person also hides one that no
// longer applies.
void AmbassadorInformation::Initialize(PersonPtr person) {
    m_bubbleOwner = std::move(person);
    personIsAmbassador = m_bubbleOwner && FeaturedPeople::IsFeaturedPerson(m_bubbleOwner->accountID);
    Show(m_ambassadorDecoration, personIsAmbassador);
}

// Both divisions round down: 172799 s is 47 hours and gives "47h", 172800 s gives "2d", and 259199
// s (71 hours) is still "2d".
std::string AmbassadorInformation::SecondsToHoursDays(std::int64_t seconds) {
    const std::int64_t hours = seconds / 3600;
    if (hours <= 47) return std::to_string(hours) + "h";
    return std::to_string(hours / 24) + "d";
}

void AmbassadorInformation::SetLabelText() {
    // An age of -1 means not known; its part of the label is then empty, while the platform still
    // shows.
    const std::string age = accountAge == -1 ? std::string() : SecondsToHoursDays(accountAge);
    // The platform comes from another client's presence: it shows as typed.
    const std::string text = Formatted("<color=#9b59b6>{0}</color>", age) + " " +
                             Formatted("<color=#3498db>{0}</color>", Engine::RichTextBase::EscapeRichText(lastPlatform));
    if (m_labelText) m_labelText->SetText(text);
    Show(m_label, true);
}

void AmbassadorInformation::OnEnable() { StartCoroutine(Run()); }

// Stops the waits and polls as well, so enabling again starts Run from the beginning, including a
// new age request.
void AmbassadorInformation::OnDisable() { StopAllCoroutines(); }

Engine::Coroutine AmbassadorInformation::Run() {
    if (!Features::IsEnabled(Feature::Ambassador)) co_return;
    // Initialize may come after OnEnable, and the tasks started below use the owner without
    // checking for it.
    auto owned = Engine::WaitUntil([this] { return m_bubbleOwner != nullptr; });
    co_await owned;
    if (!personIsAmbassador) StartCoroutine(MetCheck());
    StartCoroutine(PlatformPoll());
    StartCoroutine(AgeRequest());
}

Engine::Coroutine AmbassadorInformation::MetCheck() {
    if (m_bubbleOwner->isSelf() || !Users::exists()) co_return;
    // Copied before the wait, so both lookups concern the same person even if the owner changes.
    const std::string id = m_bubbleOwner->accountID;
    // This result is dropped; only the lookup after the wait decides whether the decoration shows.
    Users::instance()->Get(id);
    co_await Engine::WaitForSeconds(kMetCheckWait_s);
    if (!Users::exists()) co_return;
    const auto user = Users::instance()->Get(id);
    if (user && user->flags.count("AmbassadorMet")) Show(m_metDecoration, true);
}

// Polls until the person has a platform, shows it once and ends, so later platform changes are not
// picked up.
Engine::Coroutine AmbassadorInformation::PlatformPoll() {
    for (;;) {
        if (!m_bubbleOwner->lastKnownPlatform.empty()) {
            lastPlatform = m_bubbleOwner->lastKnownPlatform;
            SetLabelText();
            co_return;
        }
        co_await Engine::WaitForSeconds(kPlatformPoll_s);
    }
}

Engine::Coroutine AmbassadorInformation::AgeRequest() {
    if (!BackendID::Check(m_bubbleOwner->accountID, "an account age")) co_return;
    const std::string url = Server::URL() + "/user/" + ServerUtils::EscapePathParam(m_bubbleOwner->accountID) + "/created";
    auto request = Server::GET(url, true);
    co_await request->Send();
    if (!Server::OK(*request)) co_return;
    // Parsing without exceptions turns a malformed body into a discarded value, which fails the
    // object test below.
    const auto answer = nlohmann::json::parse(request->response.Text().value_or(""), nullptr, false);
    if (!answer.is_object() || !answer.contains("created") || !answer["created"].is_number()) co_return;
    const auto created = static_cast<std::int64_t>(answer["created"].get<double>());
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(Engine::Time::UtcNow().time_since_epoch()).count();
    // Both times are in seconds since the epoch: created 1000 and now 4600 give 3600, shown as
    // "1h".
    accountAge = static_cast<std::int64_t>(now) - created;
    SetLabelText();
}

}  // namespace Zorvik
