#include "tray/NativeMinimise.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace bmi::tray {

NativeMinimise::NativeMinimise(QWidget *window) : QObject(window), m_window(window) {
    window->installEventFilter(this);
}

bool NativeMinimise::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_window && event->type() == QEvent::Show && m_window->windowHandle()) {
        m_window->removeEventFilter(this);
        follow();
    }
    return QObject::eventFilter(watched, event);
}

void NativeMinimise::follow() {
    // The widget is told as the window system would have told it. Where the
    // window system does tell, its word reaches the widget right after this
    // change, so the look is taken once both are through.
    connect(m_window->windowHandle(), &QWindow::windowStateChanged, this,
            [this](Qt::WindowState state) {
                if (state != Qt::WindowMinimized)
                    return;
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        if (m_window->isVisible() && !m_window->isMinimized())
                            m_window->setWindowState(m_window->windowState() | Qt::WindowMinimized);
                    },
                    Qt::QueuedConnection);
            });
}

} // namespace bmi::tray
