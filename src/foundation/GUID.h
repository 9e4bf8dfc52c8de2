#pragma once
// 128-bit identifier shared by value: for each kind and value there is one
// registered object, made and found through the kind's registry GUIDS<T>.
// Values change in place (ChangeGUIDValues); derived identifiers are then
// recomputed and OnGuidChanged tells holders of identifier-keyed maps and sets
// to re-key them (RebuildDictionary, RebuildHashSet).
//
// Main thread only, but for subscribing to OnGuidChanged. The class-wide
// state and the objects themselves belong to the current runtime and live as
// long as it does.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/GuidData.h"
#include "foundation/Handler.h"
#include "platform/engine/Debug.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class GUID {
public:
    static constexpr int Length = 16;

    struct GUIDRemaps {
        std::unordered_map<GuidData, GuidData, GuidDataComparer, GuidDataComparer> m_guidMap;
    };
    // Recomputes a derived identifier's value (under substituted values when remaps is given).
    using MakeGUIDFunc = std::function<GuidData(const GUIDRemaps* remaps)>;
    using OnGuidChangedFunc = Handler<void()>;
    using OnNewGUID = Handler<void(GUID&)>;
    template <class V>
    using MergeFunc = std::function<void(V& stored, V& incoming)>;

    // Per-runtime class-wide state.
    class ClassState {
    public:
        explicit ClassState(Engine::Runtime&) {}
        ~ClassState();

        std::unordered_set<GUID*> s_allGUIDS;
        std::vector<GUID*> s_prefixedGuids;  // in order of registration
        std::unordered_set<GUID*> m_prefixedSet;
        std::vector<OnNewGUID> s_onNewGUID;
        std::vector<std::unique_ptr<GUID>> m_owned;  // every object a registry made

        // Objects made under an open Tentative scope, with how their registry
        // forgets them; the scopes as marks into m_owned and m_made.
        struct Made {
            GUID* guid;
            void (*forget)(GUID*);
        };
        struct TentativeMark {
            std::size_t owned;
            std::size_t made;
            bool pinned = false;
        };
        std::vector<Made> m_made;
        std::vector<TentativeMark> m_tentative;

        // Subscriptions are atomic: the list is replaced, never changed in place.
        std::mutex m_handlersMutex;
        std::shared_ptr<const std::vector<OnGuidChangedFunc>> OnGuidChanged;
    };

    GUID();
    virtual ~GUID();
    GUID(const GUID&) = delete;
    GUID& operator=(const GUID&) = delete;

    bool registered = false;
    MakeGUIDFunc rebuildFunc;
    std::uint64_t m_val1 = 0;
    std::uint64_t m_val2 = 0;
    GUID* m_sessionPrefixGuid = nullptr;

    // A new object of kind T (GUID, or a kind with a FactoryNew), owned by the
    // runtime and marked registered. Only the registries call it.
    template <class T>
    static T* NewGUID();

    std::uint64_t val1() const noexcept { return m_val1; }
    std::uint64_t val2() const noexcept { return m_val2; }
    GuidData GetValues() const noexcept { return {m_val1, m_val2}; }
    GuidData GetValues(const GUIDRemaps* remaps) const;
    std::uint32_t GetPrefix() const noexcept { return static_cast<std::uint32_t>(m_val2); }

    // Logs "Found unregistered GUID : " with the call stack when this object
    // was not made by a registry; the caller goes on either way.
    void CheckRegistered() const;

    bool Equals(const GUID* other) const;
    // Both present and of equal value (no registration check).
    static bool SameValue(const GUID* a, const GUID* b) noexcept { return a && b && a->GetValues() == b->GetValues(); }
    bool isNull() const;
    std::array<std::uint8_t, 16> Bytes() const;
    // Writes the 16-byte form at offset; std::out_of_range when it does not fit.
    void WriteToArray(std::span<std::uint8_t> array, std::size_t offset) const;
    // Appends the 16-byte form: to bytes, to a stream (Write(span)) or to a
    // writer (WriteBytes(span)).
    void WriteToStream(std::vector<std::uint8_t>& stream) const;
    template <class S>
        requires requires(S& s, std::span<const std::uint8_t> b) { s.Write(b); }
    void WriteToStream(S& stream) const {
        const auto bytes = Bytes();
        stream.Write(std::span<const std::uint8_t>(bytes));
    }
    template <class W>
        requires requires(W& w, std::span<const std::uint8_t> b) { w.WriteBytes(b); }
    void WriteTo(W& writer) const {
        const auto bytes = Bytes();
        writer.WriteBytes(std::span<const std::uint8_t>(bytes));
    }
    // 32 lower-case hex digits, byte 0 first.
    std::string ToString() const;
    // Bytes 0 to 3 as 8 lower-case hex digits.
    std::string ToShortString() const;

    // The value in the 16 bytes at offset; std::out_of_range when they are not all there.
    static GuidData ArrayToVals(std::span<const std::uint8_t> array, std::size_t offset);
    // The MD5 digest of the UTF-8 text read as a 16-byte form.
    static GuidData StringToVals(std::string_view text);

    // Gives every object holding oldValues the value newValues. With
    // recalculateDependancies, derived identifiers are recomputed and
    // OnGuidChanged is raised; returns whether any object changed.
    static bool ChangeGUIDValues(GuidData oldValues, GuidData newValues, bool recalculateDependancies);
    static void RecalculateGuidDependancies();
    static void RegisterPrefixedGuid(GUID* guid);

    static void AddOnGuidChanged(OnGuidChangedFunc handler);
    static void RemoveOnGuidChanged(const OnGuidChangedFunc& handler);
    static void AddOnNewGUID(OnNewGUID handler);
    static void RemoveOnNewGUID(const OnNewGUID& handler);
    // Called by the registries with each object they create.
    static void NotifyNewGUID(GUID& guid);

    // Identifiers read from outside input are only worth keeping once the
    // message that carries them has been checked: objects a registry makes
    // while a scope is open are forgotten again when it ends without Keep.
    // Nothing may hold them past the scope then (the read message itself
    // must be gone first). Scopes nest; an inner one kept passes its objects
    // to the outer one.
    class Tentative {
    public:
        Tentative();
        ~Tentative();
        Tentative(const Tentative&) = delete;
        Tentative& operator=(const Tentative&) = delete;
        void Keep();

    private:
        ClassState* m_state;
        std::size_t m_depth;
        bool m_open = true;
    };
    // For the registries: note an object just made, and that one has gone
    // somewhere a scope cannot take it back from.
    static void NoteMade(GUID* guid, void (*forget)(GUID*));
    static void PinTentative();
    // Objects the registries hold, all kinds together.
    static std::size_t RegisteredCount() { return State().m_owned.size(); }

    // Re-keys a map whose keys are identifiers after values changed. Two keys
    // now equal: with mergeFunc, it gets (stored, incoming) and the stored
    // entry stays; without, "Rebuilt dictionary contains duplicate key" is
    // logged as an error and the incoming pair is dropped.
    template <class Map>
    static void RebuildDictionary(Map& dictionary, MergeFunc<typename Map::mapped_type> mergeFunc = {});
    // The same for a set ("Rebuilt HashSet contains duplicate value").
    template <class Set>
    static void RebuildHashSet(Set& set);

    static ClassState& State();

private:
    static void RaiseOnGuidChanged();
    static std::string StackText();

    ClassState* m_state;
};

template <class T>
T* GUID::NewGUID() {
    static_assert(std::is_base_of_v<GUID, T>, "NewGUID makes identifiers only");
    std::unique_ptr<T> made;
    if constexpr (std::is_same_v<T, GUID>)
        made = std::make_unique<GUID>();
    else if constexpr (requires { { T::FactoryNew() } -> std::convertible_to<std::unique_ptr<T>>; })
        made = T::FactoryNew();
    else
        static_assert(sizeof(T) == 0, "NewGUID: not a kind of identifier");
    made->registered = true;
    T* raw = made.get();
    State().m_owned.push_back(std::move(made));
    return raw;
}

template <class Map>
void GUID::RebuildDictionary(Map& dictionary, MergeFunc<typename Map::mapped_type> mergeFunc) {
    std::vector<std::pair<typename Map::key_type, typename Map::mapped_type>> pairs;
    pairs.reserve(dictionary.size());
    for (auto& kv : dictionary) pairs.emplace_back(kv.first, std::move(kv.second));
    dictionary.clear();
    for (auto& kv : pairs) {
        auto found = dictionary.find(kv.first);
        if (found == dictionary.end()) {
            dictionary.emplace(kv.first, std::move(kv.second));
        } else if (mergeFunc) {
            mergeFunc(found->second, kv.second);
        } else {
            Engine::Debug::LogError("Rebuilt dictionary contains duplicate key");
        }
    }
}

template <class Set>
void GUID::RebuildHashSet(Set& set) {
    std::vector<typename Set::key_type> keys(set.begin(), set.end());
    set.clear();
    for (auto& k : keys)
        if (!set.insert(k).second) Engine::Debug::LogError("Rebuilt HashSet contains duplicate value");
}

}  // namespace Zorvik
