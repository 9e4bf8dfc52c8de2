/*
 * Keeps a running account per endpoint of bytes received and sent, so that Spend grants a send
 * only against what Received credited earlier.
 */
#include "net/relayserver/ReplyBudget.h"

namespace Zorvik {

void ReplyBudget::Received(const Engine::UdpEndpoint& from, std::size_t bytes, Clock::time_point now) {
    std::lock_guard lock(m_lock);
    if (now >= m_nextSweep) Sweep(now);
    auto it = m_accounts.find(from);
    if (it == m_accounts.end()) {
        // A full table is emptied whole, which bounds memory; every endpoint is then refused until
        // it sends again.
        if (m_accounts.size() >= kMaxEndpoints) m_accounts.clear();
        it = m_accounts.emplace(from, Account{}).first;
    }
    it->second.received += bytes;
    it->second.last = now;
}

bool ReplyBudget::Spend(const Engine::UdpEndpoint& to, std::size_t bytes) {
    std::lock_guard lock(m_lock);
    const auto it = m_accounts.find(to);
    if (it == m_accounts.end()) return false;
    Account& a = it->second;
    // A refused send charges nothing, so a smaller one may still pass.
    if (a.sent + bytes > kFactor * a.received) return false;
    a.sent += bytes;
    return true;
}

// Runs only from Received, under its lock.
void ReplyBudget::Sweep(Clock::time_point now) {
    for (auto it = m_accounts.begin(); it != m_accounts.end();)
        if (now - it->second.last > kForget_s)
            it = m_accounts.erase(it);
        else
            ++it;
    m_nextSweep = now + kForget_s;
}

}  // namespace Zorvik
