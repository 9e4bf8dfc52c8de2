/*
 * Turns a set of field updates into one log line. Each entry's value is wrapped in a small view
 * that prints it by its exact type, and the shared dictionary and list formatters then lay out the
 * wrapped pairs and the null keys.
 */
#include "net/transport/ObjectRecords.h"

#include <utility>

#include "foundation/DictionaryExt.h"
#include "foundation/ListExt.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Zorvik {

namespace {

// A boxed value as log lines show it; null as nothing.
struct ValueText {
    // Held by reference, so no box is copied; the updates being printed must outlive this view.
    const NetValue& value;
    std::string ToString() const {
        if (value.IsNull()) return {};
        if (const auto* v = value.As<std::int32_t>()) return std::to_string(*v);
        if (const auto* v = value.As<std::uint32_t>()) return std::to_string(*v);
        if (const auto* v = value.As<std::int64_t>()) return std::to_string(*v);
        if (const auto* v = value.As<std::uint64_t>()) return std::to_string(*v);
        if (const auto* v = value.As<std::uint8_t>()) return std::to_string(*v);
        if (const auto* v = value.As<float>()) return detail::TextOf(*v);
        if (const auto* v = value.As<bool>()) return detail::TextOf(*v);
        if (const auto* v = value.As<std::string>()) return *v;
        if (const auto* v = value.As<Engine::Vector3>()) return v->ToString();
        if (const auto* v = value.As<Engine::Quaternion>()) return v->ToString();
        // As matches the exact type only, so a boxed enumeration ends here too and shows its
        // type's name, not its number.
        return std::string(value.TypeName());
    }
};

}  // namespace

std::string Wire::NetAutoObject::FieldUpdates::ToString() const {
    std::vector<std::pair<std::uint32_t, ValueText>> entries;
    entries.reserve(nonNullFields.size());
    for (const auto& [key, value] : nonNullFields) entries.emplace_back(key, ValueText{value});
    return DictionaryExt::ToStringDefault(entries) + ", null:" + ListExt::ToStringDefault(nullFields);
}

}  // namespace Zorvik
