#include "platform/cv/windows/PixelValuePainter.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "platform/cv/windows/PictureCopy.h"
#include "platform/cv/windows/ViewTexts.h"

namespace {

constexpr int kKinds = 4;  // blue, green, red, grey

int KindOf(int channel, int channels) { return channels == 1 ? 3 : channel; }

// Device pixels: whole ones keep the labels' glyphs as sharp as they were drawn. Halves go up
// wherever they are: rounding away from zero would put a label a pixel lower above the view's
// top than below it, and a pan, which moves what is painted, would then leave it elsewhere than a
// paint of the whole view puts it.
double OnDeviceGrid(double logical, double ratio) { return std::floor(logical * ratio + 0.5) / ratio; }

}  // namespace

void PixelValuePainter::Prepare(const QFont& font, double ratio)
{
    if (ratio == m_ratio && font == m_font && !m_labels.empty()) return;
    m_font = font;
    m_ratio = ratio;
    m_labels.assign(kKinds * 256 * 2, QImage());
    m_inkTops.assign(kKinds * 256 * 2, 0);
    const QFontMetricsF metrics(font);
    m_lineHeight = metrics.height();
    m_widest = 0.0;
    for (const char* widest : {"B 888", "G 888", "R 888", "888"}) {
        m_widest = std::max(m_widest, metrics.horizontalAdvance(QString::fromLatin1(widest)));
    }
}

bool PixelValuePainter::Fits(double scale, const QFont& font, double ratio, int channels)
{
    Prepare(font, ratio);
    return RoomForValues(scale, m_lineHeight * ratio, m_widest * ratio, channels);
}

const QImage& PixelValuePainter::Label(int channel, int channels, unsigned char value, bool dark, int* inkTop)
{
    const std::size_t index = (KindOf(channel, channels) * 256 + value) * 2 + (dark ? 1 : 0);
    QImage& label = m_labels[index];
    *inkTop = m_inkTops[index];
    if (!label.isNull()) return label;
    const QString text = PixelValueLine(channel, channels, value);
    const QFontMetricsF metrics(m_font);
    const QSizeF size(metrics.horizontalAdvance(text) + 2, m_lineHeight);
    label = QImage(static_cast<int>(std::ceil(size.width() * m_ratio)), static_cast<int>(std::ceil(size.height() * m_ratio)),
                   QImage::Format_ARGB32_Premultiplied);
    if (label.isNull()) return label;  // no memory: this line goes unwritten
    label.setDevicePixelRatio(m_ratio);
    label.fill(Qt::transparent);
    {
        QPainter painter(&label);
        painter.setFont(m_font);
        painter.setPen(dark ? QColor(0, 0, 0) : QColor(255, 255, 255));
        painter.drawText(QRectF(QPointF(0, 0), size), Qt::AlignCenter, text);
    }
    // Only the rows that hold ink are kept: every paint blends the whole label, and a line's
    // height is mostly the font's room above and below its digits.
    int first = 0, last = label.height() - 1;
    const auto inked = [&label](int y) {
        const auto* row = reinterpret_cast<const QRgb*>(label.constScanLine(y));
        return std::any_of(row, row + label.width(), [](QRgb p) { return qAlpha(p) != 0; });
    };
    while (first < last && !inked(first)) ++first;
    while (last > first && !inked(last)) --last;
    label = label.copy(0, first, label.width(), last - first + 1);
    label.setDevicePixelRatio(m_ratio);
    m_inkTops[index] = *inkTop = first;
    return label;
}

void PixelValuePainter::Paint(QPainter& painter, const QImage& picture, const PictureGeometry& geometry,
                              const QRect& pixels, const QFont& font)
{
    const int channels = ChannelsOf(picture);
    if (channels == 0) return;
    Prepare(font, geometry.ratio);
    const QRect within = pixels.intersected(picture.rect());
    const double cell = geometry.scale / geometry.ratio;  // a pixel's side, logical pixels
    const double block = channels * m_lineHeight;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        const uchar* row = picture.constScanLine(y);
        for (int x = within.left(); x <= within.right(); ++x) {
            const uchar* samples = row + x * channels;
            const bool dark = TextShadeOn(samples, channels) == TextShade::Dark;
            const QPointF centre = geometry.ViewAt(QPointF(x, y)) + QPointF(cell, cell) / 2;
            double top = centre.y() - block / 2;
            for (int channel = 0; channel < channels; ++channel, top += m_lineHeight) {
                int inkTop = 0;
                const QImage& label = Label(channel, channels, samples[channel], dark, &inkTop);
                if (label.isNull()) continue;
                const double width = label.width() / geometry.ratio;
                painter.drawImage(QPointF(OnDeviceGrid(centre.x() - width / 2, geometry.ratio),
                                          OnDeviceGrid(top, geometry.ratio) + inkTop / geometry.ratio),
                                  label);
            }
        }
    }
}
