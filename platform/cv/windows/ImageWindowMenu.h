#pragma once
// The image window's menu, opened by a right click, in Italian, each entry also a key on the
// window: "Salva immagine..." (Ctrl+S), "Copia immagine" (Ctrl+C), "Dimensione reale" (Ctrl+1),
// "Adatta alla finestra" (Ctrl+0). Ctrl+plus and Ctrl+minus zoom in and out. Saving and copying
// take the picture itself, whatever the zoom.

class ImageWindow;

void AddImageWindowMenu(ImageWindow* window);
