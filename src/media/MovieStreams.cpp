/*
 * Reduces the stored preference, the bundled text resource and the feed document to one in-memory
 * list, currentMovies, from which counts, lookups and menu badges are taken. Control passes along
 * a chain of subscriptions: the feature flag leads to the database opening, that starts LoadLocal,
 * and LoadLocal ends by following the feed. All three sources go through ParseJson, so the same
 * defaults and limits hold for each. The local list must be in place before the feed is followed,
 * because a feed version takes its per-movie flags from it by url. Theatre selection, quality
 * steps and the carousel pictures keep state of their own.
 */
#include "media/MovieStreams.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>

#include "backend/DocumentSync.h"
#include "facts/ExperienceView.h"
#include "facts/MediaSources.h"
#include "filecache/Package.h"
#include "filecache/Packages.h"
#include "foundation/DetectedDevice.h"
#include "foundation/EventHandlers.h"
#include "foundation/ObjectSync.h"
#include "library/records/LibraryFile.h"
#include "foundation/LocalString.h"
#include "media/MovieFlow.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/TextAsset.h"
#include "storage/DBPrefs.h"
#include "ui/bubbles/BubbleNode2.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MovieStreams, "Zorvik.MovieStreams");

namespace Zorvik {

using Engine::Debug::Log;
using Engine::Debug::LogError;
using Engine::Debug::LogWarning;
using json = nlohmann::json;

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Searching resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again. from must not be empty: an empty text is found at every position and the
// loop would not end.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// Drops a comma that only whitespace separates from a closing brace or
// bracket, outside strings: older local copies end every entry with one.
std::string WithoutTrailingCommas(const std::string& text) {
    // Copies character by character and leaves out only the comma itself. For example {"a":"x,}",}
    // becomes {"a":"x,}"}: the first comma is inside a string and stays. In [1,,] only the second
    // comma goes, since the first is followed by another comma, and the parser still rejects the
    // result.
    std::string out;
    out.reserve(text.size());
    bool inString = false, escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            out += c;
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        if (c == ',') {
            std::size_t j = i + 1;
            while (j < text.size() && std::isspace(static_cast<unsigned char>(text[j]))) ++j;
            if (j < text.size() && (text[j] == '}' || text[j] == ']')) continue;
        }
        out += c;
    }
    return out;
}

// These three readers never fail on a field: a missing key or a value of another type gives def.
// The types are not converted, so a number stored as text counts as absent.
std::string Str(const json& o, const char* key, const std::string& def = {}) {
    const auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : def;
}
bool Bool(const json& o, const char* key, bool def) {
    const auto it = o.find(key);
    return it != o.end() && it->is_boolean() ? it->get<bool>() : def;
}
double Num(const json& o, const char* key, double def) {
    const auto it = o.find(key);
    return it != o.end() && it->is_number() ? it->get<double>() : def;
}

// The keys and value types must match what ParseJsonMovieObject reads, or a field falls back to
// its default at the next start. layoutType is not written itself; the reader builds it again from
// spherical and stereo.
json MovieObject(const MovieEntry& e) {
    return json{{"isnew", e.isnew},
                {"unwatched", e.unwatched},
                {"theatre", e.theatre},
                {"title", e.title},
                {"url", e.url},
                {"thumb", e.thumb},
                {"image", e.image},
                {"comfort", e.comfort},
                {"duration", e.duration},
                {"description", e.description},
                {"category", e.category},
                {"localfile", e.localfile},
                {"spherical", e.IsSpherical()},
                {"stereo", e.IsStereo()},
                {"live", e.live}};
}

// Without a running engine the answer is an empty string, so callers must treat empty as not
// configured, as CheckPackages does.
std::string Setting(const char* path) {
    auto* rt = Engine::Runtime::Current();
    return rt ? rt->Service<Engine::DeviceDescription>().GetString(path) : std::string();
}

}  // namespace

// --- settings and flags ---

std::string MovieStreams::tutorialMovie() { return Setting("settings.tutorialMovie"); }
std::string MovieStreams::carouselPackageID() { return Setting("settings.carouselPackageID"); }

// Both the device and the feature flag must agree. HandleFeatures asks this each time features
// arrive or change, until it has started once.
bool MovieStreams::PlayerFeatureEnabled() {
    return DetectedDevice::supportsVimeo && Features::IsEnabled(Feature::VideoTheatres20190814);
}

bool MovieStreams::PlayerSettingsAvailable() { return Features::IsEnabled(Feature::ExtraVideoSettings); }

// --- start of the feed ---

void MovieStreams::Start() { SubscribeFeatures(); }

// Each flag tells whether its subscription is still held, so a teardown at any stage of the start
// removes just what was added. The feed is left only if DocumentSync still exists. The base class
// comes last, after the handlers that point to this object are gone.
void MovieStreams::Teardown() {
    UnsubscribeFeatures();
    if (m_databaseSubscribed) ObjectSync::UnSubscribe(MakeHandler(this, &MovieStreams::OnDatabaseOpened));
    m_databaseSubscribed = false;
    if (m_feedSubscribed && DocumentSync::exists())
        DocumentSync::instance()->Unsubscribe(ServerMovieDocPath, MakeHandler(this, &MovieStreams::OnNewMovieFiles));
    m_feedSubscribed = false;
    Singleton<MovieStreams>::Teardown();
}

// Listens for both the ready object and later updates, because the flag may be on at the start or
// be switched on afterwards. Either way leads to HandleFeatures, and the flag keeps a second call
// from adding the handlers twice.
void MovieStreams::SubscribeFeatures() {
    if (m_featuresSubscribed) return;
    m_featuresSubscribed = true;
    EventHandlers::Add(MakeHandler(this, &MovieStreams::OnFeaturesUpdated));
    ObjectSync::Subscribe(MakeHandler(this, &MovieStreams::OnFeaturesReady));
}

void MovieStreams::UnsubscribeFeatures() {
    if (!m_featuresSubscribed) return;
    m_featuresSubscribed = false;
    EventHandlers::Remove(MakeHandler(this, &MovieStreams::OnFeaturesUpdated));
    ObjectSync::UnSubscribe(MakeHandler(this, &MovieStreams::OnFeaturesReady));
}

void MovieStreams::OnFeaturesReady(const std::shared_ptr<Features::Ready>& ready) {
    if (ready) HandleFeatures();
}
void MovieStreams::OnFeaturesUpdated(const void*, Features::Updated&) { HandleFeatures(); }

void MovieStreams::HandleFeatures() {
    // HasStarted lets the start happen once. Until the feature is on, the subscriptions stay, so a
    // later update can still start it; after the start, switching the feature off has no effect
    // here.
    if (!PlayerFeatureEnabled() || HasStarted) return;
    Log("MovieStreams.HandleFeatures - Feature is enabled");
    // Both flags are set before subscribing. Should Subscribe deliver an already opened database
    // at once, OnDatabaseIsOpened must find m_databaseSubscribed true, or it would not unsubscribe
    // and the flag would be set after the fact.
    m_databaseSubscribed = true;
    HasStarted = true;
    ObjectSync::Subscribe(MakeHandler(this, &MovieStreams::OnDatabaseOpened));
    UnsubscribeFeatures();
}

void MovieStreams::OnDatabaseOpened(const std::shared_ptr<Database::Opened>& opened) {
    if (opened) OnDatabaseIsOpened();
}

void MovieStreams::OnDatabaseIsOpened() {
    Log("MovieStreams.OnDatabaseIsOpened");
    gameObject()->SetActive(true);
    // The subscription is dropped before loading, so a later opening does not load the local list
    // a second time over merged feed data. The check also allows a direct call of this public
    // method without a subscription.
    if (m_databaseSubscribed) ObjectSync::UnSubscribe(MakeHandler(this, &MovieStreams::OnDatabaseOpened));
    m_databaseSubscribed = false;
    if (!GetComponent<MovieFlow>()) gameObject()->AddComponent<MovieFlow>();
    StartCoroutine(LoadLocal());
}

// Tries the stored copy first, then the bundled resource, then an empty list, so currentMovies has
// a value when the feed is first watched. An empty text stands for no stored copy. There is no
// wait inside, so once running it goes through to the end.
Engine::Coroutine MovieStreams::LoadLocal() {
    std::optional<std::string> text = DBPrefs::GetString(PREFS_KEY);
    if (text && !text->empty()) {
        Log("MovieStreams.LoadLocal -  Loading Movielist from user prefs");
        auto movies = ParseJsonText(*text);
        if (movies) {
            currentMovies = std::move(movies);
        } else {
            // An unreadable copy is blanked, so the next start does not try it again, and text is
            // reset to send this run on to the bundled list.
            DBPrefs::SetString(PREFS_KEY, std::string());
            text.reset();
        }
    } else {
        text.reset();
    }
    if (!text) {
        LogWarning("MovieStreams.LoadLocal - User Prefs not found");
        const auto asset = Engine::Resources::Load<Engine::TextAsset>(movieListfilename);
        if (asset) {
            Log(std::string("MovieStreams.LoadLocal - ") + movieListfilename + " " +
                std::to_string(asset->text().size()) + " bytes");
            if (auto movies = ParseJsonText(asset->text())) {
                currentMovies = std::move(movies);
                // Storing the bundled list makes it the local copy, so the next start reads it
                // from the preferences along with any flags changed since.
                WriteToPrefs();
            }
        } else {
            LogError(std::string("Could not load ") + movieListfilename);
            newMovieCount = 0;
        }
    }
    if (!currentMovies) {
        // The shipped list is missing or unreadable: theatres start empty.
        LogWarning("MovieStreams.LoadLocal - failed to parse");
        currentMovies = Movies{};
    }
    // Counting comes before watching, so listeners get the local figures first. Watching earlier
    // could merge a feed version into a missing list, and every movie would then be marked new and
    // unwatched.
    UpdateNewMovieCount();
    WatchServerMovieList();
    co_return;
}

void MovieStreams::WatchServerMovieList() {
    Log(std::string("MovieStreams.WatchServerMovieList - subscribing to ") + ServerMovieDocPath);
    if (!DocumentSync::exists()) return;
    m_feedSubscribed = true;
    DocumentSync::instance()->Subscribe(ServerMovieDocPath, kFeedInterval_s,
                                        MakeHandler(this, &MovieStreams::OnNewMovieFiles));
}

void MovieStreams::OnNewMovieFiles(const void*, DocumentState& state) {
    Log("MovieStreams.OnNewMovieFiles");
    // A null document carries no list, so it drops whatever was pending and leaves the current
    // movies as they are until a later state brings one.
    if (state.document.is_null()) {
        pendingDocument.reset();
        Log("MovieStreams.OnNewMovieFiles - will process later");
        return;
    }
    pendingDocument = state.document;
    ProcessNewMovieFiles();
}

// Replaces the list with the feed's version, in the feed's order, and carries over only isnew and
// unwatched from entries with the same url. A movie that left the feed loses its flags and counts
// as new if it returns. An unreadable document changes nothing.
void MovieStreams::ProcessNewMovieFiles() {
    if (!pendingDocument) return;
    auto read = ParseJson(*pendingDocument);
    if (!read) {
        pendingDocument.reset();
        return;
    }
    // Taken before the loop, which moves entries out of read->movies. The first entry for a url
    // wins: urls a, b, a give before 3 and two distinct entries, and the difference is logged.
    const std::size_t before = read->movies.size();
    std::vector<MovieEntry> distinct;
    std::set<std::string> seen;
    for (auto& e : read->movies)
        if (seen.insert(e.url).second) distinct.push_back(std::move(e));
    if (distinct.size() != before)
        LogWarning("MovieStreams.ProcessNewMovieFiles - Distinct removed something from newMovies Pre " +
                   std::to_string(before) + " Post " + std::to_string(distinct.size()));
    if (!currentMovies) currentMovies = Movies{};
    for (auto& e : distinct) {
        const MovieEntry* found = nullptr;
        for (const auto& old : currentMovies->movies)
            if (old.url == e.url) found = &old;
        if (found) {
            // The stored flags override the feed's own values, so a movie already seen does not
            // become new again with every version.
            e.isnew = found->isnew;
            e.unwatched = found->unwatched;
        } else {
            Log("FreshMovie:" + e.title);
            e.isnew = e.unwatched = true;
        }
    }
    // This frees the old entries, so pointers handed out earlier by GetEntryFromTitle or
    // GetEntryFromUrl are no longer valid; found was last used in the loop above.
    currentMovies->movies = std::move(distinct);
    currentMovies->timestamp = read->timestamp;
    // Counts are taken from the merged flags, and the write stores the same flags, so the next
    // start begins with what the menus show now.
    UpdateNewMovieCount();
    WriteToPrefs();
    pendingDocument.reset();
    if (currentMovies->movies.empty())
        ShowErrorMessage(LocalString::Get(LocalizedStrings::Notifications_Error_NoVideos).value_or(std::string()), true, 20);
}

// --- the reader ---

std::string MovieStreams::DecodeString(std::string text) {
    // Turns a backslash with a quote into a plain quote, curly quotes into straight ones, and
    // removes line breaks without putting a space in their place: A, CR LF, B becomes AB. Titles
    // pass through here, so GetEntryFromTitle must be given the decoded form.
    ReplaceAll(text, "\\\"", "\"");
    ReplaceAll(text, "\u201C", "\"");
    ReplaceAll(text, "\u201D", "\"");
    ReplaceAll(text, "\u2019", "'");
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }), text.end());
    return text;
}

std::string MovieStreams::GetLayoutType(bool spherical, bool stereo) {
    // Gives 2D, 3D, 2D360 or 3D360; a flat movie has no suffix.
    return std::string(stereo ? "3D" : "2D") + (spherical ? "360" : "");
}

std::string MovieStreams::CheckedLocalFile(const std::string& localfile) {
    if (localfile.empty()) return {};
    // Slashes of both kinds and the colon are refused on every platform, so clip.mp4 passes while
    // ../clip.mp4, a\clip.mp4 and C:clip.mp4 do not. A zero character is refused because system
    // calls would end the name there.
    const bool bare = localfile != "." && localfile != ".." && localfile.find('/') == std::string::npos &&
                      localfile.find('\\') == std::string::npos && localfile.find(':') == std::string::npos &&
                      localfile.find('\0') == std::string::npos;
    if (bare) return localfile;
    // The name is logged as an escaped JSON string: control and non-ASCII characters appear as
    // escapes, and broken UTF-8 is replaced instead of throwing.
    LogWarning("MovieStreams: dropped a local file that is not a bare file name: " + json(localfile).dump(
                   -1, ' ', true, json::error_handler_t::replace));
    return {};
}

// Each field is optional. A value that is not an object gives a default entry, and ParseJson still
// adds it to the list. Flags missing from the source count as new and unwatched.
MovieEntry MovieStreams::ParseJsonMovieObject(const json& o) {
    MovieEntry e;
    if (!o.is_object()) return e;
    e.isnew = Bool(o, "isnew", true);
    e.unwatched = Bool(o, "unwatched", true);
    e.title = DecodeString(Str(o, "title"));
    e.theatre = Str(o, "theatre", PlayerSceneID);
    // Str supplies the default only when the key is missing or not text, so an empty theatre name
    // needs this second check. Every entry read from an object is thus counted under some theatre.
    if (e.theatre.empty()) e.theatre = PlayerSceneID;
    // The url is the key for merging and lookups, and lower case makes links that differ only in
    // case the same movie. GetEntryFromUrl compares exactly, so its caller must pass the
    // lower-case form.
    e.url = Lower(Str(o, "url"));
    e.thumb = Str(o, "thumb");
    e.image = Str(o, "image");
    if (e.image.empty()) {
        // Without an image the thumbnail's name is used with each _s. turned into _m., so
        // pic_s.jpg gives pic_m.jpg. A name without _s. is used unchanged.
        e.image = e.thumb;
        ReplaceAll(e.image, "_s.", "_m.");
    }
    e.description = DecodeString(Str(o, "description"));
    e.category = DecodeString(Str(o, "category"));
    e.duration = float(Num(o, "duration", 0));
    const double comfort = Num(o, "comfort", 0);
    // Converting a double outside the range of the integer is undefined, so the value is cut and
    // clamped first: 3.9 gives 3, and 1e12 gives 2147483647. A value that is not finite gives 0.
    e.comfort = std::isfinite(comfort) ? std::int32_t(std::clamp(std::trunc(comfort), -2147483648.0, 2147483647.0)) : 0;
    e.layoutType = GetLayoutType(Bool(o, "spherical", false), Bool(o, "stereo", false));
    e.localfile = CheckedLocalFile(Str(o, "localfile"));
    e.live = Bool(o, "live", false);
    return e;
}

std::optional<MovieStreams::Movies> MovieStreams::ParseJson(const json& j) {
    if (!j.is_object()) {
        Log("failed to parse json file " + j.dump(-1, ' ', false, json::error_handler_t::replace));
        return std::nullopt;
    }
    Movies m;
    const double ts = Num(j, "timestamp", 0);
    // The limit of 9.2e18 lies just under the largest 64-bit integer, about 9.223e18. That integer
    // itself would round up as a double and no longer fit.
    m.timestamp = std::isfinite(ts) ? std::int64_t(std::clamp(std::trunc(ts), -9.2e18, 9.2e18)) : 0;
    // The key is checked first because reading a missing key from a const JSON object is not
    // allowed by the library.
    if (j.contains("featured")) m.featured = ParseJsonMovieObject(j["featured"]);
    if (const auto it = j.find("movies"); it != j.end() && it->is_array())
        for (const auto& o : *it) m.movies.push_back(ParseJsonMovieObject(o));
    return m;
}

std::optional<MovieStreams::Movies> MovieStreams::ParseJsonText(const std::string& text) {
    // The last argument turns exceptions off, so bad text comes back as a discarded value and the
    // caller gets no list.
    json j = json::parse(WithoutTrailingCommas(text), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log("failed to parse json file " + text);
        return std::nullopt;
    }
    return ParseJson(j);
}

// --- the local copy ---

std::string MovieStreams::RebuildJson() const {
    // The inverse of ParseJson, so a written copy can be read back. Without a list it still gives
    // a valid document with timestamp 0 and no movies. Broken UTF-8 is replaced, since the dump
    // would otherwise throw.
    json doc = json::object();
    doc["timestamp"] = currentMovies ? currentMovies->timestamp : 0;
    json list = json::array();
    if (currentMovies) {
        for (const auto& e : currentMovies->movies) list.push_back(MovieObject(e));
        if (currentMovies->featured) doc["featured"] = MovieObject(*currentMovies->featured);
    }
    doc["movies"] = std::move(list);
    return doc.dump(-1, ' ', false, json::error_handler_t::replace);
}

void MovieStreams::WriteToPrefs() { DBPrefs::SetString(PREFS_KEY, RebuildJson()); }

// --- counts ---

void MovieStreams::AddToTheatreInfo(const std::string& theatre, bool unwatched, bool isnew) {
    // The first movie of a theatre creates its entry with zero counts. The counts only grow here,
    // so UpdateNewMovieCount clears the map before each recount.
    auto [it, first] = Theatres.try_emplace(theatre);
    auto& info = it->second;
    info.NumMovies += 1;
    if (isnew) info.NumFresh += 1;
    if (unwatched) info.NumUnwatched += 1;
    (void)first;
}

// Recounts everything from the entries' flags, so it may be called as often as needed. Listeners
// hear only of a changed unwatched total: going from 4 to 3 sends 3, while a change in new movies
// alone sends nothing.
void MovieStreams::UpdateNewMovieCount() {
    if (!currentMovies) return;
    Log("UpdateNewMovieCount - " + std::to_string(currentMovies->movies.size()) + " movies");
    ResetTheatreInfo();
    std::int32_t unwatched = 0, fresh = 0;
    for (const auto& e : currentMovies->movies) {
        AddToTheatreInfo(e.theatre, e.unwatched, e.isnew);
        if (e.unwatched) ++unwatched;
        if (e.isnew) ++fresh;
    }
    newMovieCount = fresh;
    if (unwatched != unwatchedMoviesCount) {
        Log("UpdateMovieCount - sending event, new value = " + std::to_string(unwatched));
        // The loop runs over a copy, because a callback may add or remove listeners and so change
        // the member list.
        const auto listeners = m_onCountChanged;
        for (const auto& [owner, cb] : listeners) {
            try {
                if (cb) cb(unwatched);
            } catch (...) {
                // An exception is logged and goes no further, so the remaining listeners are still
                // called and the new total is still stored below.
                Engine::Debug::LogException(std::current_exception());
            }
        }
        unwatchedMoviesCount = unwatched;
    }
}

// Clears only the new marks; movies not yet watched stay unwatched. The write keeps the marks
// cleared after a restart, and the next feed merge copies them from these entries.
void MovieStreams::ClearNewMovieCount() {
    if (currentMovies)
        for (auto& e : currentMovies->movies) e.isnew = false;
    newMovieCount = 0;
    WriteToPrefs();
}

// The callback is not called with the current total, only at the next change. owner is the key for
// removal, and removing it drops every callback added under it.
void MovieStreams::AddListener_UnwatchedMovieCount(const void* owner, MovieCountEvent callback) {
    Log("MovieStreams.AddListener_UnwatchedMovieCount");
    m_onCountChanged.emplace_back(owner, std::move(callback));
}

void MovieStreams::RemoveListener_UnwatchedMovieCount(const void* owner) {
    Log("MovieStreams.RemoveListener_UnwatchedMovieCount");
    std::erase_if(m_onCountChanged, [owner](const auto& l) { return l.first == owner; });
}

void MovieStreams::DecorateForNewContent(BubbleNode2* bubble) {
    std::int32_t count = 0;
    if (exists()) {
        auto* self = instance();
        // The recount picks up flags changed since the last one, and may therefore call the
        // unwatched listeners.
        self->UpdateNewMovieCount();
        count = self->newMovieCount;
    }
    if (!bubble) return;
    // With nothing new the pip is set to transparent with no text, which clears a number shown
    // before.
    if (count == 0)
        bubble->SetPip(Engine::Color(0, 0, 0, 0), std::string());
    else
        bubble->SetPip(Engine::Color(1, 0, 0, 1), std::to_string(count));
}

void MovieStreams::ShowTheatreInfo() const {
    Log("==============================");
    for (const auto& [id, info] : Theatres)
        Log(id + " movies " + std::to_string(info.NumMovies) + " fresh " + std::to_string(info.NumFresh) +
            " unwatched " + std::to_string(info.NumUnwatched) + " watched " +
            std::to_string(info.NumMovies - info.NumUnwatched));
    Log("==============================");
}

bool MovieStreams::GetTheatreInfo(const std::string& theatre, TheatreInfo& info) const {
    const auto it = Theatres.find(theatre);
    // On false, info is left untouched, so the caller must not read it as a result.
    if (it == Theatres.end() || it->second.NumMovies < 1) return false;
    info = it->second;
    return true;
}

// --- lookups ---

const MovieEntry* MovieStreams::GetEntryFromTitle(const std::string& title) const {
    if (!currentMovies) return nullptr;
    for (const auto& e : currentMovies->movies)
        if (e.title == title) return &e;
    return nullptr;
}

const MovieEntry* MovieStreams::GetEntryFromUrl(const std::string& url) const {
    if (!currentMovies) return nullptr;
    for (const auto& e : currentMovies->movies)
        if (e.url == url) return &e;
    return nullptr;
}

MovieEntry* MovieStreams::GetEntryFromUrl(const std::string& url) {
    // Shares the const search. Dropping const is allowed because this overload runs only on a
    // non-const object, which owns the entries.
    return const_cast<MovieEntry*>(static_cast<const MovieStreams*>(this)->GetEntryFromUrl(url));
}

std::optional<std::string> MovieStreams::GetFeaturedMovieUrl() const {
    if (!currentMovies || !currentMovies->featured) return std::nullopt;
    // The reader has already put this url in lower case, so it can be passed straight to
    // GetEntryFromUrl, which may still find no such entry in the movies list.
    return currentMovies->featured->url;
}

std::vector<std::string> MovieStreams::GetVideoTitlesForTheatre(const std::string& theatre) const {
    std::vector<std::string> titles;
    if (!currentMovies) return titles;
    for (const auto& e : currentMovies->movies)
        if (e.theatre == theatre) titles.push_back(e.title);
    return titles;
}

std::vector<std::string> MovieStreams::GetVideoTitlesForCurrentTheatre() {
    return GetVideoTitlesForTheatre(SelectedTheatre());
}

std::string MovieStreams::SelectedTheatre() {
    std::string current;
    current = ExperienceView::ExperienceID();
    // The selection follows the user only into another theatre. With VideoBowl selected, an
    // experience that is not a theatre leaves it in place, while another theatre replaces it. With
    // nothing selected the current experience is taken, whatever it is.
    if (!_selectedTheatre || (*_selectedTheatre != current && isInTheatre(current))) _selectedTheatre = current;
    return *_selectedTheatre;
}

void MovieStreams::SetSelectedTheatre(std::optional<std::string> theatre) {
    // Passing no theatre selects the current experience if there is a view; otherwise the
    // selection is cleared and SelectedTheatre fills it at its next call.
    if (!theatre && ExperienceView::Exists()) theatre = ExperienceView::ExperienceID();
    _selectedTheatre = std::move(theatre);
}

bool MovieStreams::isInTheatre(const std::string& experienceID) {
    if (experienceID.empty()) return false;
    return MediaSources::IsTheatre(experienceID);
}

// Asks about the remembered selection, not directly about the current experience, and may update
// that selection on the way.
bool MovieStreams::isInTheatre() { return isInTheatre(SelectedTheatre()); }

// --- quality ---

std::string MovieStreams::SettingsResInc() {
    // Seven settings, as the cycle has always run: x360p is never stepped to.
    MovieQualityIndex = (MovieQualityIndex + 1) % 7;
    return GetRequestedQualityName();
}

std::string MovieStreams::SettingsResDec() {
    // Steps back through the same seven settings, from 0 round to 6. An index of 7, set from
    // outside, goes to 6.
    MovieQualityIndex = MovieQualityIndex == 0 ? 6 : MovieQualityIndex - 1;
    return GetRequestedQualityName();
}

std::string MovieStreams::GetRequestedQualityName() const {
    // The index is a public member, so it is checked before the table is read; a value outside 0
    // to 7 is named Auto.
    return MovieQualityIndex >= 0 && MovieQualityIndex < 8 ? MovieQuality[MovieQualityIndex] : "Auto";
}

// --- carousel ---

std::int32_t MovieStreams::CheckPackages() {
    Log("MovieStreams.CheckPackages");
    const std::string id = carouselPackageID();
    const Package* package = Packages::exists() && !id.empty() ? Packages::instance()->GetPackage(id) : nullptr;
    if (!package) {
        Log("====================   VideoCarousel package not found");
        return 0;
    }
    carouselFiles.clear();
    std::string listed;
    for (const auto& [fileID, text] : package->files) {
        (void)text;
        listed += " " + fileID;
        auto file = MediaSources::GetLibraryFile(fileID);
        if (!file) {
            listed += "(missing)";
            continue;
        }
        if (file->IsImage())
            carouselFiles.push_back(file);
        else
            Log("Not an image :" + file->filename);
    }
    Log("MovieStreams.CheckPackages - package " + id + " files" + listed);
    // Names are compared as text, so 10.png comes before 2.png; numbered pictures need leading
    // zeros to appear in number order.
    std::sort(carouselFiles.begin(), carouselFiles.end(),
              [](const auto& a, const auto& b) { return a->filename < b->filename; });
    return std::int32_t(package->files.size());
}

void MovieStreams::CarouselInstalled() { Log("MovieStreams.CarouselInstalled"); }

// folders is taken by value because the coroutine outlives the call that starts it; a reference
// could dangle after the first wait.
Engine::Coroutine MovieStreams::DeleteFiles(std::vector<std::string> folders) {
    namespace fs = std::filesystem;
    for (const auto& path : folders) {
        Log("MovieStreams.DeleteFiles - Deleting folder " + path);
        std::error_code ec;
        if (fs::is_directory(path, ec)) {
            int count = 0;
            for (const auto& entry : fs::directory_iterator(path, ec)) {
                // Only regular files directly in the folder are deleted. If a subfolder remains,
                // the removal of the folder below fails and the folder stays.
                if (entry.is_regular_file(ec) && fs::remove(entry.path(), ec)) ++count;
            }
            Log("Deleted " + std::to_string(count) + " files from old movie download folder " + path);
            fs::remove(path, ec);
        }
        // One folder is handled per frame, which spreads the disk work when the list is long.
        co_await Engine::NextFrame();
    }
}

}  // namespace Zorvik
