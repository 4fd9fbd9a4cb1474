#include "controls/linklabel/KLinkLabel.h"

#include "controls/linklabel/HandCursor.h"
#include "platform/Twips.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>

using namespace bmi::platform;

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
                label->Click();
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

KLinkLabel::KLinkLabel(QWidget *parent) : UserControl(parent), m_model(*this) {
    installAccessibleFactory();
    setFocusPolicy(Qt::NoFocus);
    setCursor(bmi::controls::handCursor());
}

KLinkLabel::~KLinkLabel() = default;

AmbientProperties KLinkLabel::ambientOf(const QWidget *container, const QString &instanceName) {
    AmbientProperties ambient;
    ambient.displayName = instanceName;
    if (container)
        ambient.font = makeFont(container->font());
    return ambient;
}

void KLinkLabel::PropertyChanged(const QString &name) {
    if (name == QLatin1String("Caption"))
        setAccessibleName(m_model.Caption());
    emit propertyChanged(name);
}

// The capture is served by Enter, Leave and the moves inside the label
// (UserControl), never by a pointer grab.
void KLinkLabel::SetCapture() {}

void KLinkLabel::ReleaseCapture() {}

void KLinkLabel::paintSurface() {
    QImage &image = surfaceToPaint(devicePixelRatioF());
    // Drawn the same whether enabled or not: colours come from the active
    // palette group.
    QPalette pal = palette();
    pal.setCurrentColorGroup(QPalette::Active);
    const bmi::controls::LinkLabelModel::Surface &surface = m_model.surface();

    QPainter painter(&image);
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(size())),
                     translateOleColor(surface.backColor, pal));
    if (!m_model.Caption().isEmpty()) {
        QFont font = surface.font ? surface.font->toQFont() : QWidget::font();
        font.setUnderline(surface.fontUnderline);
        painter.setFont(font);
        painter.setPen(translateOleColor(surface.textColor, pal));
        // The caption's top-left corner at the surface's origin; what does
        // not fit is cut off at the edge.
        painter.drawText(QPointF(0, QFontMetricsF(font, &image).ascent()), m_model.Caption());
    }
    painter.end();
    surfacePainted();
}

void KLinkLabel::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    m_model.Resize(toTwips(width()), toTwips(height()));
    requestPaint();
}

void KLinkLabel::mouseMoveEvent(QMouseEvent *event) {
    const QPointF p = event->position();
    m_model.MouseMove(toTwips(p.x()), toTwips(p.y()));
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
        m_model.Click();
}

void KLinkLabel::mouseDoubleClickEvent(QMouseEvent *event) {
    // The second press of a double click is no new click: the URL opens once.
    event->accept();
}
