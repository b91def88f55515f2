#pragma once
// The file of a plain sans-serif font to write the video window's texts in, as the desktop's
// font configuration (fontconfig) names it: DejaVu Sans Bold, which Debian always has, or whatever
// sans-serif face the desktop prefers. Empty when there is none; the window then writes nothing.

#include <string>

std::string SansSerifFontFile();
