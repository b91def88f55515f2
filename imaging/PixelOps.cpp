#include "imaging/PixelOps.h"

#include <cstdint>
#include <exception>

#include <opencv2/core/core_c.h>

#include "imaging/PixelIterator.h"

// The row kernels are built for baseline x86-64 and again for AVX2, chosen when the program loads,
// so the release build runs on any x86-64 and still uses wider vectors where the processor has them.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
#define MORVANE_VECTOR_CLONES __attribute__((target_clones("default", "avx2")))
#else
#define MORVANE_VECTOR_CLONES
#endif

namespace {

// `pixels` pixels of blue, green, red starting at `p`. Branch-free so that the loop vectorises: a
// pixel that does not qualify is ORed with 0 and so keeps its bytes.
MORVANE_VECTOR_CLONES
void WhitenRow(std::uint8_t* __restrict p, int pixels)
{
    for (int i = 0; i < pixels; ++i) {
        std::uint8_t* px = p + 3 * i;
        const std::uint8_t b = px[0], g = px[1], r = px[2];
        const std::uint8_t mask = (g > b && g > r) ? 0xFF : 0x00;
        px[0] = b | mask;
        px[1] = g | mask;
        px[2] = r | mask;
    }
}

// `count` bytes from `out`, each from the byte of `cur` at the same index, the byte before it, and
// the same two bytes of `above`. Sums of two bytes and their difference fit in 16 bits.
MORVANE_VECTOR_CLONES
void EdgeRow(std::uint8_t* __restrict out, const std::uint8_t* cur, const std::uint8_t* above, int count)
{
    for (int i = 0; i < count; ++i) {
        const std::int16_t now = static_cast<std::int16_t>(cur[i - 1] + cur[i]);
        const std::int16_t before = static_cast<std::int16_t>(above[i - 1] + above[i]);
        const std::int16_t v = static_cast<std::int16_t>(now - before);
        out[i] = static_cast<std::uint8_t>(v < 0 ? -v : v);
    }
}

}  // namespace

void WhitenGreenDominant(IplImage* image)
{
    if (!image || image->nChannels != 3 || image->width <= 0) return;
    for (PixelIterator it(image, 0, 0, 0, 0); it.HasMore(); it.NextRow()) {
        WhitenRow(it.SampleAddress(), it.VisitsLeftInRow(3));
    }
}

void ComputeEdgeMap(IplImage* image)
{
    // One pixel wide: the region would start past the row's only pixel. One or two rows: no row
    // lies off the border. Either way nothing is to change, and no snapshot is needed.
    if (!image || image->width < 2 || image->height < 3) return;

    IplImage* snapshot = nullptr;
    try {
        snapshot = cvCloneImage(image);
    } catch (const std::exception&) {
        return;  // no memory for the snapshot: the image stays as it was
    }
    if (!snapshot) return;

    const int width = image->width;
    const int height = image->height;
    PixelIterator from(snapshot, 1, 1, width - 2, height - 2);
    PixelIterator to(image, 1, 1, width - 2, height - 2);
    for (; from.HasMore(); from.NextRow(), to.NextRow()) {
        const std::uint8_t* cur = from.SampleAddress();
        EdgeRow(to.SampleAddress(), cur, cur - from.Step(), from.VisitsLeftInRow(1));
    }
    cvReleaseImage(&snapshot);
}
