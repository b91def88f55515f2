#include "imaging/PixelOps.h"

#include <cstdint>

#include <opencv2/core/core_c.h>

#include "imaging/EdgeKernel.h"
#include "imaging/PixelIterator.h"
#include "imaging/WhitenKernel.h"
#include "platform/cv/calls/CloneAndErode.h"

void WhitenGreenDominant(IplImage* image)
{
    if (!image || image->nChannels != 3 || image->width <= 0) return;
    for (PixelIterator it(image, 0, 0, 0, 0); it.HasMore(); it.NextRow()) {
        WhitenPixels(it.SampleAddress(), it.VisitsLeftInRow(3));
    }
}

void ComputeEdgeMap(IplImage* image)
{
    // One pixel wide: the region would start past the row's only pixel. One or two rows: no row
    // lies off the border. Either way nothing is to change, and no snapshot is needed.
    if (!image || image->width < 2 || image->height < 3) return;

    IplImage* snapshot = CloneImageOrNull(image);
    if (!snapshot) return;  // no memory for the snapshot: the image stays as it was

    const int width = image->width;
    const int height = image->height;
    PixelIterator from(snapshot, 1, 1, width - 2, height - 2);
    PixelIterator to(image, 1, 1, width - 2, height - 2);
    for (; from.HasMore(); from.NextRow(), to.NextRow()) {
        const std::uint8_t* cur = from.SampleAddress();
        EdgeBytes(to.SampleAddress(), cur, cur - from.Step(), from.VisitsLeftInRow(1));
    }
    cvReleaseImage(&snapshot);
}
