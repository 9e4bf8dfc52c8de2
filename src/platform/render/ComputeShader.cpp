/*
 * Loads shaders from JSON, holds their parameters and runs kernels on the CPU. Setters store
 * values by name, and Dispatch hands the shader itself to the program found for the kernel, which
 * reads those values back through the getters before Dispatch returns. Ints and floats are shared
 * by all kernels, while buffers and textures belong to one kernel index. Bindings persist between
 * dispatches until set again.
 */
#include "platform/render/ComputeShader.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/engine/Resources.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SystemInfo.h"
#include "platform/render/ComputeBuffer.h"
#include "platform/render/ComputeKernels.h"

namespace Engine {

ComputeShader::ComputeShader(std::string name, std::vector<std::string> kernels, std::array<int, 3> threadGroupSize)
    : Asset(std::move(name)), m_kernels(std::move(kernels)), m_groupSize(threadGroupSize) {}

std::shared_ptr<Asset> ComputeShader::FromFile(const ResourceFile& file) {
    const auto j = nlohmann::json::parse(file.contents);
    if (!j.is_object() || !j.contains("kernels") || !j["kernels"].is_array())
        throw std::invalid_argument("a compute shader is a JSON object with an array of kernel names");
    std::vector<std::string> kernels;
    for (const auto& k : j["kernels"]) {
        if (!k.is_string()) throw std::invalid_argument("a kernel name is a string");
        kernels.push_back(k.get<std::string>());
    }
    std::array<int, 3> size{16, 16, 1};
    if (j.contains("threadGroupSize")) {
        const auto& g = j["threadGroupSize"];
        if (!g.is_array() || g.size() != 3) throw std::invalid_argument("threadGroupSize is three integers");
        for (std::size_t i = 0; i < 3; ++i) {
            // The type test comes first, so 8.5 is rejected rather than cut to 8 by get<int>().
            if (!g[i].is_number_integer() || g[i].get<int>() < 1 || g[i].get<int>() > 1024)
                throw std::invalid_argument("a thread group side is 1 to 1024");
            size[i] = g[i].get<int>();
        }
    }
    return std::make_shared<ComputeShader>(file.name, std::move(kernels), size);
}

bool ComputeShader::SupportedOnDevice() {
    return Runtime::Get().Service<DeviceDescription>().GetBool("graphics.computeShaders", true);
}

// The index is the name's position in the JSON array, the first one if it repeats; bindings and
// Dispatch use the same index.
int ComputeShader::FindKernel(std::string_view name) const {
    for (std::size_t i = 0; i < m_kernels.size(); ++i)
        if (m_kernels[i] == name) return static_cast<int>(i);
    throw std::invalid_argument("Kernel '" + std::string(name) + "' not found in compute shader '" + this->name() + "'");
}

bool ComputeShader::HasKernel(std::string_view name) const {
    for (const auto& k : m_kernels)
        if (k == name) return true;
    return false;
}

void ComputeShader::SetInt(std::string_view name, int value) { m_ints[std::string(name)] = value; }
void ComputeShader::SetFloat(std::string_view name, float value) { m_floats[std::string(name)] = value; }
// Only the pointer is kept, and Dispatch dereferences it, so the buffer must outlive its binding.
// Binding null is allowed.
void ComputeShader::SetBuffer(int kernel, std::string_view name, ComputeBuffer* buffer) {
    m_buffers[{kernel, std::string(name)}] = buffer;
}
void ComputeShader::SetTexture(int kernel, std::string_view name, std::shared_ptr<Texture> texture) {
    m_textures[{kernel, std::string(name)}] = std::move(texture);
}

// An unset name reads as 0, so a picture kernel whose width was never set skips its pixel loops.
int ComputeShader::GetInt(std::string_view name) const {
    const auto it = m_ints.find(name);
    return it == m_ints.end() ? 0 : it->second;
}
float ComputeShader::GetFloat(std::string_view name) const {
    const auto it = m_floats.find(name);
    return it == m_floats.end() ? 0.0f : it->second;
}
ComputeBuffer* ComputeShader::GetBuffer(int kernel, std::string_view name) const {
    const auto it = m_buffers.find(std::pair<int, std::string>(kernel, std::string(name)));
    return it == m_buffers.end() ? nullptr : it->second;
}
std::shared_ptr<Texture> ComputeShader::GetTexture(int kernel, std::string_view name) const {
    const auto it = m_textures.find(std::pair<int, std::string>(kernel, std::string(name)));
    return it == m_textures.end() ? nullptr : it->second;
}

// A bad index or a kernel without a program throws, even on a device without compute support. The
// later checks return silently, leaving the buffers and the dispatch count untouched.
void ComputeShader::Dispatch(int kernel, int groupsX, int groupsY, int groupsZ) {
    if (kernel < 0 || kernel >= static_cast<int>(m_kernels.size()))
        throw std::out_of_range("ComputeShader '" + name() + "': kernel index " + std::to_string(kernel));
    const ComputeKernels::Program* program = ComputeKernels::Find(m_kernels[static_cast<std::size_t>(kernel)]);
    if (!program) throw std::runtime_error("No kernel program for '" + m_kernels[static_cast<std::size_t>(kernel)] + "'");
    if (!SupportedOnDevice()) return;
    const int memory_MB = SystemInfo::graphicsMemorySize();
    // The total covers every live buffer in the process, not just those bound here. With 1 MB,
    // 1048576 bytes still run and one word more does not; a size of 0 or less turns the limit off.
    if (memory_MB > 0 && ComputeBuffer::LiveBytes() > static_cast<std::size_t>(memory_MB) * 1024u * 1024u) return;
    // Only this kernel's bindings matter. Null passes, since the kernels treat it as an empty
    // span.
    for (const auto& [key, buffer] : m_buffers)
        if (key.first == kernel && buffer && !buffer->IsValid()) return;
    // Zero groups still run: TextureToBuffer then copies no pixels but writes its sentinel.
    if (groupsX < 0 || groupsY < 0 || groupsZ < 0) return;
    ++m_dispatches;
    (*program)(KernelDispatch{*this, kernel, {groupsX, groupsY, groupsZ}, m_groupSize});
}

}  // namespace Engine
