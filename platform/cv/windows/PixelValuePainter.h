#pragma once
// Writes a picture pixel's values inside the pixel, once pixels are large enough to hold them:
// "B 12", "G 200", "R 40" on three lines (a grey pixel's one value on one), centred, dark on light
// pixels and light on dark ones. Only the pixels asked for are written: a paint asks for the ones
// it shows.
//
// Each line is drawn from a small picture of its text (its inked rows only), made once for a font
// and a screen and kept:
// a screen of values is a few thousand lines, and laying each out anew at every paint would take
// longer than painting the picture under them.

#include <QFont>
#include <QImage>
#include <QRect>

#include <vector>

#include "platform/cv/windows/PictureGeometry.h"

class QPainter;

class PixelValuePainter {
public:
    // Whether picture pixels of `scale` device pixels hold the values of a picture of `channels`
    // samples a pixel, written in `font` on a screen of `ratio` device pixels a logical pixel.
    bool Fits(double scale, const QFont& font, double ratio, int channels);
    // Writes the values of `pixels` (a rectangle of picture pixels) of `picture` (Format_BGR888 or
    // Format_Grayscale8) where `geometry` puts them, in `font`.
    void Paint(QPainter& painter, const QImage& picture, const PictureGeometry& geometry, const QRect& pixels,
               const QFont& font);

private:
    // Makes the labels anew when the font or the screen changed.
    void Prepare(const QFont& font, double ratio);
    // The label of a line, and in `inkTop` how far below the line's top its first inked row is.
    const QImage& Label(int channel, int channels, unsigned char value, bool dark, int* inkTop);

    QFont m_font;
    double m_ratio = 0.0;
    double m_lineHeight = 0.0;  // logical pixels
    double m_widest = 0.0;      // the widest line a pixel can have, logical pixels
    // One label per line text and shade, made when first needed: 4 kinds of line (blue, green,
    // red, grey) x 256 values x 2 shades.
    std::vector<QImage> m_labels;
    std::vector<int> m_inkTops;  // device pixels
};
