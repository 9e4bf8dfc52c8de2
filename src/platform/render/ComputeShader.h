#pragma once
// Compute kernels as the app sees them: a named asset listing its kernels,
// with integer, float, buffer and texture parameters, dispatched in thread
// groups. There is no GPU: each kernel name has a CPU emulation
// (ComputeKernels.h) that runs inside Dispatch over the same buffer layouts
// a GPU kernel would, so readers of the buffers see what a device gives.
//
// Compute shaders are resources, a ".compute" file of JSON
//   {"kernels": ["TextureToBuffer"], "threadGroupSize": [16, 16, 1]}
// (threadGroupSize optional). Parameters are per shader, buffers and
// textures per kernel, as in the engine.
//
// Graphics memory: a device description with "graphics.memorySize" (MB)
// above 0 caps what graphics buffers may hold; a dispatch while the live
// buffers (ComputeBuffer::LiveBytes) exceed it does not run, leaving its
// buffers as they were (what a device with exhausted memory gives back).
// A dispatch on a device without compute support
// (SupportedOnDevice) does not run either.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Asset.h"

namespace Engine {

class ComputeBuffer;
class Texture;
struct ResourceFile;

class ComputeShader : public Asset {
public:
    ComputeShader(std::string name, std::vector<std::string> kernels, std::array<int, 3> threadGroupSize = {16, 16, 1});

    static std::shared_ptr<Asset> FromFile(const ResourceFile& file);
    // The device runs compute kernels: "graphics.computeShaders" of the
    // device description (true when missing).
    static bool SupportedOnDevice();

    // The index of a kernel; std::invalid_argument when the shader has none
    // of that name.
    int FindKernel(std::string_view name) const;
    bool HasKernel(std::string_view name) const;
    const std::vector<std::string>& kernels() const noexcept { return m_kernels; }
    std::array<int, 3> threadGroupSize() const noexcept { return m_groupSize; }

    void SetInt(std::string_view name, int value);
    void SetFloat(std::string_view name, float value);
    void SetBuffer(int kernel, std::string_view name, ComputeBuffer* buffer);
    void SetTexture(int kernel, std::string_view name, std::shared_ptr<Texture> texture);

    int GetInt(std::string_view name) const;      // 0 when unset
    float GetFloat(std::string_view name) const;  // 0 when unset
    ComputeBuffer* GetBuffer(int kernel, std::string_view name) const;
    std::shared_ptr<Texture> GetTexture(int kernel, std::string_view name) const;

    // Runs the kernel over x * y * z thread groups (see the top). A bad
    // kernel index is std::out_of_range; a kernel name without an emulation
    // is std::runtime_error.
    void Dispatch(int kernel, int groupsX, int groupsY, int groupsZ);
    // Dispatches that ran, for tests.
    int dispatchCount() const noexcept { return m_dispatches; }

private:
    std::vector<std::string> m_kernels;
    std::array<int, 3> m_groupSize;
    std::map<std::string, int, std::less<>> m_ints;
    std::map<std::string, float, std::less<>> m_floats;
    std::map<std::pair<int, std::string>, ComputeBuffer*, std::less<>> m_buffers;
    std::map<std::pair<int, std::string>, std::shared_ptr<Texture>, std::less<>> m_textures;
    int m_dispatches = 0;
};

}  // namespace Engine
