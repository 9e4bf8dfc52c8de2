#pragma once
// Drives the realtime protocol timers once per frame (after the relay
// client's poll in EarlyUpdate): first every ordered group stream, through
// the ticks registered with AddGroupStreamTick, then every registered
// reliable channel. A channel registers itself when it opens and is held
// here until the pass in which its tick finishes it, so a closing channel
// keeps its final delivery period even when its owner has let it go.
// Placed once by scene data; it must exist before the first channel opens.

#include <cstddef>
#include <memory>
#include <unordered_set>
#include <vector>

#include "foundation/Handler.h"
#include "foundation/Singleton.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class NetReliable;

class NetReliableUpdater : public Singleton<NetReliableUpdater> {
public:
    using GroupStreamTick = Handler<void()>;

    // Group stream ticks, one list per runtime: they may register before the
    // updater component exists.
    class ClassState {
    public:
        explicit ClassState(Engine::Runtime&) {}
        std::vector<GroupStreamTick> m_groupStreamTicks;
    };

    // Registers a channel (every channel calls it when it opens).
    void Add(std::shared_ptr<NetReliable> channel);
    // Forgets a channel at once (a channel being destroyed).
    void Remove(const NetReliable* channel);
    bool Contains(const NetReliable* channel) const { return m_members.count(channel) != 0; }
    std::size_t ChannelCount() const noexcept { return m_channels.size(); }

    static void AddGroupStreamTick(GroupStreamTick tick);
    static void RemoveGroupStreamTick(const GroupStreamTick& tick);

    // One pass with dt seconds of unscaled time (Update uses the frame's).
    void DoUpdate(double dt_s);
    void Update() override;

    static ClassState& Class();

private:
    std::vector<std::shared_ptr<NetReliable>> m_channels;  // in order of registration
    std::unordered_set<const NetReliable*> m_members;
};

}  // namespace Zorvik
