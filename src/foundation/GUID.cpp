#include "foundation/GUID.h"

#include <execinfo.h>

#include <atomic>
#include <cstdlib>

#include "foundation/GuidGeneration.h"
#include "foundation/Hex.h"
#include "foundation/Md5Hasher.h"
#include "platform/engine/Runtime.h"

namespace Zorvik {

namespace {
// Rebuild functions must reach a fixed point; this stops a pair that never does
// from hanging the main thread.
constexpr int kMaxRecalculationRounds = 1000;

void WriteBigEndian(std::uint64_t v, std::uint8_t* out) {
    for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(v >> (56 - 8 * i));
}

std::atomic<std::uint64_t> g_generation{0};
void NextGeneration() noexcept { g_generation.fetch_add(1, std::memory_order_acq_rel); }

std::uint64_t ReadBigEndian(const std::uint8_t* in) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | in[i];
    return v;
}
}  // namespace

std::uint64_t GuidGeneration() noexcept { return g_generation.load(std::memory_order_acquire); }

GUID::ClassState::~ClassState() {
    // The objects unregister themselves from the sets as they go.
    auto owned = std::move(m_owned);
    NextGeneration();
    owned.clear();
}

GUID::Tentative::Tentative() : m_state(&State()), m_depth(m_state->m_tentative.size()) {
    m_state->m_tentative.push_back({m_state->m_owned.size(), m_state->m_made.size()});
}

GUID::Tentative::~Tentative() {
    if (!m_open) return;
    const ClassState::TentativeMark mark = m_state->m_tentative.back();
    if (mark.pinned) {
        Keep();
        return;
    }
    m_open = false;
    m_state->m_tentative.pop_back();
    if (m_state->m_made.size() > mark.made || m_state->m_owned.size() > mark.owned) NextGeneration();
    for (std::size_t i = m_state->m_made.size(); i > mark.made; --i) {
        const ClassState::Made& made = m_state->m_made[i - 1];
        made.forget(made.guid);
    }
    m_state->m_made.resize(mark.made);
    // Only registries make objects, each appended: the scope's are the tail.
    m_state->m_owned.resize(mark.owned);
}

void GUID::Tentative::Keep() {
    if (!m_open) return;
    m_open = false;
    const bool pinned = m_state->m_tentative.back().pinned;
    m_state->m_tentative.pop_back();
    if (m_state->m_tentative.empty())
        m_state->m_made.clear();
    else if (pinned)
        m_state->m_tentative.back().pinned = true;
}

void GUID::NoteMade(GUID* guid, void (*forget)(GUID*)) {
    ClassState& state = State();
    if (!state.m_tentative.empty()) state.m_made.push_back({guid, forget});
}

void GUID::PinTentative() {
    ClassState& state = State();
    if (!state.m_tentative.empty()) state.m_tentative.back().pinned = true;
}

GUID::ClassState& GUID::State() { return Engine::Runtime::Get().Service<ClassState>(); }

GUID::GUID() : m_state(&State()) { m_state->s_allGUIDS.insert(this); }

GUID::~GUID() {
    // Whoever held this object since the last look at the generation must not use it.
    NextGeneration();
    m_state->s_allGUIDS.erase(this);
    if (m_state->m_prefixedSet.erase(this)) {
        auto& v = m_state->s_prefixedGuids;
        std::erase(v, this);
    }
}

GuidData GUID::GetValues(const GUIDRemaps* remaps) const {
    const GuidData current = GetValues();
    if (remaps) {
        auto it = remaps->m_guidMap.find(current);
        if (it != remaps->m_guidMap.end()) return it->second;
    }
    return current;
}

std::string GUID::StackText() {
    void* frames[32];
    const int n = backtrace(frames, 32);
    std::string text;
    if (char** symbols = backtrace_symbols(frames, n)) {
        for (int i = 1; i < n; ++i) {
            text += symbols[i];
            text += '\n';
        }
        std::free(symbols);
    }
    return text;
}

void GUID::CheckRegistered() const {
    if (!registered) Engine::Debug::LogError("Found unregistered GUID : " + StackText());
}

bool GUID::Equals(const GUID* other) const {
    CheckRegistered();
    if (!other) return false;
    other->CheckRegistered();
    return m_val1 == other->m_val1 && m_val2 == other->m_val2;
}

bool GUID::isNull() const {
    CheckRegistered();
    return m_val1 == 0 && m_val2 == 0;
}

std::array<std::uint8_t, 16> GUID::Bytes() const {
    CheckRegistered();
    return GetValues().Bytes();
}

void GUID::WriteToArray(std::span<std::uint8_t> array, std::size_t offset) const {
    CheckRegistered();
    if (offset > array.size() || array.size() - offset < static_cast<std::size_t>(Length))
        throw std::out_of_range("GUID.WriteToArray: no room for 16 bytes at offset " + std::to_string(offset));
    WriteBigEndian(m_val1, array.data() + offset);
    WriteBigEndian(m_val2, array.data() + offset + 8);
}

void GUID::WriteToStream(std::vector<std::uint8_t>& stream) const {
    CheckRegistered();
    const auto bytes = GetValues().Bytes();
    stream.insert(stream.end(), bytes.begin(), bytes.end());
}

std::string GUID::ToString() const {
    CheckRegistered();
    const auto bytes = GetValues().Bytes();
    return Hex::FromBytes(bytes);
}

std::string GUID::ToShortString() const {
    CheckRegistered();
    const auto bytes = GetValues().Bytes();
    return Hex::FromBytes(bytes, 0, 4);
}

GuidData GUID::ArrayToVals(std::span<const std::uint8_t> array, std::size_t offset) {
    if (offset > array.size() || array.size() - offset < static_cast<std::size_t>(Length))
        throw std::out_of_range("GUID.ArrayToVals: fewer than 16 bytes at offset " + std::to_string(offset));
    return {ReadBigEndian(array.data() + offset), ReadBigEndian(array.data() + offset + 8)};
}

GuidData GUID::StringToVals(std::string_view text) {
    const auto digest = Md5Hasher::ForRuntime().ComputeHash(text);
    return ArrayToVals(digest, 0);
}

bool GUID::ChangeGUIDValues(GuidData oldValues, GuidData newValues, bool recalculateDependancies) {
    bool changed = false;
    for (GUID* g : State().s_allGUIDS) {
        if (g->m_val1 == oldValues.v1 && g->m_val2 == oldValues.v2) {
            g->m_val1 = newValues.v1;
            g->m_val2 = newValues.v2;
            changed = true;
        }
    }
    if (changed) NextGeneration();
    if (changed && recalculateDependancies) {
        RecalculateGuidDependancies();
        return true;
    }
    return changed;
}

void GUID::RecalculateGuidDependancies() {
    ClassState& state = State();
    for (int round = 0;; ++round) {
        if (round == kMaxRecalculationRounds) {
            Engine::Debug::LogError("GUID: derived identifiers did not settle after " +
                                    std::to_string(kMaxRecalculationRounds) + " rounds");
            break;
        }
        std::vector<std::pair<GuidData, GuidData>> pairs;
        const auto prefixed = state.s_prefixedGuids;  // rebuild functions may register more
        for (GUID* g : prefixed) {
            if (!g->rebuildFunc) continue;
            const GuidData computed = g->rebuildFunc(nullptr);
            const GuidData current = g->GetValues();
            if (!(computed == current)) pairs.emplace_back(current, computed);
        }
        if (pairs.empty()) break;
        for (const auto& [current, computed] : pairs) ChangeGUIDValues(current, computed, false);
    }
    RaiseOnGuidChanged();
}

void GUID::RegisterPrefixedGuid(GUID* guid) {
    if (!guid) return;
    ClassState& state = State();
    if (state.m_prefixedSet.insert(guid).second) state.s_prefixedGuids.push_back(guid);
}

void GUID::AddOnGuidChanged(OnGuidChangedFunc handler) {
    ClassState& state = State();
    std::lock_guard lock(state.m_handlersMutex);
    auto next = std::make_shared<std::vector<OnGuidChangedFunc>>();
    if (state.OnGuidChanged) *next = *state.OnGuidChanged;
    next->push_back(std::move(handler));
    state.OnGuidChanged = std::move(next);
}

void GUID::RemoveOnGuidChanged(const OnGuidChangedFunc& handler) {
    ClassState& state = State();
    std::lock_guard lock(state.m_handlersMutex);
    if (!state.OnGuidChanged) return;
    auto next = std::make_shared<std::vector<OnGuidChangedFunc>>(*state.OnGuidChanged);
    // Removes the last subscription of an equal handler, as an event does.
    for (auto it = next->rbegin(); it != next->rend(); ++it) {
        if (*it == handler) {
            next->erase(std::next(it).base());
            break;
        }
    }
    if (next->empty())
        state.OnGuidChanged.reset();
    else
        state.OnGuidChanged = std::move(next);
}

void GUID::RaiseOnGuidChanged() {
    ClassState& state = State();
    std::shared_ptr<const std::vector<OnGuidChangedFunc>> handlers;
    {
        std::lock_guard lock(state.m_handlersMutex);
        handlers = state.OnGuidChanged;
    }
    if (!handlers) return;
    for (const auto& h : *handlers) {
        // One holder failing to re-key must not keep the others from it.
        try {
            h();
        } catch (const std::exception& e) {
            Engine::Debug::LogException(e);
        }
    }
}

void GUID::AddOnNewGUID(OnNewGUID handler) { State().s_onNewGUID.push_back(std::move(handler)); }

void GUID::RemoveOnNewGUID(const OnNewGUID& handler) {
    auto& v = State().s_onNewGUID;
    for (auto it = v.rbegin(); it != v.rend(); ++it) {
        if (*it == handler) {
            v.erase(std::next(it).base());
            return;
        }
    }
}

void GUID::NotifyNewGUID(GUID& guid) {
    const auto handlers = State().s_onNewGUID;  // a handler may subscribe others
    for (const auto& h : handlers) h(guid);
}

}  // namespace Zorvik
