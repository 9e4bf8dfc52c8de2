/*
 * Keeps the set of switched-on features in step with the signed-in account. OnEnable listens on
 * ObjectSync for account ids, OnAccountID turns an id into a document path followed through
 * DocumentSync, and OnChanged rebuilds the set from a usable delivery and announces the
 * differences. The static queries read that set through the singleton, so without an instance they
 * have only fixed answers to give.
 */
#include "backend/Features.h"

#include "backend/DocumentSync.h"
#include "backend/ServerUtils.h"
#include "foundation/EventHandlers.h"
#include "foundation/ObjectSync.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Time.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::Features, "Zorvik.Features",
                          Engine::Field("syncIntervalSecs", &Zorvik::Features::syncIntervalSecs));

namespace Zorvik {

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

}  // namespace

// The position of a name is the value of its Feature: "PSN" stands at index 14, as Feature::PSN
// does, and NameOf and Parse cast between the two. A list shorter than NUM_FEATURES would still
// compile and leave null pointers for Parse to compare, so enum, count and list must change
// together.
const std::array<const char*, Features::NUM_FEATURES>& Features::Names() {
    static const std::array<const char*, NUM_FEATURES> names = {
        "AutoBlock",        "ContentVideo",      "ContentAudio",
        "DemoMode",         "Events",            "HandTracking",
        "Messaging",        "Notifications",     "NotificationsSend",
        "OculusAvatar",     "Opus16k",           "Publishing",
        "PrivateEvents",    "ProfileNews",       "PSN",
        "RecordPlayback",   "Spectate",          "ThreeSixtySelfie",
        "Orbiq2",           "Ambassador",        "ForceHeadsetRequired",
        "DemoCameras",      "DemoVideoMenu",     "FastAvatars",
        "AugmentedReality", "DivevVRDemoVideos", "DivevVR",
        "MagicShow",        "Configured",        "Debug",
        "MagicShowDTS",     "VimeoPlayback",     "VideoTheatres20190814",
        "ExtraVideoSettings", "OculusScopedId",  "OculusPlatform",
    };
    return names;
}

// A negative value becomes a huge unsigned index, so the one bound check covers both ends and
// yields "".
const char* Features::NameOf(Feature feature) {
    const auto i = static_cast<std::size_t>(feature);
    return i < Names().size() ? Names()[i] : "";
}

std::optional<Feature> Features::Parse(std::string_view name) {
    const auto& names = Names();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (EqualsIgnoreCase(name, names[i])) return static_cast<Feature>(i);
    return std::nullopt;
}

bool Features::IsEnabled(Feature feature) {
    // Both fixed answers come before the set is consulted, so a document that names DemoMode
    // cannot turn it on.
    if (feature == Feature::DemoMode) return false;
    if (feature == Feature::AugmentedReality) return true;
    return exists() && instance()->IsEnabledHere(feature);
}

bool Features::IsEnabledHere(Feature feature) const {
    return enabledFeatures && enabledFeatures->count(feature) > 0;
}

// With no instance this stays false however long one waits. For a component enabled at 12 s,
// timeoutTime is 17, and from then on the answer is true even if no document came.
bool Features::ConfiguredOrTimedOut() {
    if (IsEnabled(Feature::Configured)) return true;
    return exists() && Engine::Time::realtimeSinceStartup() >= instance()->timeoutTime;
}

void Features::OnEnable() {
    enabledFeatures.reset();
    timeoutTime = Engine::Time::realtimeSinceStartup() + kConfiguredTimeout_s;
    if (!m_subscribed) {
        m_subscribed = true;
        ObjectSync::Subscribe(MakeHandler(this, &Features::OnAccountID));
    }
}

void Features::OnDisable() {
    if (m_subscribed) {
        m_subscribed = false;
        ObjectSync::UnSubscribe(MakeHandler(this, &Features::OnAccountID));
    }
    UnsubscribeDocument();
}

void Features::UnsubscribeDocument() {
    if (path && DocumentSync::exists())
        DocumentSync::instance()->Unsubscribe(*path, MakeHandler(this, &Features::OnDocument));
}

void Features::OnAccountID(const std::shared_ptr<Account::ID>& id) {
    // Unsubscribing needs the old path, so it must happen before the path is cleared or replaced.
    if (path) {
        UnsubscribeDocument();
        path.reset();
    }
    // A null id, an id without a value and an empty one all count as signed out: no path is kept
    // and the set becomes none.
    if (id && id->value() && !id->value()->empty()) {
        path = "/user/" + ServerUtils::EscapePathParam(*id->value()) + "/features";
        // No document service: nothing to follow, and the set stays as it is.
        if (DocumentSync::exists())
            DocumentSync::instance()->Subscribe(*path, syncIntervalSecs, MakeHandler(this, &Features::OnDocument));
    } else {
        enabledFeatures.reset();
    }
}

void Features::OnDocument(const void*, DocumentState& state) { OnChanged(state.document, state.cached); }

void Features::OnChanged(const nlohmann::json& document, bool fromCache) {
    if (!document.is_object()) return;
    const auto member = document.find("features");
    // A member that is not a list is a broken document: keep what we have.
    if (member == document.end() || !member->is_array()) return;

    std::optional<std::set<Feature>> old = std::move(enabledFeatures);
    std::set<Feature> now;
    for (const nlohmann::json& entry : *member) {
        if (!entry.is_string()) continue;
        const std::string& name = entry.get_ref<const std::string&>();
        if (name.empty()) continue;
        bool obsolete = false;
        for (const char* gone : obsoleteFeatures) obsolete = obsolete || name == gone;
        if (obsolete) continue;
        if (auto feature = Parse(name)) now.insert(*feature);
    }
    // The new set is in place before an event goes out, so a handler that calls IsEnabled sees the
    // new state.
    enabledFeatures = now;

    // The first delivery has no old set to compare with, so like a cached one it sends only
    // Updated and Ready. Otherwise {Events, PSN} followed by ["events", "Spectate"] sends
    // Enabled(Spectate), then Disabled(PSN).
    if (old && !fromCache) {
        // Copies: a handler may change the set while we walk it.
        const std::set<Feature> before = *old;
        for (Feature f : now)
            if (!before.count(f)) EventHandlers::Send(this, Enabled(f));
        for (Feature f : before)
            if (!now.count(f)) EventHandlers::Send(this, Disabled(f));
    }
    EventHandlers::Send(this, Updated());
    ObjectSync::Publish(std::make_shared<Ready>());
}

}  // namespace Zorvik
