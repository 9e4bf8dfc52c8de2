#pragma once
// The CPU emulations of the compute kernels the app's shaders name, found
// by kernel name at dispatch (ComputeShader.h). Each works over the buffer
// layout its users fix; ComputeKernels.cpp documents each layout.

#include <array>
#include <functional>
#include <string_view>

namespace Engine {

class ComputeShader;

struct KernelDispatch {
    ComputeShader& shader;
    int kernel;
    std::array<int, 3> groups;     // thread groups per axis
    std::array<int, 3> groupSize;  // threads per group per axis
};

class ComputeKernels {
public:
    using Program = std::function<void(const KernelDispatch&)>;
    // The emulation of a kernel name; null when there is none.
    static const Program* Find(std::string_view kernelName);
};

}  // namespace Engine
