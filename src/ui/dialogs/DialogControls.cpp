#include "ui/dialogs/DialogControls.h"

#include "platform/Twips.h"

#include <QMouseEvent>
#include <QPainter>

namespace bmi::dialogs {

using bmi::platform::OleColor;
using bmi::platform::translateOleColor;

LineControl::LineControl(QWidget *parent, const char *name, QPoint fromTwips, QPoint toTwips,
                         OleColor color)
    : QWidget(parent), m_color(color) {
    using bmi::platform::twipsToPixels;
    setObjectName(QLatin1String(name));
    const QPoint from(twipsToPixels(fromTwips.x()), twipsToPixels(fromTwips.y()));
    const QPoint to(twipsToPixels(toTwips.x()), twipsToPixels(toTwips.y()));
    // The end point is left out, as a line drawn to it leaves it out.
    setGeometry(std::min(from.x(), to.x()), std::min(from.y(), to.y()),
                std::max(1, std::abs(to.x() - from.x())), std::max(1, std::abs(to.y() - from.y())));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LineControl::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), translateOleColor(m_color, palette()));
}

void CaptionlessFrame::setFrameFont(const QFont &font) {
    m_frameFont = font;
    update();
}

void CaptionlessFrame::paintEvent(QPaintEvent *) {
    using namespace bmi::platform;
    QPainter painter(this);
    const int top = QFontMetrics(m_frameFont.value_or(font())).height() / 2;
    const QRect box(0, top, width() - 1, height() - top - 1);
    // Etched: a shadow rectangle with a highlight rectangle one pixel down
    // and to the right.
    painter.setPen(translateOleColor(systemColor(ColorButtonShadow), palette()));
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.setPen(translateOleColor(systemColor(Color3DHighlight), palette()));
    painter.drawRect(box.adjusted(1, 1, 0, 0));
}

void ClickableImage::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    event->accept();
}

void ClickableImage::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return;
    const bool wasPressed = std::exchange(m_pressed, false);
    if (wasPressed && rect().contains(event->position().toPoint()))
        emit clicked();
    event->accept();
}

void ClickableImage::mouseDoubleClickEvent(QMouseEvent *event) {
    // Qt's default takes the second press of a double click as a new press,
    // whose release would open the page a second time.
    event->accept();
}

} // namespace bmi::dialogs
