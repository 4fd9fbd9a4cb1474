#include "controls/linklabel/KLinkLabel.h"

#include "controls/linklabel/HandCursor.h"
#include "platform/Twips.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>

using namespace bmi::platform;

class KLinkLabel::Host final : public LinkLabelModel::Host {
public:
    explicit Host(KLinkLabel &label) : m_label(label) {}
    void repaint() override { m_label.paintSurface(); }
    void propertyChanged(const QString &name) override {
        if (name == QLatin1String("Caption"))
            m_label.setAccessibleName(m_label.Caption());
        if (name == QLatin1String("Enabled"))
            m_label.QWidget::setEnabled(m_label.m_model.surface().enabled);
        emit m_label.propertyChanged(name);
    }
    // Mouse capture with no button held is served by Qt's Enter and Leave
    // events and the moves inside the label, never by grabMouse(): under X11
    // that is a pointer grab over the whole screen, which takes the clicks
    // meant for other programs.
    void setCapture() override {}
    void releaseCapture() override {}

private:
    KLinkLabel &m_label;
};

namespace {

// Screen readers see a link whose press action opens the URL, as a click
// does.
class KLinkLabelAccessible final : public QAccessibleWidget {
public:
    explicit KLinkLabelAccessible(KLinkLabel *label)
        : QAccessibleWidget(label, QAccessible::Link) {}

    QStringList actionNames() const override {
        return QAccessibleWidget::actionNames() << pressAction();
    }
    void doAction(const QString &name) override {
        auto *label = static_cast<KLinkLabel *>(widget());
        if (name == pressAction()) {
            if (label->Enabled())
                label->click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface *accessibleFactory(const QString &className, QObject *object) {
    if (className == QLatin1String("KLinkLabel") && object && object->isWidgetType())
        return new KLinkLabelAccessible(static_cast<KLinkLabel *>(object));
    return nullptr;
}

void installAccessibleFactory() {
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    (void)installed;
}

// Positions arrive in pixels; the model counts in twips.
double toTwips(double pixels) {
    return pixels * kTwipsPerPixel;
}

} // namespace

KLinkLabel::KLinkLabel(QWidget *parent)
    : QWidget(parent), m_host(std::make_unique<Host>(*this)), m_model(*m_host) {
    installAccessibleFactory();
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(bmi::controls::handCursor());
}

KLinkLabel::~KLinkLabel() = default;

void KLinkLabel::initProperties(const AmbientProperties &ambient) {
    m_model.initProperties(ambient);
}

void KLinkLabel::readProperties(const PropertyBag &bag, const AmbientProperties &ambient) {
    m_model.readProperties(bag, ambient);
}

void KLinkLabel::writeProperties(PropertyBag &bag, const AmbientProperties &ambient) const {
    m_model.writeProperties(bag, ambient);
}

AmbientProperties KLinkLabel::ambientOf(const QWidget *container, const QString &instanceName) {
    AmbientProperties ambient;
    ambient.displayName = instanceName;
    if (container) {
        const QFont &f = container->font();
        auto font = std::make_shared<StdFont>();
        font->name = f.family();
        font->size = f.pointSizeF() > 0 ? f.pointSizeF() : 8.25;
        font->weight = static_cast<int>(f.weight());
        font->italic = f.italic();
        font->underline = f.underline();
        font->strikethrough = f.strikeOut();
        ambient.font = std::move(font);
    }
    return ambient;
}

void KLinkLabel::paintSurface() {
    ++m_paintCount;
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    if (m_surfaceImage.size() != pixels)
        m_surfaceImage = QImage(pixels, QImage::Format_RGB32);
    m_surfaceImage.setDevicePixelRatio(ratio);
    if (m_surfaceImage.isNull()) {
        update();
        return;
    }

    // Drawn the same whether enabled or not: colours come from the active
    // palette group.
    QPalette pal = palette();
    pal.setCurrentColorGroup(QPalette::Active);
    const LinkLabelModel::Surface &surface = m_model.surface();

    QPainter painter(&m_surfaceImage);
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(size())),
                     translateOleColor(surface.backColor, pal));
    if (!m_model.Caption().isEmpty()) {
        QFont font = surface.font ? surface.font->toQFont() : QWidget::font();
        font.setUnderline(surface.fontUnderline);
        painter.setFont(font);
        painter.setPen(translateOleColor(surface.textColor, pal));
        // The caption's top-left corner at the surface's origin; what does
        // not fit is cut off at the edge.
        painter.drawText(QPointF(0, QFontMetricsF(font, &m_surfaceImage).ascent()),
                         m_model.Caption());
    }
    painter.end();
    update();
}

void KLinkLabel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), m_surfaceImage);
}

void KLinkLabel::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    m_model.resize(toTwips(width()), toTwips(height()));
    paintSurface();
}

void KLinkLabel::mouseMoveEvent(QMouseEvent *event) {
    const QPointF p = event->position();
    m_model.mouseMove(toTwips(p.x()), toTwips(p.y()));
}

void KLinkLabel::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton)
        m_leftPressed = true;
}

void KLinkLabel::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return;
    const bool pressed = std::exchange(m_leftPressed, false);
    if (pressed && rect().contains(event->position().toPoint()))
        m_model.click();
}

void KLinkLabel::mouseDoubleClickEvent(QMouseEvent *event) {
    // The second press of a double click is no new click: the URL opens once.
    event->accept();
}

void KLinkLabel::leaveEvent(QEvent *event) {
    QWidget::leaveEvent(event);
    // With no capture the pointer leaving is the last the label hears of it:
    // the move that leaves goes to whatever lies under the pointer.
    m_model.pointerGone();
}

void KLinkLabel::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    // A hidden label hears of no more moves.
    m_model.pointerGone();
}

void KLinkLabel::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    // A disabled label gets no more moves, so none would end the hover.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        m_model.pointerGone();
}

bool KLinkLabel::event(QEvent *event) {
    // Another window that comes up under the pointer sends the label a Leave;
    // a window switched away from by other means leaves the pointer where it
    // was, and the hover stands only while Qt still sees the pointer over
    // the label.
    if (event->type() == QEvent::WindowDeactivate && !underMouse())
        m_model.pointerGone();
    return QWidget::event(event);
}
