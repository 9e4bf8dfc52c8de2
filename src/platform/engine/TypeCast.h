#pragma once
// dynamic_cast remembered per vtable.
//
// GetComponent and its kin, and FindObjectsOfType, cast every component they
// pass, many times a frame. Across shared libraries a dynamic_cast compares
// type names at each base class it tries; yet its answer is a function of the
// vtable the object points at: in the Itanium C++ ABI (gcc, clang) the
// vtable fixes the dynamic type and where each base part lies, also while
// the object is being constructed or destroyed. CastTo<T> makes the first cast
// from each vtable and keeps its answer, one table per T and thread; later
// casts from that vtable are a look-up by its address. CastTo<T>(p) equals
// dynamic_cast<T*>(p) for every p; other ABIs just cast.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <memory>

namespace Engine::detail {

// Vtable -> offset from the cast's source part to its T part, or none. Open
// addressing on the vtable's address; grows at half full.
class CastMemo {
public:
    static constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;

    // The kept offset for vtable, or false when it was never seen.
    bool Find(const void* vtable, std::ptrdiff_t& offset) const noexcept;
    void Insert(const void* vtable, std::ptrdiff_t offset);

private:
    struct Slot {
        const void* vtable = nullptr;
        std::ptrdiff_t offset = 0;
    };
    // Plain indexing into the slots: builds that do not inline (the
    // sanitizer build) would call out for every vector access.
    std::unique_ptr<Slot[]> m_owned;
    Slot* m_slots = nullptr;
    std::size_t m_mask = 0;  // slot count - 1, or 0 with no slots
    std::size_t m_used = 0;
};

template <class T, class From>
T* CastTo(From* from) {
    static_assert(std::is_polymorphic_v<From> && std::is_class_v<T>);
    if constexpr (std::is_base_of_v<T, From>) {
        return from;
    } else {
#if defined(__GXX_ABI_VERSION)
        if (!from) return nullptr;
        // A polymorphic part begins with its vtable pointer.
        const void* vtable = *reinterpret_cast<const void* const*>(from);
        // Initial-exec: the layers are loaded at start, and a thread-local of
        // the general model is a call (intercepted under the sanitizers).
        static thread_local CastMemo memo __attribute__((tls_model("initial-exec")));
        std::ptrdiff_t offset = 0;
        if (!memo.Find(vtable, offset)) {
            T* cast = dynamic_cast<T*>(from);
            offset = cast ? reinterpret_cast<const char*>(cast) - reinterpret_cast<const char*>(from) : CastMemo::kNone;
            memo.Insert(vtable, offset);
            return cast;
        }
        if (offset == CastMemo::kNone) return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<char*>(const_cast<std::remove_cv_t<From>*>(from)) + offset);
#else
        return dynamic_cast<T*>(from);
#endif
    }
}

// GetComponent<T> and GetComponents<T> of a game object, cast in place:
// ComponentOf gives the first component that is a T, ForEachComponentOf
// calls visit(T*) for each, in order, without collecting them first.
template <class T, class Owner>
T* ComponentOf(const Owner* go) {
    for (int i = 0; i < go->componentCount(); ++i)
        if (T* t = CastTo<T>(go->GetComponentAt(i))) return t;
    return nullptr;
}
template <class T, class Owner, class Visit>
void ForEachComponentOf(const Owner* go, Visit&& visit) {
    for (int i = 0; i < go->componentCount(); ++i)
        if (T* t = CastTo<T>(go->GetComponentAt(i))) visit(t);
}

}  // namespace Engine::detail
