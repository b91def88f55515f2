#pragma once
// Asks the window system and, when that does not settle it, the OpenGL driver which renderer the
// video window should use (RendererChoice decides), and tells SDL.

// On the display thread, once SDL's video is up and before the first renderer is made (SDL reads
// its hints then). Only the first call in the process asks.
void ChooseRendererOnce();
