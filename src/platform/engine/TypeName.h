#pragma once
// Readable class names for log lines and registries, in the engine's dotted
// form: TypeName<Zorvik::Account>() is "Zorvik.Account", ShortTypeName is
// "Account".

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

namespace Engine {

// The demangled name of `type` with every "::" written as ".".
inline std::string DottedTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = (status == 0 && demangled) ? std::string(demangled.get()) : std::string(type.name());
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            out.push_back('.');
            ++i;
        } else {
            out.push_back(name[i]);
        }
    }
    return out;
}

// `dotted` without its namespaces; template arguments keep theirs
// ("Zorvik.Pool<Zorvik.Item>" gives "Pool<Zorvik.Item>").
inline std::string StripNamespaces(std::string_view dotted) {
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < dotted.size(); ++i) {
        const char c = dotted[i];
        if (c == '<' || c == '(')
            ++depth;
        else if (c == '>' || c == ')')
            --depth;
        else if (c == '.' && depth == 0)
            start = i + 1;
    }
    return std::string(dotted.substr(start));
}

template <class T>
const std::string& TypeName() {
    static const std::string name = DottedTypeName(typeid(T));
    return name;
}

template <class T>
const std::string& ShortTypeName() {
    static const std::string name = StripNamespaces(TypeName<T>());
    return name;
}

}  // namespace Engine
