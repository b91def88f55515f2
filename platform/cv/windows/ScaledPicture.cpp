#include "platform/cv/windows/ScaledPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/cv/windows/AreaShrink.h"
#include "platform/cv/windows/PictureCopy.h"

namespace {

int TypeOf(const QImage& picture)
{
    const int channels = ChannelsOf(picture);
    return channels > 0 ? CV_8UC(channels) : -1;
}

// Picture pixels [first, last) that the scaled span [from, to) touches.
void SourceSpan(int from, int to, double scale, int size, int* first, int* last)
{
    *first = std::clamp(static_cast<int>(std::floor(from / scale)), 0, size);
    *last = std::clamp(static_cast<int>(std::ceil(to / scale)), *first, size);
}

// Enlarges `part`, whose top-left pixel is the picture's (x0, y0), into `into`, whose top-left
// pixel is (left, top) of the picture enlarged `scale` times. Each scaled pixel takes the picture
// pixel it lies in, counted from the picture's corner, not from the part's: every part of the
// picture made at a zoom has its pixels' edges at the same places, so a part made for a pan step
// meets the part already on the screen without a seam, and the pixel the mouse is over is the
// one drawn there.
void EnlargeRegion(const cv::Mat& part, int x0, int y0, double scale, int left, int top, cv::Mat& into)
{
    const int channels = part.channels();
    std::vector<int> columns(static_cast<std::size_t>(into.cols));
    for (int d = 0; d < into.cols; ++d) {
        columns[d] = std::clamp(static_cast<int>(std::floor((left + d + 0.5) / scale)) - x0, 0, part.cols - 1);
    }
    int madeFrom = -1;
    for (int r = 0; r < into.rows; ++r) {
        const int source = std::clamp(static_cast<int>(std::floor((top + r + 0.5) / scale)) - y0, 0, part.rows - 1);
        std::uint8_t* out = into.ptr<std::uint8_t>(r);
        if (source == madeFrom) {
            // Most rows of a zoomed-in picture repeat the one above.
            std::memcpy(out, into.ptr<std::uint8_t>(r - 1), static_cast<std::size_t>(into.cols) * 4);
            continue;
        }
        const std::uint8_t* in = part.ptr<std::uint8_t>(source);
        for (int d = 0; d < into.cols; ++d) {
            const std::uint8_t* p = in + columns[d] * channels;
            out[4 * d] = p[0];
            out[4 * d + 1] = channels == 3 ? p[1] : p[0];
            out[4 * d + 2] = channels == 3 ? p[2] : p[0];
            out[4 * d + 3] = 0xff;
        }
        madeFrom = source;
    }
}

}  // namespace

QImage ScalePictureRegion(const QImage& picture, double scale, const QRect& visible, QPoint* origin)
{
    const int type = TypeOf(picture);
    if (type < 0 || !(scale > 0) || visible.isEmpty()) return {};
    int x0, x1, y0, y1;
    SourceSpan(visible.left(), visible.left() + visible.width(), scale, picture.width(), &x0, &x1);
    SourceSpan(visible.top(), visible.top() + visible.height(), scale, picture.height(), &y0, &y1);
    if (x1 <= x0 || y1 <= y0) return {};

    const int left = static_cast<int>(std::lround(x0 * scale));
    const int top = static_cast<int>(std::lround(y0 * scale));
    const int width = std::max(1, static_cast<int>(std::lround(x1 * scale)) - left);
    const int height = std::max(1, static_cast<int>(std::lround(y1 * scale)) - top);
    QImage shown(width, height, QImage::Format_RGB32);
    if (shown.isNull()) return {};
    try {
        const cv::Mat whole(picture.height(), picture.width(), type, const_cast<uchar*>(picture.constBits()),
                            static_cast<std::size_t>(picture.bytesPerLine()));
        const cv::Mat part = whole(cv::Rect(x0, y0, x1 - x0, y1 - y0));
        cv::Mat into(height, width, CV_8UC4, shown.bits(), static_cast<std::size_t>(shown.bytesPerLine()));
        const int toScreen = type == CV_8UC3 ? cv::COLOR_BGR2BGRA : cv::COLOR_GRAY2BGRA;
        if (part.cols == width && part.rows == height) {
            cv::cvtColor(part, into, toScreen);
        } else if (scale < 1) {
            const PictureRows rows{part.ptr<std::uint8_t>(0), part.step[0], part.cols, part.rows, part.channels()};
            ShrinkByAveraging(rows, width, height, shown.bits(), static_cast<std::size_t>(shown.bytesPerLine()));
        } else {
            EnlargeRegion(part, x0, y0, scale, left, top, into);
        }
        // The conversions wrote into the image's own rows: a reallocation would mean they did not.
        if (into.data != shown.bits()) return {};
    } catch (const std::exception&) {
        return {};
    }
    if (origin) *origin = QPoint(left, top);
    return shown;
}
