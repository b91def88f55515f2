/*
 * Renders a line of text into a surface that the caller may use until the next Draw or Clear. Draw
 * goes through Compose, which picks a size from the window's height, gets the font from FontOfSize
 * and blends the text onto a shaded box. SDL_ttf starts with the first font asked for, and opened
 * fonts are kept by size.
 */
#include "platform/media/display/PositionBox.h"

#include <SDL_ttf.h>

#include <algorithm>

#include "platform/media/display/FontFile.h"

namespace {

// The text's height against the window's: readable in a small window, not shouting in full screen.
constexpr int kMinPoints = 12;
constexpr int kMaxPoints = 32;
constexpr int kWindowHeightsPerPoint = 22;
constexpr Uint8 kShade = 160;  // the box's opacity, of 255

}  // namespace

PositionBox::~PositionBox()
{
    m_current.reset();
    // Fonts must be closed while SDL_ttf is still running, hence before TTF_Quit.
    for (auto& entry : m_fonts) TTF_CloseFont(entry.second);
    if (m_ttfStarted) TTF_Quit();
}

TTF_Font* PositionBox::FontOfSize(int points)
{
    // Tried once per object: after a failure later calls return null without searching again.
    if (!m_triedLoading) {
        m_triedLoading = true;
        m_fontFile = SansSerifFontFile();
        if (!m_fontFile.empty()) m_ttfStarted = TTF_Init() == 0;
    }
    if (!m_ttfStarted) return nullptr;
    auto known = m_fonts.find(points);
    if (known != m_fonts.end()) return known->second;
    TTF_Font* font = TTF_OpenFont(m_fontFile.c_str(), points);
    if (font) m_fonts[points] = font;
    return font;
}

SDL_Surface* PositionBox::Draw(const std::string& text, int windowHeight)
{
    m_current = Compose(text, windowHeight);
    return m_current.get();
}

void PositionBox::Clear() { m_current.reset(); }

PositionBox::SurfacePtr PositionBox::Compose(const std::string& text, int windowHeight)
{
    // A window 480 high gives 21 points; 1080 would give 49 and is held to 32, 200 would give 9
    // and is raised to 12.
    const int points = std::clamp(windowHeight / kWindowHeightsPerPoint, kMinPoints, kMaxPoints);
    TTF_Font* font = FontOfSize(points);
    if (!font || text.empty()) return nullptr;
    SurfacePtr line(TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255}));
    if (!line) return nullptr;
    const int padX = points / 2, padY = points / 4;
    SurfacePtr box(SDL_CreateRGBSurfaceWithFormat(0, line->w + 2 * padX, line->h + 2 * padY, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!box) return nullptr;
    SDL_FillRect(box.get(), nullptr, SDL_MapRGBA(box->format, 0, 0, 0, kShade));
    // Blending keeps the shade around and between the letters, where the text surface is
    // transparent.
    SDL_SetSurfaceBlendMode(line.get(), SDL_BLENDMODE_BLEND);
    SDL_Rect at{padX, padY, line->w, line->h};
    if (SDL_BlitSurface(line.get(), nullptr, box.get(), &at) != 0) return nullptr;
    SDL_SetSurfaceBlendMode(box.get(), SDL_BLENDMODE_BLEND);
    return box;
}

SDL_Rect PositionBoxPlace(int outW, int outH, int boxW, int boxH)
{
    // A 1280 x 720 window gets a margin of 18. In one only 20 wide the margin is 4, and a box 50
    // wide is limited to 12.
    const int margin = std::max(4, std::min(outW, outH) / 40);
    return SDL_Rect{margin, margin, std::min(boxW, std::max(outW - 2 * margin, 0)), std::min(boxH, std::max(outH - 2 * margin, 0))};
}
