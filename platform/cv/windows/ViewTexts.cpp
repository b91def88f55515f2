#include "platform/cv/windows/ViewTexts.h"

#include <algorithm>
#include <cmath>

namespace {

// Room left around the lines inside a pixel, in device pixels, on each side.
constexpr double kPixelPadding = 2.0;

// sRGB sample to linear light.
double Linear(std::uint8_t sample)
{
    const double c = sample / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

QString PixelValuesText(int x, int y, const std::uint8_t* samples, int channels)
{
    QString values;
    if (channels == 1) {
        values = QStringLiteral("grigio %1").arg(samples[0]);
    } else {
        values = QStringLiteral("B %1 G %2 R %3").arg(samples[0]).arg(samples[1]).arg(samples[2]);
    }
    return QStringLiteral("x %1, y %2 \u00b7 %3").arg(x).arg(y).arg(values);
}

QString PixelValueLine(int channel, int channels, std::uint8_t value)
{
    if (channels == 1) return QString::number(value);
    static const char kLetters[] = "BGR";
    return QStringLiteral("%1 %2").arg(QLatin1Char(kLetters[channel])).arg(value);
}

QString ZoomText(double scale)
{
    return QStringLiteral("%1 %").arg(std::lround(scale * 100));
}

TextShade TextShadeOn(const std::uint8_t* samples, int channels)
{
    // Relative luminance as the web's contrast rules define it; the shade is the one of black and
    // white whose contrast ratio with the pixel is the larger.
    const double luminance = channels == 1
        ? Linear(samples[0])
        : 0.0722 * Linear(samples[0]) + 0.7152 * Linear(samples[1]) + 0.2126 * Linear(samples[2]);
    const double withBlack = (luminance + 0.05) / 0.05;
    const double withWhite = 1.05 / (luminance + 0.05);
    return withBlack >= withWhite ? TextShade::Dark : TextShade::Light;
}

bool RoomForValues(double pixelSize, double lineHeight, double widestLine, int lines)
{
    const double needed = std::max({kSmallestValuesPixel, lines * lineHeight + 2 * kPixelPadding,
                                    widestLine + 2 * kPixelPadding});
    return pixelSize >= needed;
}
