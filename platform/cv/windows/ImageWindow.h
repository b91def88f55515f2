#pragma once
// One image window: a top-level window titled with its name whose whole area is the picture. A
// picture that fits the screen is shown one picture pixel on one device pixel; a larger one is
// scaled down, smoothly, to the size it is laid out at. The user zooms with Ctrl+wheel, Ctrl+plus
// and Ctrl+minus, fits with Ctrl+0, goes back to 1:1 with Ctrl+1 (the window growing within the
// screen towards the picture's size), and pans a picture larger than
// the window by dragging it or with the wheel. Zooming changes only what is on the screen, never
// the picture or the title; a change of zoom shows its percent for a moment in a corner of the
// picture. Right-click opens the window's menu (ImageWindowMenu.h).
//
// The mouse resting on the picture shows, after the usual tooltip delay, the picture pixel under
// it and its values; zoomed in until a pixel holds them, every visible pixel shows its values
// inside it.
//
// The window keeps one copy of the picture it shows and, for the screen, one copy of its visible
// part at the current zoom, remade when the zoom or the visible part changes, not at every paint.

#include <QAbstractScrollArea>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

#include "platform/cv/windows/PictureGeometry.h"
#include "platform/cv/windows/PixelValuePainter.h"
#include "platform/cv/windows/ZoomIndicator.h"

class QAction;
class QPainter;
class QRegion;

class ImageWindow final : public QAbstractScrollArea {
public:
    // `name` is the title, shown exactly as given.
    explicit ImageWindow(const QString& name);

    const QString& Name() const { return m_name; }

    // Shows `picture` (kept, not copied again). A picture of another size than the one shown
    // before, or the first one, is shown whole in the window as it is, at most at its size, and
    // true is returned (the window is then laid out anew, LayOut); a picture of the same size
    // keeps the window, its zoom and its pan.
    bool ShowPicture(const QImage& picture);
    // Shows the picture at `scale`, which fits it to `area`, the size the window's area takes.
    void LayOut(double scale, const QSize& area);
    // Forgets the picture, as a closed window does.
    void DropPicture();
    // Hands the picture over, so that a new one of the same size may be written into its memory,
    // and takes it back unchanged when that could not be done.
    QImage TakePicture();
    void PutBackPicture(const QImage& picture);
    const QImage& Picture() const { return m_picture; }

    // Device pixels per picture pixel on the screen now.
    double Scale() const { return m_scale; }
    // True while the scale follows the window's size so that the whole picture fits it.
    bool Fitting() const { return m_fitting; }
    void ZoomIn();
    void ZoomOut();
    void ShowActualSize();
    void FitToWindow();
    // Zooms by `factor`, keeping the picture point under `anchor` (in the window's own pixels)
    // where it is.
    void ZoomAt(double factor, const QPointF& anchor);
    // Where the picture's top-left corner lies in the window's own pixels (negative when panned).
    QPoint PictureOffset() const;
    // The picture's place in the window's view now.
    PictureGeometry Geometry() const;
    // The picture point in the middle of the view.
    QPointF ViewCentre() const;
    // Shows the picture at `scale` with picture point `centre` in the middle of the view (as far
    // as the picture reaches), as another window of a picture of this size shows it.
    void FollowView(double scale, const QPointF& centre);
    // Called whenever the zoom or the part of the picture shown changes.
    void SetOnViewChanged(std::function<void()> onViewChanged) { m_onViewChanged = std::move(onViewChanged); }

    // The tooltip's text for a point of the view: the pixel under it and its values, empty off the
    // picture.
    QString ValuesAt(const QPointF& point) const;
    // True while pixels are large enough for their values to be written in them.
    bool ShowsValuesInPixels();
    // The zoom shown in the picture's corner now, empty when none is.
    QString ZoomShown() const { return m_zoomIndicator.Text(); }

    // The actions of the window's menu, in its order.
    const QList<QAction*>& MenuActions() const { return m_menuActions; }
    void AddMenuAction(QAction* action);

    // Called when the user closes the window (not when the program destroys it).
    void SetOnClosed(std::function<void()> onClosed) { m_onClosed = std::move(onClosed); }

protected:
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    double FittingScale() const;
    // The scaled picture's size in device pixels.
    QSize ScaledPictureSize() const;
    // The scale a zoom by `factor` reaches: it stops at 1:1 and at the fit on its way, and stays
    // between the whole picture and kLargestScale.
    double ZoomTarget(double factor) const;
    void SetScale(double scale, const QPointF& anchor);
    // Grows the window, within its screen, towards the size that shows the picture whole at
    // `scale`.
    void GrowToShow(double scale);
    // Shows the picture at `scale` with picture point `centre` in the middle of the view.
    void ShowAbout(double scale, const QPointF& centre);
    void UpdateScrollRanges();
    QSize ViewSize() const;
    // The part of the scaled picture that the window shows now, in its device pixels.
    QRect VisibleScaled() const;
    bool CanPan() const;
    void ShowValuesTip(const QPoint& point, const QPoint& global);
    // Writes the values of the pixels under `area` of the view, when pixels hold them.
    void PaintValues(QPainter& painter, const QRegion& area);
    void ViewChanged();

    QString m_name;
    QImage m_picture;
    // The size of the picture shown last, kept while the picture is handed over.
    QSize m_pictureSize;
    double m_scale = 1.0;
    bool m_fitting = false;

    // The screen's copy of the visible part: what it was made for, and where it lies.
    QImage m_shown;
    double m_shownScale = 0.0;
    QRect m_shownCovers;
    QPoint m_shownOrigin;

    PixelValuePainter m_values;
    ZoomIndicator m_zoomIndicator;
    // Set while a change of zoom is under way, which moves the scroll bars on its way: the change
    // is told once, when done.
    bool m_changingView = false;
    std::function<void()> m_onViewChanged;

    QPoint m_dragFrom;
    bool m_dragging = false;
    QList<QAction*> m_menuActions;
    std::function<void()> m_onClosed;
};
