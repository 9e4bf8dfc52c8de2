#pragma once
// The floor loop of a mix: one source's frames resampled by linear
// interpolation at a fixed step and added with a gain per ear into an
// interleaved stereo buffer. `data` holds at least frames * step + 2 samples,
// so no frame wraps.

#include <cstddef>

namespace ZorvikBench {

inline void ResampleAdd(const float* data, double step, float* out, std::size_t frames, float gl, float gr) {
    for (std::size_t n = 0; n < frames; ++n) {
        const double p = double(n) * step;
        const int i0 = static_cast<int>(p);
        const float frac = static_cast<float>(p - double(i0));
        const float v = data[i0] + (data[i0 + 1] - data[i0]) * frac;
        out[2 * n] += v * gl;
        out[2 * n + 1] += v * gr;
    }
}

}  // namespace ZorvikBench
