#include "ui/form/FormBuilder.h"

#include "controls/linklabel/KLinkLabel.h"
#include "platform/FontFaces.h"
#include "platform/PropertyBag.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace bmi::form {

using bmi::platform::OleColor;
using bmi::platform::translateOleColor;

QFont designFont(const QString &face, double points, bool bold, bool italic) {
    return bmi::platform::faceFont(face, points, bold, italic);
}

QFont windowFont(bool bold) {
    return designFont(QStringLiteral("Verdana"), 8.25, bold);
}

QFrame *panel(QWidget *parent, const char *name, QRect twips) {
    auto *w = place<QFrame>(parent, name, twips);
    w->setFrameShape(QFrame::NoFrame);
    return w;
}

void setUpLabel(QLabel *l, LabelLayout layout) {
    l->setFont(windowFont());
    l->setTextFormat(Qt::PlainText);
    if (layout == LabelLayout::Wrapped) {
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setWordWrap(true);
    } else {
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    l->setFocusPolicy(Qt::NoFocus);
}

QPushButton *button(QWidget *parent, const char *name, QRect twips, const QString &caption,
                    const QString &toolTip, const QFont &font) {
    auto *b = place<QPushButton>(parent, name, twips, caption);
    b->setFont(font);
    b->setToolTip(toolTip);
    // The focused push button is the window's default button, so Enter
    // presses it; outside a dialog Qt only does that for auto-default ones.
    b->setAutoDefault(true);
    return b;
}

KLinkLabel *linkLabel(QWidget *parent, const char *name, QRect twips,
                      const bmi::platform::SavedDesign &design) {
    auto *link = place<KLinkLabel>(parent, name, twips);
    link->ReadProperties(design.bag(QLatin1String(name)),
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

namespace {

// Keeps a window centred, frame included, until its frame is known. It
// watches the window (shown, moved when framed) and its platform window
// (exposed once mapped), and leaves once the frame has been counted, the
// window has no frame, or the window is hidden again.
class FrameCentring : public QObject {
public:
    FrameCentring(QWidget *window, const QScreen *screen)
        : QObject(window), m_window(window), m_screen(screen) {
        window->installEventFilter(this);
    }

    // Returns true once there is nothing left to wait for.
    bool centre() {
        const QScreen *screen = m_screen ? m_screen.data() : QGuiApplication::primaryScreen();
        if (!screen)
            return true;
        const QRect frame = m_window->frameGeometry();
        const bool frameKnown = frame != m_window->geometry() ||
                                m_window->windowFlags().testFlag(Qt::FramelessWindowHint);
        const QRect area = screen->availableGeometry();
        QRect target(QPoint(0, 0), frame.size());
        target.moveCenter(area.center());
        // A window larger than the screen keeps its title bar on it.
        target.moveTopLeft(
            {std::max(target.left(), area.left()), std::max(target.top(), area.top())});
        // A window's position is its frame's top-left corner.
        if (m_window->pos() != target.topLeft())
            m_window->move(target.topLeft());
        return frameKnown;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        switch (event->type()) {
        case QEvent::Show:
            if (watched == m_window && m_window->windowHandle() && !m_windowWatched) {
                m_window->windowHandle()->installEventFilter(this);
                m_windowWatched = true;
            }
            finishIf(centre());
            break;
        case QEvent::Move:
        case QEvent::Expose:
            if (m_window->isVisible())
                finishIf(centre());
            break;
        case QEvent::Hide:
            if (watched == m_window)
                finishIf(true);
            break;
        default:
            break;
        }
        return false;
    }

private:
    void finishIf(bool done) {
        if (!done || m_finished)
            return;
        m_finished = true;
        m_window->removeEventFilter(this);
        if (QWindow *handle = m_window->windowHandle())
            handle->removeEventFilter(this);
        deleteLater();
    }

    QWidget *m_window;
    QPointer<const QScreen> m_screen;
    bool m_windowWatched = false;
    bool m_finished = false;
};

} // namespace

void centreOnScreen(QWidget *window, const QScreen *screen) {
    auto *centring = new FrameCentring(window, screen);
    // Placed before it is shown, the frame's corner goes to the position, so
    // the window opens centred as far as its frame is known now.
    if (centring->centre())
        delete centring;
}

} // namespace bmi::form
