#pragma once
// Copies the public fields of one object into another of the same type;
// references are copied, not what they point to. C++ cannot list a type's
// fields, so a type declares its public ones (inherited ones included):
//
//   struct Record : Base {
//       int a; std::string b;
//       static constexpr auto PublicFields() { return std::tuple{&Record::a, &Record::b, &Base::c}; }
//   };
//
// Fields it does not list are left as they are in the destination.

#include <tuple>

namespace Zorvik {

class ShallowCopy {
public:
    template <class T>
    struct CopyMembers {
        static constexpr auto fields = T::PublicFields();
    };

    template <class T>
    static void Copy(const T& source, T& destination) {
        std::apply([&](auto... field) { ((destination.*field = source.*field), ...); }, CopyMembers<T>::fields);
    }
};

}  // namespace Zorvik
