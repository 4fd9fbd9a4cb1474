#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace bmi::bench {

// Ends the event loop once `window` has painted for the first time: on the
// first paint event of the window or of any widget in it (a child that covers
// the whole window may be the only one painted). The quit is queued, so the
// rest of the same paint pass and its flush finish first.
class FirstPaintQuit : public QObject {
public:
    explicit FirstPaintQuit(QWidget *window) : QObject(window), m_window(window) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && !m_seen && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window() == m_window) {
            m_seen = true;
            // exit, not quit: quit asks the windows to close, and the main
            // window answers that with its closing window.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { QCoreApplication::exit(0); },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_window;
    bool m_seen = false;
};

} // namespace bmi::bench
