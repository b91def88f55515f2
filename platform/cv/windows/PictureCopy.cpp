/*
 * Copies the visible part of an IplImage into a QImage row by row, and lends a QImage's pixels
 * back as an IplImage header without copying. Everything that can refuse an image is checked
 * before the destination changes, so a failed copy leaves it whole. The formats produced by the
 * copy are the ones the header direction accepts.
 */
#include "platform/cv/windows/PictureCopy.h"

#include <cstdint>
#include <cstring>

#include "platform/cv/memory/ImageMemory.h"

namespace {

struct Region {
    int x, y, width, height;
};

// The part of the image a display shows: its region of interest, or all of it.
Region ShownRegion(const IplImage& image)
{
    if (!image.roi) return {0, 0, image.width, image.height};
    return {image.roi->xOffset, image.roi->yOffset, image.roi->width, image.roi->height};
}

bool RegionInside(const Region& r, const IplImage& image)
{
    // Subtracting instead of adding x and width keeps huge offsets from overflowing. In an image
    // 100 wide, a region 10 wide may start at 90 (90 <= 90) but not at 91.
    return r.width > 0 && r.height > 0 && r.x >= 0 && r.y >= 0 && r.x <= image.width - r.width &&
           r.y <= image.height - r.height;
}

QImage::Format FormatOf(const IplImage& image)
{
    if (image.depth != IPL_DEPTH_8U || image.dataOrder != IPL_DATA_ORDER_PIXEL) return QImage::Format_Invalid;
    if (image.nChannels == 3) return QImage::Format_BGR888;
    if (image.nChannels == 1) return QImage::Format_Grayscale8;
    return QImage::Format_Invalid;
}

}  // namespace

QImage CopyPicture(const IplImage* image)
{
    QImage picture;
    return CopyPictureInto(image, &picture) ? picture : QImage();
}

bool CopyPictureInto(const IplImage* image, QImage* picture)
{
    if (!picture || !image || !image->imageData || image->width <= 0 || image->height <= 0) return false;
    const QImage::Format format = FormatOf(*image);
    const Region region = ShownRegion(*image);
    if (format == QImage::Format_Invalid || !RegionInside(region, *image)) return false;
    const std::int64_t rowBytes = std::int64_t{image->width} * image->nChannels;
    // Five pixels of 3 channels need 15 bytes: a step of 16 passes, 12 or a negative one is
    // refused. The 64-bit product cannot overflow.
    if (image->widthStep < rowBytes) return false;
    // An imageSize of 0 or less skips this test.
    if (image->imageSize > 0 && std::int64_t{image->widthStep} * image->height > image->imageSize) return false;

    const QSize size(region.width, region.height);
    // A shared picture is replaced here, since scanLine would otherwise detach it by copying old
    // pixels that the loop then overwrites.
    if (picture->size() != size || picture->format() != format || !picture->isDetached()) {
        QImage fresh(size, format);  // null when there is no memory
        if (fresh.isNull()) return false;
        PreferHugePages(fresh.bits(), static_cast<std::size_t>(fresh.sizeInBytes()));
        *picture = fresh;
    }
    const std::size_t copied = static_cast<std::size_t>(region.width) * image->nChannels;
    const bool upsideDown = image->origin == IPL_ORIGIN_BL;
    for (int y = 0; y < region.height; ++y) {
        // The flip stays within the region: with y 2 and height 4, the first row written comes
        // from row 5 and the last from row 2.
        const int from = region.y + (upsideDown ? region.height - 1 - y : y);
        const char* row = image->imageData + std::int64_t{from} * image->widthStep +
                          std::int64_t{region.x} * image->nChannels;
        std::memcpy(picture->scanLine(y), row, copied);
    }
    return true;
}

int ChannelsOf(const QImage& picture)
{
    switch (picture.format()) {
    case QImage::Format_BGR888: return 3;
    case QImage::Format_Grayscale8: return 1;
    default: return 0;
    }
}

bool PictureHeader(const QImage& picture, IplImage* header)
{
    const int channels = ChannelsOf(picture);
    if (!header || channels == 0 || picture.isNull()) return false;
    // This call sets a row step of its own reckoning; cvSetData then puts QImage's real
    // bytesPerLine in its place.
    cvInitImageHeader(header, cvSize(picture.width(), picture.height()), IPL_DEPTH_8U, channels);
    // The header is only ever read through: saving and copying do not write the picture.
    cvSetData(header, const_cast<uchar*>(picture.constBits()), static_cast<int>(picture.bytesPerLine()));
    return true;
}
