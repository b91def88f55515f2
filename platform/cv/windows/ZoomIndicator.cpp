#include "platform/cv/windows/ZoomIndicator.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include "platform/cv/windows/ViewTexts.h"

namespace {

// Long enough to read after a key press, short enough to be gone before the user looks for the
// values under it; the last 40 % of it is the fade.
constexpr int kShownMs = 1500;
constexpr double kFadeFrom = 0.6;
// Logical pixels: from the picture's edge, and around the text.
constexpr int kMargin = 8;
constexpr int kPadding = 6;

}  // namespace

ZoomIndicator::ZoomIndicator(QWidget* view) : m_view(view)
{
    m_fade.setDuration(kShownMs);
    m_fade.setStartValue(1.0);
    m_fade.setKeyValueAt(kFadeFrom, 1.0);
    m_fade.setEndValue(0.0);
    QObject::connect(&m_fade, &QVariantAnimation::valueChanged, [this](const QVariant& value) {
        const double opacity = value.toDouble();
        if (opacity == m_opacity) return;
        m_opacity = opacity;
        m_view->update(m_painted);
    });
    QObject::connect(&m_fade, &QVariantAnimation::finished, [this] {
        m_opacity = 0.0;
        m_text.clear();
        m_view->update(m_painted);
    });
}

void ZoomIndicator::Show(double scale)
{
    m_text = ZoomText(scale);
    m_opacity = 1.0;
    m_fade.stop();
    m_fade.start();
    m_view->update();  // the zoom changed: all of it is painted anew
}

void ZoomIndicator::Hide()
{
    m_fade.stop();
    m_opacity = 0.0;
    m_text.clear();
    m_view->update(m_painted);
}

QString ZoomIndicator::Text() const
{
    return m_opacity > 0.0 ? m_text : QString();
}

QRect ZoomIndicator::Place(const QRect& area) const
{
    const QFontMetrics metrics(m_view->font());
    const QSize size(metrics.horizontalAdvance(m_text) + 2 * kPadding, metrics.height() + 2 * kPadding);
    return QRect(QPoint(area.right() + 1 - kMargin - size.width(), area.top() + kMargin), size);
}

void ZoomIndicator::Paint(QPainter& painter, const QRect& area)
{
    if (m_opacity <= 0.0 || m_text.isEmpty()) return;
    const QRect place = Place(area);
    if (place != m_painted) {
        m_view->update(m_painted);  // a place left behind, as the picture's area changed
        m_painted = place;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 170));
    painter.drawRoundedRect(place, kPadding, kPadding);
    painter.setPen(Qt::white);
    painter.setFont(m_view->font());
    painter.drawText(place, Qt::AlignCenter, m_text);
    painter.restore();
}
