#pragma once

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace bmi::test {

// Watches for modal windows being shown while it lives. For each one it
// appends "shown:<objectName>" to `events` (when given) and schedules
// `action` on it through a zero-time single shot, so the action runs inside
// the window's own modal loop, typically to close it. No sleeps: the action
// runs as soon as the modal loop processes its events.
class ModalWatcher : public QObject {
public:
    using Action = std::function<void(QWidget *window)>;

    explicit ModalWatcher(Action action, QStringList *events = nullptr)
        : m_action(std::move(action)), m_events(events) {
        qApp->installEventFilter(this);
    }
    ~ModalWatcher() override { qApp->removeEventFilter(this); }
    ModalWatcher(const ModalWatcher &) = delete;
    ModalWatcher &operator=(const ModalWatcher &) = delete;

    // Object names of the modal windows shown so far, in order.
    QStringList shown;

    bool eventFilter(QObject *watched, QEvent *event) override {
        auto *w = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Show && w && w->isWindow() && w->isModal()) {
            shown << w->objectName();
            if (m_events)
                *m_events << QStringLiteral("shown:") + w->objectName();
            QPointer<QWidget> guard(w);
            QTimer::singleShot(0, w, [this, guard] {
                if (guard && m_action)
                    m_action(guard);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    Action m_action;
    QStringList *m_events;
};

// Runs the dialog's modal loop; should the dialog not have closed after
// `timeoutMs`, a watchdog ends the loop, so a window that fails to close
// fails the test instead of hanging it. Returns whether it closed itself.
inline bool execClosesInTime(QDialog &dialog, int timeoutMs = 30000) {
    bool stuck = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &dialog, [&] {
        stuck = true;
        dialog.done(QDialog::Rejected);
    });
    watchdog.start(timeoutMs);
    dialog.exec();
    return !stuck;
}

// The child of `window` named `name` with the given control-array index.
template <typename W> W *arrayMember(QWidget *window, const char *name, int index) {
    for (W *w : window->findChildren<W *>(QLatin1String(name))) {
        if (w->property("index").isValid() && w->property("index").toInt() == index)
            return w;
    }
    return nullptr;
}

} // namespace bmi::test
