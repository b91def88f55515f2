#pragma once
// The texts an image window writes over its picture: a pixel's values under the mouse and inside
// the pixel, and the zoom. Samples are given as the picture stores them: 3 a pixel in blue, green,
// red order, or 1 (grey).

#include <QString>

#include <cstdint>

// "x 120, y 45 · B 12 G 200 R 40"; a grey pixel "x 120, y 45 · grigio 87".
QString PixelValuesText(int x, int y, const std::uint8_t* samples, int channels);

// A line written inside a pixel, for channel 0, 1 or 2 of a colour pixel ("B 12", "G 200",
// "R 40"), or the grey pixel's one value (channels 1: "87").
QString PixelValueLine(int channel, int channels, std::uint8_t value);

// The zoom in percent of the picture's own size: "200 %", "33 %", "1600 %".
QString ZoomText(double scale);

enum class TextShade { Dark, Light };
// The shade of text that reads best on a pixel: dark on light pixels, light on dark ones (whichever
// contrasts more with the pixel's luminance).
TextShade TextShadeOn(const std::uint8_t* samples, int channels);

// Whether a picture pixel of `pixelSize` device pixels holds `lines` lines of text of
// `lineHeight` device pixels and `widestLine` wide, with a little room around them. Never below
// kSmallestValuesPixel: smaller, the values would crowd out the picture.
constexpr double kSmallestValuesPixel = 40.0;
bool RoomForValues(double pixelSize, double lineHeight, double widestLine, int lines);
