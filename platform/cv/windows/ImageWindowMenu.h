#pragma once
// The image window's menu, opened by a right click, in Italian, each entry also a key on the
// window: "Salva immagine..." (Ctrl+S), "Copia immagine" (Ctrl+C), "Dimensione reale" (Ctrl+1),
// "Adatta alla finestra" (Ctrl+0), and the checked "Sincronizza le finestre", which turns the
// windows' following each other (WindowFollowing.h) off and on for all of them. Ctrl+plus and
// Ctrl+minus zoom in and out. Saving and copying take the picture itself, whatever the zoom.

class ImageWindow;
class WindowFollowing;

void AddImageWindowMenu(ImageWindow* window, WindowFollowing* following);
