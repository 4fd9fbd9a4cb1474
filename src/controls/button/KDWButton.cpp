#include "controls/button/KDWButton.h"

#include "controls/button/ButtonPicture.h"
#include "platform/Raster.h"
#include "platform/Twips.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>

using bmi::controls::ButtonEvent;
using bmi::platform::OleColor;
using bmi::platform::RasterDc;

namespace {

constexpr OleColor k3DHighlight = 0x80000014u;
constexpr OleColor kButtonShadow = 0x80000010u;

int buttonMask(Qt::MouseButtons buttons) {
    int mask = 0;
    if (buttons & Qt::LeftButton)
        mask |= bmi::controls::kLeftButton;
    if (buttons & Qt::RightButton)
        mask |= bmi::controls::kRightButton;
    if (buttons & Qt::MiddleButton)
        mask |= bmi::controls::kMiddleButton;
    return mask;
}

double toTwips(double pixels) {
    return pixels * bmi::platform::kTwipsPerPixel;
}

// Runs one step of a paint; a step that fails leaves its part undrawn.
template <typename F> void paintStep(F &&step) {
    try {
        step();
    } catch (...) {
    }
}

} // namespace

// Screen readers see a push button named by its accessible name, or else by
// its caption, that can be pressed.
class KDWButtonAccessible : public QAccessibleWidget {
public:
    explicit KDWButtonAccessible(KDWButton *button)
        : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        QString s = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && s.isEmpty())
            s = button()->Caption();
        return s;
    }
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &name) override {
        if (name != pressAction()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        // As Space pressed and released on the control.
        if (button()->isEnabled()) {
            button()->m_state.KeyDown(bmi::controls::kSpaceKey);
            button()->m_state.KeyUp(bmi::controls::kSpaceKey);
        }
    }

private:
    KDWButton *button() const { return static_cast<KDWButton *>(widget()); }
};

namespace {
QAccessibleInterface *accessibleFactory(const QString &className, QObject *object) {
    if (className == QLatin1String("KDWButton") && object && object->isWidgetType())
        return new KDWButtonAccessible(static_cast<KDWButton *>(object));
    return nullptr;
}
} // namespace

KDWButton::KDWButton(const bmi::platform::AmbientProperties &ambient, QWidget *parent)
    : QWidget(parent), m_ambient(ambient), m_surfaceFont(ambient.font),
      m_surfaceBackColor(ambient.backColor) {
    static const bool accessibleInstalled = (QAccessible::installFactory(accessibleFactory), true);
    Q_UNUSED(accessibleInstalled);
    setFocusPolicy(Qt::StrongFocus);
    // Hover tracking needs the moves made with no button held.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

KDWButton::KDWButton(QWidget *parent) : KDWButton(bmi::platform::AmbientProperties{}, parent) {}

KDWButton::~KDWButton() = default;

void KDWButton::InitProperties() {
    bmi::controls::InitProperties(*this, m_ambient);
}

void KDWButton::ReadProperties(const bmi::platform::PropertyBag &bag) {
    bmi::controls::ReadProperties(*this, bag, m_ambient);
}

void KDWButton::WriteProperties(bmi::platform::PropertyBag &bag) const {
    bmi::controls::WriteProperties(*this, bag, m_ambient);
}

void KDWButton::changed(const char *propertyName) {
    emit propertyChanged(QLatin1String(propertyName));
}

void KDWButton::setFont(bmi::platform::FontRef font) {
    m_surfaceFont = std::move(font);
    handleResize();
    changed("Font");
}

void KDWButton::setCaption(const QString &caption) {
    m_Caption = caption;
    handleResize();
    changed("Caption");
}

void KDWButton::setEnabled(bool enabled) {
    QWidget::setEnabled(enabled);
    m_Enabled = enabled;
    handlePaint();
    changed("Enabled");
}

void KDWButton::setShowFocus(bool showFocus) {
    m_ShowFocus = showFocus;
    if (!showFocus)
        m_state.clearFocus();
    handlePaint();
    changed("ShowFocus");
}

void KDWButton::setTextColor(OleColor color) {
    m_TextColor = color;
    handlePaint();
    changed("TextColor");
}

void KDWButton::setHoverColor(OleColor color) {
    m_HoverColor = color;
    handlePaint();
    changed("HoverColor");
}

void KDWButton::setBackColor(OleColor color) {
    m_surfaceBackColor = color;
    handlePaint();
    changed("BackColor");
}

void KDWButton::setButtonBorderStyle(std::int32_t style) {
    m_ButtonBorderStyle = style;
    handlePaint();
    changed("ButtonBorderStyle");
}

void KDWButton::setButtonPicture(bmi::platform::PictureRef picture) {
    m_ButtonPicture = std::move(picture);
    handleResize();
    changed("ButtonPicture");
}

void KDWButton::setPictureMaskColor(OleColor color) {
    m_PictureMaskColor = color;
    handlePaint();
    changed("PictureMaskColor");
}

void KDWButton::setPictureOrientation(std::int32_t orientation) {
    m_PictureOrientation = orientation;
    handleResize();
    changed("PictureOrientation");
}

// Host events.

void KDWButton::resizeEvent(QResizeEvent *) {
    handleResize();
}

void KDWButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.drawImage(QRect(QPoint(0, 0), m_surface.size()), m_surface);
}

void KDWButton::mouseMoveEvent(QMouseEvent *event) {
    m_state.MouseMove(buttonMask(event->buttons()), toTwips(event->position().x()),
                      toTwips(event->position().y()));
}

void KDWButton::mousePressEvent(QMouseEvent *event) {
    m_state.MouseDown(buttonMask(event->button()), toTwips(event->position().x()),
                      toTwips(event->position().y()));
}

void KDWButton::mouseReleaseEvent(QMouseEvent *event) {
    m_state.MouseUp(buttonMask(event->button()), toTwips(event->position().x()),
                    toTwips(event->position().y()));
}

void KDWButton::mouseDoubleClickEvent(QMouseEvent *) {
    m_state.DblClick();
}

void KDWButton::keyPressEvent(QKeyEvent *event) {
    m_state.KeyDown(event->key());
}

void KDWButton::keyReleaseEvent(QKeyEvent *event) {
    // A held key repeats its press only, as on the platform the button was
    // designed for; a repeated release would click every time.
    if (event->isAutoRepeat())
        return;
    m_state.KeyUp(event->key());
}

void KDWButton::focusInEvent(QFocusEvent *) {
    m_state.GotFocus(m_ShowFocus);
}

void KDWButton::focusOutEvent(QFocusEvent *event) {
    // Switching to another window or opening a menu keeps the focus where it
    // is.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    m_state.LostFocus(m_ShowFocus);
}

void KDWButton::leaveEvent(QEvent *event) {
    QWidget::leaveEvent(event);
    // With no capture the pointer leaving is the last the control hears of
    // it: the move that leaves goes to whatever lies under the pointer.
    m_state.pointerGone();
}

void KDWButton::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    // A hidden control hears of no more moves.
    m_state.pointerGone();
}

void KDWButton::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    // A disabled control gets no more moves, so none would end the hover.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        m_state.pointerGone();
}

bool KDWButton::event(QEvent *event) {
    // Another window that comes up under the pointer sends the control a
    // Leave; a window switched away from by other means leaves the pointer
    // where it was, and the hover stands only while Qt still sees the
    // pointer over the control.
    if (event->type() == QEvent::WindowDeactivate && !underMouse())
        m_state.pointerGone();
    return QWidget::event(event);
}

// What the state machine needs of the surface.

// Mouse capture with no button held is served by Qt's Enter and Leave
// events and the moves inside the control, never by grabMouse(): under X11
// that is a pointer grab over the whole screen, which takes the clicks meant
// for other programs. While a button is held the platform's implicit grab
// already brings the moves that leave the control.
void KDWButton::ReleaseCapture() {}

bool KDWButton::DoEvents() {
    const QPointer<KDWButton> self(this);
    QCoreApplication::processEvents();
    return !self.isNull();
}

void KDWButton::SetCapture() {}

void KDWButton::RaiseEvent(ButtonEvent event) {
    switch (event) {
    case ButtonEvent::Click:
        emit Click();
        break;
    case ButtonEvent::MouseEnter:
        emit MouseEnter();
        break;
    case ButtonEvent::MouseLeave:
        emit MouseLeave();
        break;
    }
}

// Layout and paint.

QFont KDWButton::surfaceFont() const {
    QFont font = m_surfaceFont ? m_surfaceFont->toQFont() : QWidget::font();
    // Glyphs in plain text colour only, as the platform's text output draws
    // them; the engraved caption depends on it.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QPalette KDWButton::systemColors() const {
    // System colours do not change with the control's own state.
    QPalette colors = palette();
    colors.setCurrentColorGroup(QPalette::Active);
    return colors;
}

QColor KDWButton::translate(OleColor color) const {
    return bmi::platform::translateOleColor(color, systemColors());
}

void KDWButton::ensureSurface() {
    // The device context has the control's size; a control of no size still
    // gets one pixel to measure text on.
    const QSize size(std::max(width(), 1), std::max(height(), 1));
    if (m_surface.size() != size)
        m_surface = QImage(size, QImage::Format_RGB32);
}

void KDWButton::handleResize() {
    ensureSurface();
    m_layout.setControlSize(toTwips(width()), toTwips(height()));
    LayoutContent();
    handlePaint();
}

void KDWButton::LayoutContent() {
    QSize extent(0, 0);
    if (!m_Caption.isEmpty()) {
        // Measured on the device context the caption is drawn on.
        const QFontMetrics metrics(surfaceFont(), &m_surface);
        extent = QSize(metrics.horizontalAdvance(m_Caption), metrics.height());
    }
    std::optional<QSize> himetric;
    if (m_ButtonPicture)
        himetric = QSize(m_ButtonPicture->widthHimetric(), m_ButtonPicture->heightHimetric());
    m_layout.LayoutContent(extent, himetric, m_PictureOrientation);
}

void KDWButton::handlePaint() {
    ++m_paintCount;
    ensureSurface();
    paintStep([&] { m_surface.fill(translate(m_surfaceBackColor)); });
    // A designer shows the hover look.
    paintStep([&] {
        if (!m_ambient.userMode)
            m_state.setHovered(true);
    });
    if (m_Enabled) {
        paintStep([&] {
            if (m_state.isPressed())
                DrawPressedFace();
            else if (m_state.isHovered())
                DrawHoverFace();
            else
                DrawNormalFace();
        });
        paintStep([&] {
            if (m_state.hasFocus()) {
                RasterDc dc = RasterDc::lend(m_surface);
                bmi::platform::drawFocusRect(dc, m_layout.focusRect());
            }
        });
    } else {
        paintStep([&] { DrawDisabledFace(); });
    }
    // Last, so the picture covers the focus rectangle where they meet.
    paintStep([&] { DrawButtonPicture(); });
    update();
}

void KDWButton::drawEdge(unsigned edge, unsigned flags) {
    RasterDc dc = RasterDc::lend(m_surface);
    bmi::platform::drawEdge(dc, m_layout.clientRect(), edge, flags, systemColors());
}

void KDWButton::drawStyleEdge() {
    using namespace bmi::platform;
    switch (m_ButtonBorderStyle) {
    case bmi::controls::BorderEtched:
        drawEdge(EdgeEtched, BfRect);
        break;
    case bmi::controls::BorderBump:
        drawEdge(EdgeBump, BfRect);
        break;
    case bmi::controls::BorderRaised:
        drawEdge(BdrRaisedOuter, BfSoft | BfRect);
        break;
    default:
        break;
    }
}

void KDWButton::captionPass(OleColor color, int x, int y) {
    if (m_Caption.isEmpty())
        return;
    QPainter painter(&m_surface);
    const QFont font = surfaceFont();
    painter.setFont(font);
    painter.setPen(translate(color));
    // The point is the text's top-left corner; only the glyphs are drawn.
    painter.drawText(x, y + QFontMetrics(font, &m_surface).ascent(), m_Caption);
}

void KDWButton::DrawNormalFace() {
    drawStyleEdge();
    captionPass(m_TextColor, m_layout.captionX(), m_layout.captionY());
}

void KDWButton::DrawHoverFace() {
    drawEdge(bmi::platform::BdrRaisedOuter, bmi::platform::BfSoft | bmi::platform::BfRect);
    captionPass(m_HoverColor, m_layout.captionX(), m_layout.captionY());
}

void KDWButton::DrawPressedFace() {
    drawEdge(bmi::platform::BdrSunkenOuter, bmi::platform::BfSoft | bmi::platform::BfRect);
    captionPass(m_HoverColor, m_layout.captionX() + 1, m_layout.captionY() + 1);
}

void KDWButton::DrawDisabledFace() {
    drawStyleEdge();
    // Engraved: a highlight copy one pixel right and down under a shadow
    // copy.
    captionPass(k3DHighlight, m_layout.captionX() + 1, m_layout.captionY() + 1);
    captionPass(kButtonShadow, m_layout.captionX(), m_layout.captionY());
}

void KDWButton::DrawButtonPicture() {
    if (m_layout.pictureWidth() == 0)
        return;
    RasterDc target = RasterDc::lend(m_surface);
    const int x = m_layout.pictureX();
    const int y = m_layout.pictureY();
    const int w = m_layout.pictureWidth();
    const int h = m_layout.pictureHeight();
    if (!m_Enabled) {
        bmi::controls::DrawPictureDisabled(target, x, y, w, h, m_ButtonPicture, 0, 0,
                                           m_PictureMaskColor, k3DHighlight, kButtonShadow,
                                           systemColors());
    } else if (m_state.isPressed()) {
        bmi::controls::DrawPictureMasked(target, x + 1, y + 1, w, h, m_ButtonPicture, 0, 0,
                                         m_PictureMaskColor, systemColors());
    } else {
        bmi::controls::DrawPictureMasked(target, x, y, w, h, m_ButtonPicture, 0, 0,
                                         m_PictureMaskColor, systemColors());
    }
}
