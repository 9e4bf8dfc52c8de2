/*
 * Runs the group stream ticks and then each channel's Tick, and afterwards lets go of the channels
 * that report themselves finished. m_channels keeps the order and the ownership, while m_members
 * mirrors it for quick lookup and duplicate checks. During a pass the list may gain entries or
 * have some nulled, but it is compacted only at the end.
 */
#include "net/transport/NetReliableUpdater.h"

#include <algorithm>
#include <exception>

#include "net/transport/NetReliable.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::NetReliableUpdater, "Zorvik.NetReliableUpdater");

namespace Zorvik {

NetReliableUpdater::ClassState& NetReliableUpdater::Class() {
    return Engine::Runtime::Get().Service<ClassState>();
}

void NetReliableUpdater::Add(std::shared_ptr<NetReliable> channel) {
    // A null or already registered channel is ignored, which keeps the set and the list in step.
    if (!channel || !m_members.insert(channel.get()).second) return;
    m_channels.push_back(std::move(channel));
}

void NetReliableUpdater::Remove(const NetReliable* channel) {
    // Leaving the set first makes a nested Remove for the same channel return at once.
    if (!m_members.erase(channel)) return;
    // Only nulled here: a pass in progress compacts the list afterwards.
    for (auto& c : m_channels)
        if (c.get() == channel) c.reset();
}

void NetReliableUpdater::AddGroupStreamTick(GroupStreamTick tick) {
    auto& ticks = Class().m_groupStreamTicks;
    for (const auto& t : ticks)
        if (t == tick) return;
    ticks.push_back(std::move(tick));
}

void NetReliableUpdater::RemoveGroupStreamTick(const GroupStreamTick& tick) {
    auto& ticks = Class().m_groupStreamTicks;
    ticks.erase(std::remove(ticks.begin(), ticks.end(), tick), ticks.end());
}

void NetReliableUpdater::Update() { DoUpdate(Engine::Time::unscaledDeltaTime()); }

void NetReliableUpdater::DoUpdate(double dt_s) {
    // A copy: a tick may register or remove others.
    const auto ticks = Class().m_groupStreamTicks;
    for (const auto& tick : ticks) Engine::Debug::Guard([&] { tick(); });

    // Channels opened during the pass wait for the next one.
    const std::size_t count = m_channels.size();
    // Indexed because an Add during a tick may reallocate the vector and would invalidate
    // iterators.
    for (std::size_t i = 0; i < count && i < m_channels.size(); ++i) {
        // This copy keeps the channel alive through its own Tick, even if Remove nulls the slot
        // meanwhile.
        std::shared_ptr<NetReliable> channel = m_channels[i];
        if (!channel) continue;
        try {
            channel->Tick(dt_s);
        } catch (const std::exception& e) {
            Engine::Debug::LogException(e);
        }
    }
    std::vector<std::shared_ptr<NetReliable>> finished;
    for (auto& c : m_channels)
        if (c && c->RemoveMe()) {
            m_members.erase(c.get());
            // The move leaves a null behind, swept out below together with those from Remove.
            finished.push_back(std::move(c));
        }
    m_channels.erase(std::remove(m_channels.begin(), m_channels.end(), nullptr), m_channels.end());
    // Released last: a channel's destructor may call back into Remove.
    finished.clear();
}

}  // namespace Zorvik
