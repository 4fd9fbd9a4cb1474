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

// The raster layer's device context for the surface, which counts the
// control's pixels on a denser screen too.
RasterDc rasterOf(QImage &surface) {
    return RasterDc::lend(surface, surface.devicePixelRatio());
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
            button()->m_model.KeyDown(bmi::controls::kSpaceKey);
            button()->m_model.KeyUp(bmi::controls::kSpaceKey);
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
    : UserControl(parent), m_model(*this, ambient) {
    static const bool accessibleInstalled = (QAccessible::installFactory(accessibleFactory), true);
    Q_UNUSED(accessibleInstalled);
    setFocusPolicy(Qt::StrongFocus);
    // Qt's state as the model's: the container's font, and disabled while
    // Enabled is still unset.
    applyFont(m_model.Font());
    applyEnabled(m_model.Enabled());
}

KDWButton::KDWButton(QWidget *parent) : KDWButton(bmi::platform::AmbientProperties{}, parent) {}

KDWButton::~KDWButton() = default;

// Host events.

void KDWButton::resizeEvent(QResizeEvent *) {
    m_model.Resize();
}

void KDWButton::mouseMoveEvent(QMouseEvent *event) {
    m_model.MouseMove(buttonMask(event->buttons()), toTwips(event->position().x()),
                      toTwips(event->position().y()));
}

void KDWButton::mousePressEvent(QMouseEvent *event) {
    m_model.MouseDown(buttonMask(event->button()), toTwips(event->position().x()),
                      toTwips(event->position().y()));
}

void KDWButton::mouseReleaseEvent(QMouseEvent *event) {
    m_model.MouseUp(buttonMask(event->button()), toTwips(event->position().x()),
                    toTwips(event->position().y()));
}

void KDWButton::mouseDoubleClickEvent(QMouseEvent *) {
    m_model.DblClick();
}

void KDWButton::keyPressEvent(QKeyEvent *event) {
    m_model.KeyDown(event->key());
}

void KDWButton::keyReleaseEvent(QKeyEvent *event) {
    // A held key repeats its press only, as on the platform the button was
    // designed for; a repeated release would click every time.
    if (event->isAutoRepeat())
        return;
    m_model.KeyUp(event->key());
}

void KDWButton::focusInEvent(QFocusEvent *) {
    m_model.GotFocus();
}

void KDWButton::focusOutEvent(QFocusEvent *event) {
    // Switching to another window or opening a menu keeps the focus where it
    // is.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    m_model.LostFocus();
}

// What the model needs of the surface.

// The capture is served by Enter, Leave and the moves inside the control
// (UserControl), never by a pointer grab.
void KDWButton::ReleaseCapture() {}

void KDWButton::SetCapture() {}

bool KDWButton::DoEvents() {
    const QPointer<KDWButton> self(this);
    QCoreApplication::processEvents();
    return !self.isNull();
}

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

QSizeF KDWButton::surfaceSizeTwips() const {
    return {toTwips(width()), toTwips(height())};
}

QSize KDWButton::textExtent(const bmi::platform::FontRef &font, const QString &text) const {
    const QFontMetrics metrics(captionFont(font), &m_measuringDc);
    return {metrics.horizontalAdvance(text), metrics.height()};
}

// Paint.

QFont KDWButton::captionFont(const bmi::platform::FontRef &font) const {
    QFont qfont = font ? font->toQFont() : QWidget::font();
    // Glyphs in plain text colour only, as the platform's text output draws
    // them; the engraved caption depends on it.
    qfont.setStyleStrategy(QFont::NoAntialias);
    return qfont;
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

void KDWButton::paintSurface() {
    // On a denser screen the surface has the device's pixels: the layout and
    // the edges keep the control's pixels, each edge pixel a block of device
    // pixels, while the caption and the picture are drawn at the device's
    // own resolution.
    QImage &dc = surfaceToPaint(devicePixelRatioF());
    dc.fill(translate(m_model.BackColor()));
    const bmi::controls::ButtonLook look = m_model.paintLook();
    switch (look) {
    case bmi::controls::ButtonLook::Disabled:
        DrawDisabledFace(dc);
        break;
    case bmi::controls::ButtonLook::Pressed:
        DrawPressedFace(dc);
        break;
    case bmi::controls::ButtonLook::Hover:
        DrawHoverFace(dc);
        break;
    case bmi::controls::ButtonLook::Normal:
        DrawNormalFace(dc);
        break;
    }
    // No focus rectangle on a disabled control.
    if (look != bmi::controls::ButtonLook::Disabled && m_model.state().hasFocus()) {
        RasterDc raster = rasterOf(dc);
        bmi::platform::drawFocusRect(raster, m_model.layout().focusRect());
    }
    // Last, so the picture covers the focus rectangle where they meet. The
    // picture drawing is the one step of a paint that can fail: for a
    // picture that is neither a bitmap nor an icon it raises error 481
    // before it draws anything, and the face, caption and focus rectangle
    // stay as drawn (the layout still keeps the picture's place). Nothing
    // else here throws, so anything else that does is a fault and goes on.
    try {
        DrawButtonPicture(dc);
    } catch (const bmi::controls::InvalidPictureError &) {
    }
    surfacePainted();
}

void KDWButton::drawEdge(QImage &dc, unsigned edge, unsigned flags) {
    RasterDc raster = rasterOf(dc);
    bmi::platform::drawEdge(raster, m_model.layout().clientRect(), edge, flags, systemColors());
}

void KDWButton::drawStyleEdge(QImage &dc) {
    using namespace bmi::platform;
    switch (m_model.ButtonBorderStyle()) {
    case bmi::controls::BorderEtched:
        drawEdge(dc, EdgeEtched, BfRect);
        break;
    case bmi::controls::BorderBump:
        drawEdge(dc, EdgeBump, BfRect);
        break;
    case bmi::controls::BorderRaised:
        drawEdge(dc, BdrRaisedOuter, BfSoft | BfRect);
        break;
    default:
        break;
    }
}

void KDWButton::captionPass(QImage &dc, OleColor color, int x, int y) {
    const QString caption = m_model.Caption();
    if (caption.isEmpty())
        return;
    QPainter painter(&dc);
    const QFont font = captionFont(m_model.Font());
    painter.setFont(font);
    painter.setPen(translate(color));
    // The point is the text's top-left corner; only the glyphs are drawn.
    painter.drawText(x, y + QFontMetrics(font, &dc).ascent(), caption);
}

void KDWButton::DrawNormalFace(QImage &dc) {
    drawStyleEdge(dc);
    const auto &l = m_model.layout();
    captionPass(dc, m_model.TextColor(), l.captionX(), l.captionY());
}

void KDWButton::DrawHoverFace(QImage &dc) {
    drawEdge(dc, bmi::platform::BdrRaisedOuter, bmi::platform::BfSoft | bmi::platform::BfRect);
    const auto &l = m_model.layout();
    captionPass(dc, m_model.HoverColor(), l.captionX(), l.captionY());
}

void KDWButton::DrawPressedFace(QImage &dc) {
    drawEdge(dc, bmi::platform::BdrSunkenOuter, bmi::platform::BfSoft | bmi::platform::BfRect);
    const auto &l = m_model.layout();
    captionPass(dc, m_model.HoverColor(), l.captionX() + 1, l.captionY() + 1);
}

void KDWButton::DrawDisabledFace(QImage &dc) {
    drawStyleEdge(dc);
    // Engraved: a highlight copy one pixel right and down under a shadow
    // copy.
    const auto &l = m_model.layout();
    captionPass(dc, k3DHighlight, l.captionX() + 1, l.captionY() + 1);
    captionPass(dc, kButtonShadow, l.captionX(), l.captionY());
}

void KDWButton::DrawButtonPicture(QImage &dc) {
    const auto &l = m_model.layout();
    if (l.pictureWidth() == 0)
        return;
    RasterDc target = rasterOf(dc);
    const int x = l.pictureX();
    const int y = l.pictureY();
    const int w = l.pictureWidth();
    const int h = l.pictureHeight();
    const bmi::platform::PictureRef picture = m_model.ButtonPicture();
    const OleColor mask = m_model.PictureMaskColor();
    if (!m_model.Enabled()) {
        bmi::controls::DrawPictureDisabled(target, x, y, w, h, picture, 0, 0, mask, k3DHighlight,
                                           kButtonShadow, systemColors());
    } else if (m_model.state().isPressed()) {
        bmi::controls::DrawPictureMasked(target, x + 1, y + 1, w, h, picture, 0, 0, mask,
                                         systemColors());
    } else {
        bmi::controls::DrawPictureMasked(target, x, y, w, h, picture, 0, 0, mask, systemColors());
    }
}
