#include "controls/UserControl.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace bmi::controls {

UserControl::UserControl(QWidget *parent) : QWidget(parent) {
    // The backing image covers every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Hover needs the moves made with no button held.
    setMouseTracking(true);
}

void UserControl::applyEnabled(bool enabled) {
    m_applying = true;
    setEnabled(enabled);
    m_applying = false;
}

void UserControl::applyFont(const platform::FontRef &font) {
    m_applying = true;
    // No font object: Qt's font is the container's again.
    setFont(font ? font->toQFont() : QFont());
    m_applying = false;
}

QImage &UserControl::surfaceToPaint(qreal ratio) {
    const QSize pixels(std::max(1, static_cast<int>(std::lround(width() * ratio))),
                       std::max(1, static_cast<int>(std::lround(height() * ratio))));
    if (m_surface.size() != pixels)
        m_surface = QImage(pixels, QImage::Format_RGB32);
    m_surface.setDevicePixelRatio(ratio);
    return m_surface;
}

void UserControl::surfacePainted() {
    ++m_paintCount;
    m_paintPending = false;
    update();
}

void UserControl::requestPaint() {
    if (isVisible())
        paintSurface();
    else
        m_paintPending = true;
}

const QImage &UserControl::surface() const {
    // Reading the surface is drawing's business too: a paint put off while
    // the control was hidden happens now.
    if (m_paintPending)
        const_cast<UserControl *>(this)->paintSurface();
    return m_surface;
}

void UserControl::paintEvent(QPaintEvent *) {
    // A paint put off while the control was hidden, or the window has moved
    // to a screen of another density since the last paint.
    if (m_paintPending ||
        (!m_surface.isNull() && m_surface.devicePixelRatio() != devicePixelRatioF()))
        paintSurface();
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), m_surface);
}

void UserControl::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::EnabledChange:
        // Qt's own flag for "disabled by a call on this widget": the
        // container's state does not change the control's property.
        if (const bool own = !testAttribute(Qt::WA_ForceDisabled);
            !m_applying && own != enabledProperty())
            writeEnabled(own);
        // A disabled control gets no more moves, so none would end the hover.
        if (!isEnabled())
            pointerGone();
        break;
    case QEvent::FontChange:
        // A font the container passes down is its ambient font, which the
        // control does not follow; only a font set on the control itself
        // becomes its Font.
        if (!m_applying && testAttribute(Qt::WA_SetFont)) {
            platform::FontRef set = platform::makeFont(font());
            // The control's font object stays unless the font is another.
            if (const platform::FontRef current = fontProperty(); !current || *set != *current)
                writeFont(std::move(set));
        }
        break;
    default:
        break;
    }
}

void UserControl::leaveEvent(QEvent *event) {
    QWidget::leaveEvent(event);
    // Hover follows Qt's Enter and Leave and the moves inside the control,
    // never a pointer grab: under X11 a grab with no button held takes every
    // click meant for other programs. While a button is held, the platform's
    // implicit grab brings the moves that leave the control; with none held,
    // the pointer leaving is the last the control hears of it.
    pointerGone();
}

void UserControl::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    // A hidden control hears of no more moves.
    pointerGone();
}

bool UserControl::event(QEvent *event) {
    // Another window that comes up under the pointer sends the control a
    // Leave; a window switched away from by other means leaves the pointer
    // where it was, and the hover stands only while Qt still sees the
    // pointer over the control.
    if (event->type() == QEvent::WindowDeactivate && !underMouse())
        pointerGone();
    return QWidget::event(event);
}

} // namespace bmi::controls
