#pragma once
// The video window's text box: a line of white text on a shaded box, legible over any picture,
// drawn with SDL_ttf in the desktop's sans-serif font at a size that follows the window's height.
// On the display thread only. Without a font (none installed, or SDL_ttf failing) it draws nothing,
// and the window goes on without its text.

#include <SDL_surface.h>

#include <map>
#include <memory>
#include <string>

typedef struct _TTF_Font TTF_Font;

class PositionBox {
public:
    PositionBox() = default;
    ~PositionBox();
    PositionBox(const PositionBox&) = delete;
    PositionBox& operator=(const PositionBox&) = delete;

    // `text` (UTF-8) in its box, for a window `windowHeight` pixels high: 32-bit ARGB with the box
    // half transparent, kept until the next Draw or Clear; null when it cannot be drawn.
    SDL_Surface* Draw(const std::string& text, int windowHeight);
    void Clear();

private:
    struct SurfaceDeleter {
        void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
    };
    using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

    TTF_Font* FontOfSize(int points);
    SurfacePtr Compose(const std::string& text, int windowHeight);

    bool m_triedLoading = false;
    bool m_ttfStarted = false;
    std::string m_fontFile;
    std::map<int, TTF_Font*> m_fonts;  // owned, by size
    SurfacePtr m_current;
};

// Where a box of `boxW` x `boxH` goes in a `outW` x `outH` window: its top-left corner, with a margin.
SDL_Rect PositionBoxPlace(int outW, int outH, int boxW, int boxH);
