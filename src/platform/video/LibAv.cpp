#include "platform/video/LibAv.h"

#include <dlfcn.h>

namespace Engine {

namespace {
std::string Soname(const char* library, int major) { return std::string(library) + ".so." + std::to_string(major); }
}  // namespace

const LibAv::Sonames& LibAv::CompiledSonames() {
    static const Sonames sonames = {
        Soname("libavformat", LIBAVFORMAT_VERSION_MAJOR), Soname("libavcodec", LIBAVCODEC_VERSION_MAJOR),
        Soname("libavutil", LIBAVUTIL_VERSION_MAJOR),     Soname("libswscale", LIBSWSCALE_VERSION_MAJOR),
        Soname("libswresample", LIBSWRESAMPLE_VERSION_MAJOR)};
    return sonames;
}

const LibAv* LibAv::Get(std::string& error) {
    static Loader loader(CompiledSonames());
    return loader.Get(error);
}

const LibAv* LibAv::Loader::Get(std::string& error) {
    std::call_once(m_once, [this] { Load(); });
    if (!m_table) error = m_error;
    return m_table.get();
}

void LibAv::Loader::Load() {
    std::array<void*, kLibraries> handles{};
    // A library that opened stays open even when the set is refused: the
    // libraries' initialisers allocate what only their own globals hold, and
    // unloading them would lose it (and their exit handlers with it).
    auto fail = [&](const char* reason) {
        m_error = std::string("video libraries could not be loaded: ") + (reason ? reason : "unknown error");
    };
    for (std::size_t i = 0; i < handles.size(); ++i) {
        // Local: the symbols are reached through the table only.
        handles[i] = dlopen(m_sonames[i].c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handles[i]) return fail(dlerror());
    }
    auto table = std::make_unique<LibAv>();
    dlerror();
#define ZORVIK_LIBAV_RESOLVE(library, name)                                           \
    table->name = reinterpret_cast<decltype(&::name)>(dlsym(handles[library], #name)); \
    if (!table->name) return fail(dlerror());
    ZORVIK_LIBAV_FUNCTIONS(ZORVIK_LIBAV_RESOLVE)
#undef ZORVIK_LIBAV_RESOLVE
    // Loaded for good: decoders and their contexts may live until the process ends.
    m_table = std::move(table);
}

}  // namespace Engine
