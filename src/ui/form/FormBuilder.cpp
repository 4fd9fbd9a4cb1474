#include "ui/form/FormBuilder.h"

#include "controls/linklabel/KLinkLabel.h"
#include "platform/PropertyBag.h"

#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace bmi::form {

using bmi::platform::OleColor;
using bmi::platform::translateOleColor;

QFont designFont(const QString &face, double points, bool bold, bool italic) {
    QFont f(face);
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

QFont windowFont(bool bold) {
    return designFont(QStringLiteral("Verdana"), 8.25, bold);
}

QFrame *panel(QWidget *parent, const char *name, QRect twips) {
    auto *w = place<QFrame>(parent, name, twips);
    w->setFrameShape(QFrame::NoFrame);
    return w;
}

QLabel *label(QWidget *parent, const char *name, QRect twips, const QString &text,
              LabelLayout layout) {
    auto *l = place<QLabel>(parent, name, twips, text);
    l->setFont(windowFont());
    l->setTextFormat(Qt::PlainText);
    if (layout == LabelLayout::Wrapped) {
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setWordWrap(true);
    } else {
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    l->setFocusPolicy(Qt::NoFocus);
    return l;
}

QPushButton *button(QWidget *parent, const char *name, QRect twips, const QString &caption,
                    const QString &toolTip, const QFont &font) {
    auto *b = place<QPushButton>(parent, name, twips, caption);
    b->setFont(font);
    b->setToolTip(toolTip);
    return b;
}

QPixmap loadPicture(const QString &resource) {
    return QPixmap(resource);
}

QIcon programIcon() {
    return QIcon(QStringLiteral(":/icons/bmi.png"));
}

KLinkLabel *linkLabel(QWidget *parent, const char *name, QRect twips,
                      const bmi::platform::SavedDesign &design) {
    auto *link = place<KLinkLabel>(parent, name, twips);
    link->readProperties(design.bag(QLatin1String(name)),
                         KLinkLabel::ambientOf(parent, QLatin1String(name)));
    return link;
}

void setColor(QWidget *w, QPalette::ColorRole role, OleColor color) {
    QPalette pal = w->palette();
    pal.setColor(role, translateOleColor(color, pal));
    w->setPalette(pal);
}

void setBackColor(QWidget *w, OleColor color) {
    QPalette pal = w->palette();
    const QColor c = translateOleColor(color, pal);
    pal.setColor(QPalette::Window, c);
    pal.setColor(QPalette::Base, c);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

void centreOnScreen(QWidget *window, const QScreen *screen) {
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect r(QPoint(0, 0), window->size());
    r.moveCenter(screen->availableGeometry().center());
    window->move(r.topLeft());
}

} // namespace bmi::form
