#pragma once
// Registry of one kind of identifier (GUID, StreamGUID, ClientGUID,
// SessionGUID): the one object of the kind for each value. Per runtime; main
// thread only.

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/GUID.h"
#include "platform/engine/Runtime.h"

namespace Zorvik {

// A stream whose ReadByte gives -1 at its end (a memory stream).
template <class S>
concept GuidByteStream = requires(S& s) {
    { s.ReadByte() } -> std::same_as<int>;
};
// A reader whose ReadByte throws at the end of its data (a binary reader).
template <class R>
concept GuidByteReader = !GuidByteStream<R> && requires(R& r) {
    { r.ReadByte() } -> std::convertible_to<std::uint8_t>;
};

template <class T>
class GUIDS {
public:
    explicit GUIDS(Engine::Runtime&) {
        // Made first, so the class-wide state outlives this registry.
        GUID::State();
    }
    ~GUIDS() {
        if (s_registeredRebuildEvent) GUID::RemoveOnGuidChanged(MakeHandler(this, &GUIDS::RebuildDictionary));
    }
    GUIDS(const GUIDS&) = delete;
    GUIDS& operator=(const GUIDS&) = delete;

    // The one object of kind T with this value. A found object without a
    // rebuild function takes func; an existing one is never replaced.
    static T* Get(std::uint64_t first, std::uint64_t second, GUID::MakeGUIDFunc func = {}) {
        GUIDS& self = Self();
        if (!self.s_registeredRebuildEvent) {
            GUID::AddOnGuidChanged(MakeHandler(&self, &GUIDS::RebuildDictionary));
            self.s_registeredRebuildEvent = true;
        }
        const GuidData value{first, second};
        Recent& recent = self.m_recent[RecentSlot(value)];
        if (recent.guid && recent.value == value) {
            if (func && !recent.guid->rebuildFunc) recent.guid->rebuildFunc = std::move(func);
            return recent.guid;
        }
        if (auto it = self.m_allGUIDSByType.find(value); it != self.m_allGUIDSByType.end()) {
            T* found = it->second;
            if (func && !found->rebuildFunc) found->rebuildFunc = std::move(func);
            recent = {value, found};
            return found;
        }
        T* made = GUID::template NewGUID<T>();
        made->m_val1 = first;
        made->m_val2 = second;
        made->rebuildFunc = std::move(func);
        self.m_allGUIDSByType.emplace(value, made);
        self.m_order.push_back(made);
        recent = {value, made};
        GUID::NoteMade(made, &GUIDS::Forget);
        GUID::NotifyNewGUID(*made);
        return made;
    }
    static T* Get(GuidData value, GUID::MakeGUIDFunc func = {}) { return Get(value.v1, value.v2, std::move(func)); }

    // The derived identifier whose value func gives; it is recomputed when
    // the values it depends on change.
    static T* Get(GUID::MakeGUIDFunc func) {
        const GuidData value = func(nullptr);
        const std::size_t before = Self().m_allGUIDSByType.size();
        T* guid = Get(value.v1, value.v2, std::move(func));
        GUID::RegisterPrefixedGuid(guid);
        // A derived id made now is kept by whoever asked for it.
        if (Self().m_allGUIDSByType.size() != before) GUID::PinTentative();
        return guid;
    }

    static T* GetNull() { return Get(0, 0); }

    // 16 bytes, each half big-endian. A stream that ends early fails the read
    // (std::out_of_range) rather than interning a value made of missing bytes.
    template <GuidByteStream S>
    static T* ReadFrom(S& stream) {
        std::uint8_t bytes[16];
        for (auto& b : bytes) {
            const int c = stream.ReadByte();
            if (c < 0) throw std::out_of_range("GUIDS.ReadFrom: stream ended before 16 bytes");
            b = static_cast<std::uint8_t>(c);
        }
        return Get(GUID::ArrayToVals(bytes, 0));
    }

    template <GuidByteReader R>
    static T* ReadFrom(R& reader) {
        std::uint8_t bytes[16];
        for (auto& b : bytes) b = static_cast<std::uint8_t>(reader.ReadByte());
        return Get(GUID::ArrayToVals(bytes, 0));
    }

    // std::out_of_range when the 16 bytes at offset are not all there.
    static T* ReadFrom(std::span<const std::uint8_t> array, std::size_t offset) {
        return Get(GUID::ArrayToVals(array, offset));
    }

    // Re-keys by current values. When a change made two objects equal, the
    // one met first (in order of registration) stays registered.
    void RebuildDictionary() {
        decltype(m_allGUIDSByType) fresh;
        std::vector<T*> order;
        order.reserve(m_order.size());
        for (T* g : m_order) {
            const GuidData key = g->GetValues();
            if (fresh.contains(key)) {
                Engine::Debug::Log("Dictionary already contained GUID! " + std::to_string(key.v1) + "," +
                                   std::to_string(key.v2));
                continue;
            }
            fresh.emplace(key, g);
            order.push_back(g);
        }
        m_allGUIDSByType = std::move(fresh);
        m_order = std::move(order);
        m_recent.fill({});
    }

    static std::size_t Count() { return Self().m_allGUIDSByType.size(); }

private:
    static GUIDS& Self() { return Engine::Runtime::Get().Service<GUIDS>(); }
    // Undoes Get's registration of an object made under a Tentative scope
    // (newest first, so it is the last in registration order).
    static void Forget(GUID* guid) {
        GUIDS& self = Self();
        auto it = self.m_allGUIDSByType.find(guid->GetValues());
        if (it != self.m_allGUIDSByType.end() && it->second == guid) self.m_allGUIDSByType.erase(it);
        self.m_recent.fill({});
        if (!self.m_order.empty() && self.m_order.back() == guid)
            self.m_order.pop_back();
        else
            std::erase(self.m_order, static_cast<T*>(guid));
    }

    // Entries of the map found or made lately, by a hash of the value: a
    // value just seen (ids in every received record) skips the map. Cleared
    // whenever the map loses or re-keys an entry.
    struct Recent {
        GuidData value;
        T* guid = nullptr;
    };
    static std::size_t RecentSlot(const GuidData& v) noexcept {
        const std::uint64_t h = (v.v1 ^ (v.v2 * 0x9E3779B97F4A7C15ull)) * 0xD6E8FEB86659FD93ull;
        return static_cast<std::size_t>(h >> 61);
    }
    std::array<Recent, 8> m_recent{};
    std::unordered_map<GuidData, T*, GuidDataComparer, GuidDataComparer> m_allGUIDSByType;
    std::vector<T*> m_order;  // map order: registration order
    bool s_registeredRebuildEvent = false;
};

}  // namespace Zorvik
