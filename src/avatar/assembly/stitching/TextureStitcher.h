#pragma once
// Pixel operations that paint the avatar atlas. The atlas and every source
// are 8-bit RGBA arrays, bottom row first; pixel (x, y) of a w-wide array is
// element x + w * y. Each operation overwrites its rectangle; nothing clips
// at the right edge of a row (a wide source runs on into the next row) and
// a pixel past the end of the array is an std::out_of_range.
//
// The arithmetic is single precision on the stored bytes, in a fixed order,
// so the bytes are the same on every build (the sources are compiled
// without contraction of multiply-adds).
//
// The Async forms read their sources now, on the main thread, and queue the
// per-pixel loop on the worker pool's single ordered queue: queued jobs run
// in call order, so the result equals the synchronous calls in that order.
// They hold the atlas array by shared pointer so a job never outlives it.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/engine/Coroutine.h"
#include "platform/math/Color.h"
#include "platform/math/Color32.h"
#include "platform/render/Texture2D.h"

namespace Zorvik {

class TextureStitcher {
public:
    using Pixels = std::vector<Engine::Color32>;
    using SharedPixels = std::shared_ptr<Pixels>;

    // 1/255 in single precision (bits 0x3B808081).
    static constexpr float c_col_byte_to_float = 0.003921568859368563f;

    static int get1DFrom2D(int size_x, int pos_x, int pos_y) { return pos_x + size_x * pos_y; }

    // Clamped to 0..1, times 255, rounded to nearest with halves to even.
    static Engine::Color32 toColor32(const Engine::Color& c);

    static void plopSkinOnPixelArray(std::span<Engine::Color32> plopee_array, int plopee_width, int plopee_height,
                                     int left, int bottom, const Engine::Texture2D& plopper, Engine::Color c1,
                                     Engine::Color c2, Engine::Color c3, Engine::Color default_c);
    static void plopEyesOnPixelArray(std::span<Engine::Color32> plopee_array, int plopee_width, int plopee_height,
                                     int left, int bottom, const Engine::Texture2D& plopper, Engine::Color c1,
                                     Engine::Color c2, float boost);
    // decal may be null. A decal of another size than the mask draws nothing
    // and logs why.
    static void plopPatternToPixelArray(std::span<Engine::Color32> plopee_array, int plopee_width, int plopee_height,
                                        const Engine::Texture2D& texture, const Engine::Texture2D* decal, int left,
                                        int bottom, Engine::Color c1, Engine::Color c2);
    static void plopFlatColorOnPixelArray(std::span<Engine::Color32> plopee_array, int plopee_width,
                                          int plopee_height, int left, int bottom, int width, int height,
                                          Engine::Color c1);
    static void plopFlatColorOnPixelArrayNoAlpha(std::span<Engine::Color32> plopee_array, int plopee_width,
                                                 int plopee_height, int left, int bottom, int width, int height,
                                                 Engine::Color c1);
    static void plopFlatTextureToPixelArray(std::span<Engine::Color32> plopee_array, int plopee_width,
                                            int plopee_height, const Engine::Texture2D& plopper, int left,
                                            int bottom);
    static void plopFlatTextureToPixelArrayNoAlpha(std::span<Engine::Color32> plopee_array, int plopee_width,
                                                   int plopee_height, const Engine::Texture2D& plopper, int left,
                                                   int bottom);

    // The asynchronous skin form skips pixels past the end of the array.
    static void plopSkinOnPixelArrayAsync(SharedPixels plopee_array, int plopee_width, int plopee_height, int left,
                                          int bottom, const Engine::Texture2D& plopper, Engine::Color c1,
                                          Engine::Color c2, Engine::Color c3, Engine::Color default_c);
    static void plopEyesOnPixelArrayAsync(SharedPixels plopee_array, int plopee_width, int plopee_height, int left,
                                          int bottom, const Engine::Texture2D& plopper, Engine::Color c1,
                                          Engine::Color c2, float boost);
    // A routine: the first step reads the mask (and, without a decal, queues
    // the job); with a decal the second step reads it and queues the job.
    // The textures must outlive the routine.
    static Engine::Coroutine plopPatternToPixelArrayAsync(SharedPixels plopee_array, int plopee_width,
                                                          int plopee_height, std::shared_ptr<Engine::Texture2D> texture,
                                                          std::shared_ptr<Engine::Texture2D> decal, int left,
                                                          int bottom, Engine::Color c1, Engine::Color c2);
    static void plopFlatColorOnPixelArrayAsync(SharedPixels plopee_array, int plopee_width, int plopee_height,
                                               int left, int bottom, int width, int height, Engine::Color c1);
    static void plopFlatColorOnPixelArrayNoAlphaAsync(SharedPixels plopee_array, int plopee_width,
                                                      int plopee_height, int left, int bottom, int width, int height,
                                                      Engine::Color c1);
    static void plopFlatTextureToPixelArrayAsync(SharedPixels plopee_array, int plopee_width, int plopee_height,
                                                 const Engine::Texture2D& plopper, int left, int bottom);
    static void plopFlatTextureToPixelArrayNoAlphaAsync(SharedPixels plopee_array, int plopee_width,
                                                        int plopee_height, const Engine::Texture2D& plopper, int left,
                                                        int bottom);

    // The loops over already-read source pixels (the workers run these).
    struct Source {
        Pixels pixels;
        int width = 0;
        int height = 0;
    };
    static Source read(const Engine::Texture2D& t);
    static void skin(std::span<Engine::Color32> atlas, int atlasWidth, int left, int bottom, const Source& src,
                     Engine::Color c1, Engine::Color c2, Engine::Color c3, Engine::Color d, bool skipOutside);
    static void eyes(std::span<Engine::Color32> atlas, int atlasWidth, int left, int bottom, const Source& src,
                     Engine::Color c1, Engine::Color c2, float boost);
    static void pattern(std::span<Engine::Color32> atlas, int atlasWidth, int left, int bottom, const Source& mask,
                        const Source* decal, Engine::Color c1, Engine::Color c2);
    static void flatColor(std::span<Engine::Color32> atlas, int atlasWidth, int left, int bottom, int width,
                          int height, Engine::Color c1, bool keepAlpha);
    static void flatTexture(std::span<Engine::Color32> atlas, int atlasWidth, int left, int bottom, const Source& src,
                            bool keepAlpha);
    static void logDecalMismatch(const std::string& decalName, const Source& mask, const Source& decal);
};

}  // namespace Zorvik
