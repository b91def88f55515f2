#pragma once
// Saving a shown picture where the user says: a save box titled "Salva immagine", then the
// picture written by SaveImageFile (ImageSaving.h); a write that fails says why in a message box.

#include <QImage>
#include <QString>

class QWidget;

// The box belongs to `window` (only that window waits for it) and proposes `name` with ".png" in
// the folder the user saved in last, or the user's pictures folder. Cancelling it writes nothing.
void SavePictureWithBox(QWidget* window, const QImage& picture, const QString& name);
