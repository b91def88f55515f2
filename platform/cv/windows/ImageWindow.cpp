#include "platform/cv/windows/ImageWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/cv/windows/PictureCopy.h"
#include "platform/cv/windows/ScaledPicture.h"
#include "platform/cv/windows/ViewTexts.h"
#include "platform/cv/windows/WindowLayout.h"
#include "platform/cv/windows/WindowSurroundings.h"

namespace {

// One zoom step, by key or by one notch of the wheel: four steps double the scale, near enough.
constexpr double kZoomStep = 1.25;
// Far enough in for a pixel to hold its values written at the window's font, on a screen of twice
// the usual density too.
constexpr double kLargestScale = 128.0;
constexpr int kWheelNotch = 120;

}  // namespace

ImageWindow::ImageWindow(const QString& name) : m_name(name), m_zoomIndicator(viewport())
{
    // A name with Qt's placeholder "[*]" in it must still be shown as it is.
    QString title = name;
    setWindowTitle(title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The dialog keeps the keyboard when a picture appears beside it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // The values under the mouse follow it without a button held, and show while the user works
    // in the dialog: Qt gives tooltips to the active window alone unless told otherwise.
    viewport()->setMouseTracking(true);
    setAttribute(Qt::WA_AlwaysShowToolTips);
}

bool ImageWindow::ShowPicture(const QImage& picture)
{
    const bool newSize = picture.size() != m_pictureSize;
    // A window resized to a new picture leads no other: it is the one to take another's view.
    m_changingView = true;
    m_picture = picture;
    m_pictureSize = picture.size();
    m_shown = QImage();
    m_shownScale = 0.0;
    if (newSize && !picture.isNull()) {
        m_zoomIndicator.Hide();  // it told the zoom of the picture before
        // Whole in the window as it is, until it is laid out anew.
        const double fit = ::FitScale(picture.size(), maximumViewportSize(), devicePixelRatioF());
        m_scale = fit > 0 ? std::min(1.0, fit) : 1.0;
        m_fitting = m_scale < 1.0;
    }
    UpdateScrollRanges();
    m_changingView = false;
    viewport()->update();
    return newSize && !picture.isNull();
}

void ImageWindow::LayOut(double scale, const QSize& area)
{
    m_changingView = true;
    m_scale = scale;
    m_fitting = scale < 1.0;
    // The picture fits the new size by construction: no scroll bar is to take room from it.
    horizontalScrollBar()->setRange(0, 0);
    verticalScrollBar()->setRange(0, 0);
    resize(area);
    UpdateScrollRanges();
    m_changingView = false;
    viewport()->update();
}

void ImageWindow::DropPicture()
{
    m_picture = QImage();
    m_shown = QImage();
    m_shownScale = 0.0;
}

QImage ImageWindow::TakePicture()
{
    QImage picture = m_picture;
    DropPicture();
    return picture;
}

void ImageWindow::PutBackPicture(const QImage& picture)
{
    m_picture = picture;
    viewport()->update();
}

void ImageWindow::ZoomIn()
{
    if (m_picture.isNull()) return;
    const double target = ZoomTarget(kZoomStep);
    m_fitting = IsFitScale(target, FittingScale());
    ShowAbout(target, ViewCentre());
}

void ImageWindow::ZoomOut()
{
    if (m_picture.isNull()) return;
    const double target = ZoomTarget(1.0 / kZoomStep);
    m_fitting = IsFitScale(target, FittingScale());
    ShowAbout(target, ViewCentre());
}

void ImageWindow::ShowActualSize()
{
    if (m_picture.isNull()) return;
    m_fitting = false;
    const QPointF centre = ViewCentre();
    GrowToShow(1.0);
    ShowAbout(1.0, centre);
}

void ImageWindow::GrowToShow(double scale)
{
    if (!isWindow() || !isVisible()) return;
    const QSize wanted = LogicalSize(ScaledSize(m_picture.size(), scale), devicePixelRatioF());
    const QSize area = maximumViewportSize();
    if (area.width() >= wanted.width() && area.height() >= wanted.height()) return;
    const QMargins frame = FrameMargins(this, nullptr);
    const QRect grown = GrowWithin(frameGeometry(), wanted.expandedTo(area).grownBy(frame), AvailableArea(this));
    setGeometry(ClientOf(grown, frame));
}

void ImageWindow::FitToWindow()
{
    if (m_picture.isNull()) return;
    m_fitting = true;
    ShowAbout(FittingScale(), ViewCentre());
}

void ImageWindow::ZoomAt(double factor, const QPointF& anchor)
{
    if (m_picture.isNull() || !(factor > 0)) return;
    const double target = ZoomTarget(factor);
    m_fitting = IsFitScale(target, FittingScale());
    SetScale(target, anchor);
}

double ImageWindow::ZoomTarget(double factor) const
{
    return ::ZoomTarget(m_scale, factor, FittingScale(), kLargestScale);
}

QPoint ImageWindow::PictureOffset() const
{
    const QSize picture = LogicalSize(ScaledPictureSize(), devicePixelRatioF());
    return PictureOffsetIn(picture, viewport()->size(), {horizontalScrollBar()->value(), verticalScrollBar()->value()});
}

PictureGeometry ImageWindow::Geometry() const
{
    return {m_pictureSize, m_scale, devicePixelRatioF(), PictureOffset(), viewport()->size()};
}

QSize ImageWindow::ViewSize() const
{
    // Set with the scroll ranges: the view's size once the scroll bars they call for are laid
    // out, which the viewport itself takes only later, at the next layout.
    return {horizontalScrollBar()->pageStep(), verticalScrollBar()->pageStep()};
}

QPointF ImageWindow::ViewCentre() const
{
    const QSize view = ViewSize();
    return Geometry().PictureAt(QPointF(view.width(), view.height()) / 2);
}

void ImageWindow::FollowView(double scale, const QPointF& centre)
{
    if (m_picture.isNull() || !(scale > 0)) return;
    m_fitting = IsFitScale(scale, FittingScale());
    ShowAbout(scale, centre);
}

void ImageWindow::ShowAbout(double scale, const QPointF& centre)
{
    const bool zoomed = scale != m_scale;
    m_changingView = true;
    m_scale = scale;
    UpdateScrollRanges();
    // The view's middle once the scroll bars the new scale calls for are in place: a key's zoom
    // keeps the picture point in the middle where it is, however the bars come and go.
    const QPoint scroll = ScrollToCentre(centre, scale, devicePixelRatioF(), ViewSize());
    horizontalScrollBar()->setValue(scroll.x());
    verticalScrollBar()->setValue(scroll.y());
    m_changingView = false;
    if (zoomed) m_zoomIndicator.Show(m_scale);
    viewport()->update();
    ViewChanged();
}

QString ImageWindow::ValuesAt(const QPointF& point) const
{
    if (m_picture.isNull()) return {};
    const std::optional<QPoint> pixel = PixelAt(Geometry(), point);
    if (!pixel) return {};
    const int channels = ChannelsOf(m_picture);
    if (channels == 0) return {};
    const uchar* samples = m_picture.constScanLine(pixel->y()) + pixel->x() * channels;
    return PixelValuesText(pixel->x(), pixel->y(), samples, channels);
}

bool ImageWindow::ShowsValuesInPixels()
{
    const int channels = ChannelsOf(m_picture);
    if (channels == 0) return false;
    return m_values.Fits(m_scale, viewport()->font(), devicePixelRatioF(), channels);
}

void ImageWindow::AddMenuAction(QAction* action)
{
    addAction(action);  // its keys work on the window without the menu
    m_menuActions << action;
}

bool ImageWindow::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        ShowValuesTip(help->pos(), help->globalPos());
        return true;
    }
    if (event->type() == QEvent::Leave) QToolTip::hideText();
    return QAbstractScrollArea::viewportEvent(event);
}

void ImageWindow::ShowValuesTip(const QPoint& point, const QPoint& global)
{
    const QString text = ValuesAt(point);
    if (text.isEmpty()) {
        QToolTip::hideText();
    } else {
        QToolTip::showText(global, text, viewport());
    }
}

void ImageWindow::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const double ratio = devicePixelRatioF();
    const QPoint offset = PictureOffset();
    const QRect picture(offset, LogicalSize(ScaledPictureSize(), ratio));
    // The background first, then the picture over it: where the picture's last device pixel ends
    // inside a logical pixel (at a fractional scale factor), the rest of that pixel is background.
    QRegion background(viewport()->rect());
    if (!m_picture.isNull()) {
        background -= picture.adjusted(0, 0, -1, -1);
    }
    painter.setClipRegion(background);
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Window));
    painter.setClipping(false);
    const QRect visible = VisibleScaled();
    if (visible.isEmpty()) return;
    if (m_shownScale != m_scale || !m_shownCovers.contains(visible)) {
        m_shown = ScalePictureRegion(m_picture, m_scale, visible, &m_shownOrigin);
        m_shown.setDevicePixelRatio(ratio);
        m_shownScale = m_scale;
        m_shownCovers = visible;
    }
    if (m_shown.isNull()) return;
    painter.drawImage(QPointF(offset) + QPointF(m_shownOrigin) / ratio, m_shown);
    PaintValues(painter, event->region());
    m_zoomIndicator.Paint(painter, picture.intersected(viewport()->rect()));
}

void ImageWindow::PaintValues(QPainter& painter, const QRegion& area)
{
    // The labels' table is made at the first paint that needs it: without memory for it, the
    // picture goes on being painted without its values, and the paint event ends as usual.
    try {
        if (!ShowsValuesInPixels()) return;
        const PictureGeometry geometry = Geometry();
        // A pan uncovers two strips, whose bounding rectangle is the whole view: each pixel under
        // either is written, and once (a label blended twice would darken its edges).
        QRegion pixels;
        for (const QRect& part : area) pixels += PixelsIn(geometry, part);
        for (const QRect& part : pixels) m_values.Paint(painter, m_picture, geometry, part, viewport()->font());
    } catch (const std::exception&) {
    }
}

void ImageWindow::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (m_fitting && !m_picture.isNull()) m_scale = FittingScale();
    UpdateScrollRanges();
    ViewChanged();
}

void ImageWindow::scrollContentsBy(int dx, int dy)
{
    // A pan moves what is on the screen and paints only the strip it uncovers; the zoom's percent,
    // which stays in its corner, wants the whole view painted while it shows.
    if (m_zoomIndicator.Text().isEmpty() && !m_changingView) {
        viewport()->scroll(dx, dy);
    } else {
        viewport()->update();
    }
    ViewChanged();
}

void ImageWindow::ViewChanged()
{
    if (!m_changingView && m_onViewChanged) m_onViewChanged();
}

void ImageWindow::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    const QPoint delta = event->angleDelta();
    const int notches = delta.y() != 0 ? delta.y() : delta.x();
    ZoomAt(std::pow(kZoomStep, static_cast<double>(notches) / kWheelNotch), event->position());
    event->accept();
}

void ImageWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !CanPan()) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    m_dragFrom = event->pos();
    viewport()->setCursor(Qt::ClosedHandCursor);
}

void ImageWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        // Once the values show, they follow the mouse from pixel to pixel at once.
        if (QToolTip::isVisible()) ShowValuesTip(event->pos(), event->globalPos());
        return QAbstractScrollArea::mouseMoveEvent(event);
    }
    const QPoint moved = event->pos() - m_dragFrom;
    m_dragFrom = event->pos();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - moved.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() - moved.y());
}

void ImageWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging || event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseReleaseEvent(event);
    m_dragging = false;
    viewport()->setCursor(CanPan() ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

void ImageWindow::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_menuActions.isEmpty()) QMenu::exec(m_menuActions, event->globalPos(), nullptr, this);
}

void ImageWindow::closeEvent(QCloseEvent* event)
{
    QAbstractScrollArea::closeEvent(event);
    if (event->isAccepted() && m_onClosed) m_onClosed();
}

double ImageWindow::FittingScale() const
{
    if (m_picture.isNull()) return 1.0;
    // The room the picture has once no scroll bar is needed.
    const double fit = ::FitScale(m_picture.size(), maximumViewportSize(), devicePixelRatioF());
    return fit > 0 ? fit : m_scale;
}

QSize ImageWindow::ScaledPictureSize() const
{
    if (m_picture.isNull()) return {0, 0};
    return ScaledSize(m_picture.size(), m_scale);
}

void ImageWindow::SetScale(double scale, const QPointF& anchor)
{
    if (m_picture.isNull()) return;
    // The picture point under the anchor, which is to stay under it.
    const QPointF point = Geometry().PictureAt(anchor);
    const bool zoomed = scale != m_scale;
    m_changingView = true;
    m_scale = scale;
    UpdateScrollRanges();
    const QPoint scroll = ScrollToKeep(point, anchor, scale, devicePixelRatioF());
    horizontalScrollBar()->setValue(scroll.x());
    verticalScrollBar()->setValue(scroll.y());
    m_changingView = false;
    if (zoomed) m_zoomIndicator.Show(m_scale);
    viewport()->update();
    ViewChanged();
}

void ImageWindow::UpdateScrollRanges()
{
    const QSize picture = LogicalSize(ScaledPictureSize(), devicePixelRatioF());
    // The ranges decide which scroll bars show, and the bars the room left for the picture: they
    // are worked out from the room without bars, not from the viewport's size of the moment, which
    // may still have room taken by bars about to go.
    const QSize bars(verticalScrollBar()->sizeHint().width(), horizontalScrollBar()->sizeHint().height());
    const ScrollRanges ranges = ScrollRangesFor(picture, maximumViewportSize(), bars);
    horizontalScrollBar()->setRange(0, ranges.maximum.x());
    horizontalScrollBar()->setPageStep(ranges.view.width());
    verticalScrollBar()->setRange(0, ranges.maximum.y());
    verticalScrollBar()->setPageStep(ranges.view.height());
    if (!m_dragging) viewport()->setCursor(CanPan() ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

QRect ImageWindow::VisibleScaled() const
{
    return ScaledPartShown(PictureOffset(), viewport()->size(), devicePixelRatioF(), ScaledPictureSize());
}

bool ImageWindow::CanPan() const
{
    return horizontalScrollBar()->maximum() > 0 || verticalScrollBar()->maximum() > 0;
}
