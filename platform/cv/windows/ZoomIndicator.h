#pragma once
// The zoom of a window shown for a moment after it changes: its percent ("200 %") in the top-right
// corner of the picture, held, then faded out. Never in the title, which is the window's name.

#include <QRect>
#include <QString>
#include <QVariantAnimation>

class QPainter;
class QWidget;

class ZoomIndicator {
public:
    // `view` is the widget it is painted on, repainted as it fades.
    explicit ZoomIndicator(QWidget* view);

    // Shows the zoom `scale` (device pixels per picture pixel) from now.
    void Show(double scale);
    // Takes it away at once (the picture it was about has gone).
    void Hide();
    // The text while it shows, empty once faded.
    QString Text() const;
    // Paints it in the top-right corner of `area` (the part of the view the picture covers).
    void Paint(QPainter& painter, const QRect& area);

private:
    QRect Place(const QRect& area) const;

    QWidget* m_view;
    QString m_text;
    double m_opacity = 0.0;
    QRect m_painted;  // where it was painted last, to be repainted as it fades
    QVariantAnimation m_fade;
};
