#include "platform/cv/ScaledPicture.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/cv/ImageMemory.h"

namespace {

int TypeOf(const QImage& picture)
{
    if (picture.format() == QImage::Format_BGR888) return CV_8UC3;
    if (picture.format() == QImage::Format_Grayscale8) return CV_8UC1;
    return -1;
}

// Picture pixels [first, last) that the scaled span [from, to) touches.
void SourceSpan(int from, int to, double scale, int size, int* first, int* last)
{
    *first = std::clamp(static_cast<int>(std::floor(from / scale)), 0, size);
    *last = std::clamp(static_cast<int>(std::ceil(to / scale)), *first, size);
}

// A smooth shrink, without the cost of averaging every picture pixel under each screen pixel
// (OpenCV's area averaging costs about 55 ms for a 6000x4000 picture on a 1920x1080 screen, a
// third of a click's whole time there). Down to half size that averaging is cheap and is kept.
// Beyond, the picture is brought to twice the wanted size by linear interpolation, which then
// still weighs every picture pixel (its samples lie less than two pixels apart), and the 2x2
// blocks of that are averaged: about 20 ms for the same picture. A shrink beyond a quarter first
// averages whole k x k blocks (OpenCV's fast path for a whole factor), leaving out fewer than k
// columns and rows at the far edges, a sliver no one sees at that scale.
void ShrinkSmoothly(const cv::Mat& part, double scale, cv::Size size, cv::Mat* into)
{
    if (scale >= 0.5) {
        cv::resize(part, *into, size, 0, 0, cv::INTER_AREA);
        return;
    }
    cv::Mat from = part;
    cv::Mat blocks;
    const int factor = static_cast<int>(1.0 / (2.0 * scale));
    if (factor >= 2 && part.cols / factor >= 2 * size.width && part.rows / factor >= 2 * size.height) {
        const cv::Size reduced(part.cols / factor, part.rows / factor);
        cv::resize(part(cv::Rect(0, 0, reduced.width * factor, reduced.height * factor)), blocks, reduced, 0, 0,
                   cv::INTER_AREA);
        from = blocks;
    }
    cv::Mat twice;
    cv::resize(from, twice, size * 2, 0, 0, cv::INTER_LINEAR);
    cv::resize(twice, *into, size, 0, 0, cv::INTER_AREA);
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
        } else {
            cv::Mat scaled;
            if (scale < 1) {
                ShrinkSmoothly(part, scale, cv::Size(width, height), &scaled);
            } else {
                cv::resize(part, scaled, cv::Size(width, height), 0, 0, cv::INTER_NEAREST);
            }
            cv::cvtColor(scaled, into, toScreen);
        }
        // The conversions wrote into the image's own rows: a reallocation would mean they did not.
        if (into.data != shown.bits()) return {};
    } catch (const std::exception&) {
        return {};
    }
    // A shrink's intermediate images, tens of megabytes for a photo, are freed by now. The image
    // memory the process keeps for its next command is not to hold them for good.
    if (scale < 1) ReturnFreeMemory();
    if (origin) *origin = QPoint(left, top);
    return shown;
}
