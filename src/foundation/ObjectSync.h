#pragma once
// The latest-value hub: things that are. One current value per message type
// (a C++ type); Publish replaces it and notifies the subscribers only when the
// new value differs from the stored one. A new subscriber is told the current
// value at once. Combined subscriptions over 2, 3 or 4 types fire once all
// values are present, on every change while they are, and once with nulls
// when one of them is cleared.
//
// Equality: a type with an Equals(const T&) member (the Wrapped* types and
// what derives from them) compares by value; any other type by identity, so
// every newly published object is a change.
//
// Thread safety: one re-entrant lock over the tables. Subscribers run outside
// it, synchronously on the publishing (or subscribing) thread; a subscriber's
// exception is logged and the others still run. Tables are per runtime.
//
//   ObjectSync::Publish<Account::ID>(Account::ID(id));     // or a shared_ptr, or nullptr to clear
//   ObjectSync::Subscribe(MakeHandler(this, &Foo::OnId));  // void OnId(const std::shared_ptr<Account::ID>&)
//   ObjectSync::UnSubscribe(MakeHandler(this, &Foo::OnId));

#include <atomic>
#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/Handler.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/TypeName.h"

namespace Zorvik {

namespace detail {
template <class T>
inline constexpr bool kIsSharedPtr = false;
template <class T>
inline constexpr bool kIsSharedPtr<std::shared_ptr<T>> = true;
}  // namespace detail

class ObjectSync {
    template <class T>
    static constexpr bool IsSharedPtr = detail::kIsSharedPtr<T>;

public:
    using Value = std::shared_ptr<void>;

    // A subscriber as stored: the typed handler behind a type-erased base.
    struct Adapter {
        explicit Adapter(HandlerKey k) : key(k) {}
        virtual ~Adapter() = default;
        HandlerKey key;
    };
    template <class T>
    struct TypedAdapter final : Adapter {
        TypedAdapter(HandlerKey k, std::function<void(const std::shared_ptr<T>&)> f) : Adapter(k), fn(std::move(f)) {}
        std::function<void(const std::shared_ptr<T>&)> fn;
    };
    using AdapterPtr = std::shared_ptr<const Adapter>;
    using SubscriberList = std::vector<AdapterPtr>;

    struct Subscriptions {
        Value value;
        std::shared_ptr<const SubscriberList> subscribers;  // immutable; replaced on change
    };

    // Per-runtime tables, all under one re-entrant lock.
    class Tables {
    public:
        struct Key {
            std::size_t type;  // message-type slot, or combined-signature slot
            HandlerKey handler;
            friend bool operator==(const Key&, const Key&) = default;
        };
        struct KeyHash {
            std::size_t operator()(const Key& k) const noexcept { return k.handler.Hash() * 31 + k.type; }
        };

        std::recursive_mutex mutex;
        Subscriptions* Find(std::size_t slot) { return slot < m_objects.size() ? m_objects[slot].get() : nullptr; }
        Subscriptions& FindOrCreate(std::size_t slot);
        std::unordered_map<Key, AdapterPtr, KeyHash> adapters;
        std::unordered_map<Key, std::shared_ptr<void>, KeyHash> combiners;
        std::function<bool()> shuttingDown;

    private:
        std::vector<std::unique_ptr<Subscriptions>> m_objects;  // by message-type slot; entries stay
    };

    // Combined subscription over N types. Each input is subscribed with a
    // handler bound to the combiner, so its identity is the combiner's own.
    template <class... T>
    class Combiner : public std::enable_shared_from_this<Combiner<T...>> {
    public:
        explicit Combiner(Handler<void(const std::shared_ptr<T>&...)> a) : action(std::move(a)) {}

        Handler<void(const std::shared_ptr<T>&...)> action;
        std::atomic<bool> ready{false};
        std::atomic<bool> haveAll{false};

        void Subscribe() { SubscribeInputs(std::index_sequence_for<T...>{}); }
        void UnSubscribe() {
            ready = false;
            UnSubscribeInputs(std::index_sequence_for<T...>{});
        }
        void OnAction() {
            if (!ready) return;
            std::tuple<std::shared_ptr<T>...> values{ObjectSync::Get<T>()...};
            const bool all = std::apply([](const auto&... v) { return (static_cast<bool>(v) && ...); }, values);
            if (all) {
                haveAll = true;
                std::apply(action.function(), values);
            } else if (haveAll.exchange(false)) {
                action(std::shared_ptr<T>()...);
            }
        }
        template <std::size_t I>
        void OnInput(const std::shared_ptr<std::tuple_element_t<I, std::tuple<T...>>>&) {
            OnAction();
        }

    private:
        template <std::size_t I>
        auto InputHandler() {
            using U = std::tuple_element_t<I, std::tuple<T...>>;
            auto self = this->shared_from_this();
            return Handler<void(const std::shared_ptr<U>&)>(HandlerKey::Of(self.get(), &Combiner::template OnInput<I>),
                                                            [self](const std::shared_ptr<U>&) { self->OnAction(); });
        }
        template <std::size_t... I>
        void SubscribeInputs(std::index_sequence<I...>) {
            // ready just before the last input: only its replay can fire the action.
            ((I + 1 == sizeof...(T) ? void(ready = true) : void(), ObjectSync::Subscribe(InputHandler<I>())), ...);
        }
        template <std::size_t... I>
        void UnSubscribeInputs(std::index_sequence<I...>) {
            (ObjectSync::UnSubscribe(InputHandler<I>()), ...);
        }
    };
    template <class A, class B>
    using Combiner2 = Combiner<A, B>;
    template <class A, class B, class C>
    using Combiner3 = Combiner<A, B, C>;
    template <class A, class B, class C, class D>
    using Combiner4 = Combiner<A, B, C, D>;

    // Stores value (null clears) and notifies when it differs from the stored one.
    template <class T>
    static void Publish(std::shared_ptr<T> value);
    // Publishes a new object made from value.
    template <class T>
        requires(!IsSharedPtr<std::remove_cvref_t<T>> && !std::is_null_pointer_v<std::remove_cvref_t<T>>)
    static void Publish(T&& value) {
        using U = std::remove_cvref_t<T>;
        Publish<U>(std::make_shared<U>(std::forward<T>(value)));
    }

    // The stored value of T, or null.
    template <class T>
    static std::shared_ptr<T> Get();

    // One type: handler of (std::shared_ptr<T>); 2 to 4 types: handler of one
    // std::shared_ptr per type. Subscribing an equal handler twice throws
    // std::invalid_argument; the first subscription stays.
    template <class... A>
        requires(sizeof...(A) >= 1 && sizeof...(A) <= 4)
    static void Subscribe(const Handler<void(A...)>& handler);

    // Single type: std::runtime_error when not subscribed. Two types: a
    // warning (none while shutting down). Three or four: std::out_of_range.
    template <class... A>
        requires(sizeof...(A) >= 1 && sizeof...(A) <= 4)
    static void UnSubscribe(const Handler<void(A...)>& handler);

    // Tells the hub whether the app is shutting down (quiets the two-type
    // unsubscribe warning). Set by the app state.
    static void SetShuttingDownProbe(std::function<bool()> probe);

private:
    template <class A>
    using Element = typename std::remove_cvref_t<A>::element_type;

    template <class T>
    static std::size_t Slot() {
        static_assert(!std::is_const_v<T> && !std::is_reference_v<T>);
        static const std::size_t slot = NextSlot();
        return slot;
    }
    static std::size_t NextSlot();
    static Tables& TablesOf() { return Engine::Runtime::Get().Service<Tables>(); }

    template <class T>
    static bool SameValue(const T* value, const T* stored) {
        if (value == stored) return true;
        if (!value || !stored) return false;
        if constexpr (requires(const T& a, const T& b) {
                          { a.Equals(b) } -> std::convertible_to<bool>;
                      })
            return value->Equals(*stored);
        else
            return false;
    }

    template <class T>
    static void TriggerAction(const Adapter& adapter, const std::shared_ptr<T>& value) {
        try {
            static_cast<const TypedAdapter<T>&>(adapter).fn(value);
        } catch (...) {
            LogSubscriberError(std::current_exception());
        }
    }
    static void LogSubscriberError(std::exception_ptr error);
    [[noreturn]] static void ThrowDuplicate();
    [[noreturn]] static void ThrowNotSubscribed();
    [[noreturn]] static void ThrowMissingKey();
    static void WarnNotSubscribed(const std::string& first, const std::string& second);
    static std::shared_ptr<const SubscriberList> With(const std::shared_ptr<const SubscriberList>& list, AdapterPtr add);
    static std::shared_ptr<const SubscriberList> Without(const std::shared_ptr<const SubscriberList>& list,
                                                         const Adapter* remove);

    template <class T>
    static void SubscribeOne(const Handler<void(const std::shared_ptr<T>&)>& handler);
    template <class T>
    static void UnSubscribeOne(const HandlerKey& key);
    template <class... T>
    static void SubscribeCombined(const Handler<void(const std::shared_ptr<T>&...)>& handler);
    template <class... T>
    static void UnSubscribeCombined(const HandlerKey& key);
};

template <class T>
void ObjectSync::Publish(std::shared_ptr<T> value) {
    using U = std::remove_cv_t<T>;
    Tables& t = TablesOf();
    std::shared_ptr<const SubscriberList> snapshot;
    {
        std::lock_guard lock(t.mutex);
        Subscriptions* s = t.Find(Slot<U>());
        if (!s) {
            if (value) t.FindOrCreate(Slot<U>()).value = std::const_pointer_cast<U>(value);
            return;
        }
        if (SameValue<U>(value.get(), static_cast<const U*>(s->value.get()))) return;
        s->value = std::const_pointer_cast<U>(value);
        snapshot = s->subscribers;
    }
    if (!snapshot) return;
    const std::shared_ptr<U> published = std::const_pointer_cast<U>(value);
    for (const AdapterPtr& adapter : *snapshot) TriggerAction<U>(*adapter, published);
}

template <class T>
std::shared_ptr<T> ObjectSync::Get() {
    Tables& t = TablesOf();
    std::lock_guard lock(t.mutex);
    Subscriptions* s = t.Find(Slot<T>());
    return s ? std::static_pointer_cast<T>(s->value) : nullptr;
}

template <class... A>
    requires(sizeof...(A) >= 1 && sizeof...(A) <= 4)
void ObjectSync::Subscribe(const Handler<void(A...)>& handler) {
    static_assert(((std::is_same_v<std::remove_cvref_t<A>, std::shared_ptr<Element<A>>>)&&...),
                  "hub handlers take std::shared_ptr<MessageType> arguments");
    Handler<void(const std::shared_ptr<Element<A>>&...)> typed(handler.key(), handler.function());
    if constexpr (sizeof...(A) == 1)
        SubscribeOne<Element<A>...>(typed);
    else
        SubscribeCombined<Element<A>...>(typed);
}

template <class... A>
    requires(sizeof...(A) >= 1 && sizeof...(A) <= 4)
void ObjectSync::UnSubscribe(const Handler<void(A...)>& handler) {
    if constexpr (sizeof...(A) == 1)
        UnSubscribeOne<Element<A>...>(handler.key());
    else
        UnSubscribeCombined<Element<A>...>(handler.key());
}

template <class T>
void ObjectSync::SubscribeOne(const Handler<void(const std::shared_ptr<T>&)>& handler) {
    Tables& t = TablesOf();
    auto adapter = std::make_shared<const TypedAdapter<T>>(handler.key(), handler.function());
    std::shared_ptr<T> current;
    {
        std::lock_guard lock(t.mutex);
        Subscriptions& s = t.FindOrCreate(Slot<T>());
        if (!t.adapters.emplace(Tables::Key{Slot<T>(), handler.key()}, adapter).second) ThrowDuplicate();
        s.subscribers = With(s.subscribers, adapter);
        current = std::static_pointer_cast<T>(s.value);
    }
    if (current) TriggerAction<T>(*adapter, current);
}

template <class T>
void ObjectSync::UnSubscribeOne(const HandlerKey& key) {
    Tables& t = TablesOf();
    std::lock_guard lock(t.mutex);
    auto it = t.adapters.find(Tables::Key{Slot<T>(), key});
    if (it == t.adapters.end()) ThrowNotSubscribed();
    AdapterPtr adapter = std::move(it->second);
    t.adapters.erase(it);
    if (Subscriptions* s = t.Find(Slot<T>())) s->subscribers = Without(s->subscribers, adapter.get());
}

template <class... T>
void ObjectSync::SubscribeCombined(const Handler<void(const std::shared_ptr<T>&...)>& handler) {
    Tables& t = TablesOf();
    std::lock_guard lock(t.mutex);
    auto combiner = std::make_shared<Combiner<T...>>(handler);
    if (!t.combiners.emplace(Tables::Key{Slot<Combiner<T...>>(), handler.key()}, combiner).second) ThrowDuplicate();
    combiner->Subscribe();
}

template <class... T>
void ObjectSync::UnSubscribeCombined(const HandlerKey& key) {
    Tables& t = TablesOf();
    std::lock_guard lock(t.mutex);
    auto it = t.combiners.find(Tables::Key{Slot<Combiner<T...>>(), key});
    if (it == t.combiners.end()) {
        if constexpr (sizeof...(T) == 2) {
            if (!(t.shuttingDown && t.shuttingDown())) WarnNotSubscribed(Engine::TypeName<T>()...);
            return;
        } else {
            ThrowMissingKey();
        }
    }
    auto combiner = std::static_pointer_cast<Combiner<T...>>(it->second);
    combiner->UnSubscribe();
    t.combiners.erase(it);
}

}  // namespace Zorvik
