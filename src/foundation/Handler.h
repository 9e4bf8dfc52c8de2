/*
 * Pairs a std::function with a HandlerKey so that handlers can be compared, which std::function
 * alone does not allow. MakeHandler builds both from one owner and one member pointer, so a second
 * call with the same arguments gives an equal handler. The callable keeps a plain pointer to the
 * owner, which must stay alive for as long as a copy may be called.
 */
#pragma once
// A callable with an identity (HandlerKey). MakeHandler(this, &Foo::OnThing)
// binds a member; Handler<Sig>(key, fn) wraps any callable under an explicit key.

#include <functional>
#include <type_traits>
#include <utility>

#include "foundation/HandlerKey.h"

namespace Zorvik {

template <class Sig>
class Handler;

template <class R, class... Args>
class Handler<R(Args...)> {
public:
    using Signature = R(Args...);

    Handler() = default;
    Handler(HandlerKey key, std::function<R(Args...)> fn) : m_key(key), m_fn(std::move(fn)) {}

    const HandlerKey& key() const noexcept { return m_key; }
    const std::function<R(Args...)>& function() const noexcept { return m_fn; }
    explicit operator bool() const noexcept { return static_cast<bool>(m_fn); }

    // Calling an empty handler throws std::bad_function_call; test it with operator bool first.
    R operator()(Args... args) const { return m_fn(std::forward<Args>(args)...); }

    // Equal handlers have the same owner and member, whatever they capture.
    friend bool operator==(const Handler& a, const Handler& b) noexcept { return a.m_key == b.m_key; }

private:
    HandlerKey m_key;
    std::function<R(Args...)> m_fn;
};

template <class C, class Owner, class R, class... Args>
    requires std::is_base_of_v<C, Owner>
Handler<R(Args...)> MakeHandler(Owner* owner, R (C::*method)(Args...)) {
    // The method may belong to a base of Owner, so the pointer is converted to that base before
    // the call and the key use it.
    C* self = owner;
    return Handler<R(Args...)>(HandlerKey::Of(self, method),
                               [self, method](Args... args) -> R { return (self->*method)(std::forward<Args>(args)...); });
}

template <class C, class Owner, class R, class... Args>
    requires std::is_base_of_v<C, Owner>
Handler<R(Args...)> MakeHandler(const Owner* owner, R (C::*method)(Args...) const) {
    const C* self = owner;
    return Handler<R(Args...)>(HandlerKey::Of(self, method),
                               [self, method](Args... args) -> R { return (self->*method)(std::forward<Args>(args)...); });
}

}  // namespace Zorvik
