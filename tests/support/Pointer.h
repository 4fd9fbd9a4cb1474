#pragma once

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPoint>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace bmi::test {

// Moves the pointer to `pos` in `widget` and waits until the move has reached
// the program. On the offscreen platform it arrives at once; on a real
// window system (Windows, or Wine on X) the pointer really moves and the
// system reports the move a moment later, Enter and Leave before it.
inline void movePointer(QWidget *widget, QPoint pos) {
    class MoveSeen : public QObject {
    public:
        explicit MoveSeen(QPoint target) : m_target(target) {}
        bool seen = false;

    protected:
        bool eventFilter(QObject *, QEvent *event) override {
            if (event->type() == QEvent::MouseMove &&
                static_cast<QMouseEvent *>(event)->globalPosition().toPoint() == m_target)
                seen = true;
            return false;
        }

    private:
        QPoint m_target;
    };
    const QPoint target = widget->mapToGlobal(pos);
    // A move to where the pointer already is reports nothing.
    const bool moves = QCursor::pos() != target;
    MoveSeen watch(target);
    qApp->installEventFilter(&watch);
    QTest::mouseMove(widget, pos);
    // Where the window system already had the pointer there (an earlier
    // program left it so, and this one was not told), the move reports
    // nothing either: a step aside and back makes it report.
    if (moves && !QTest::qWaitFor([&] { return watch.seen; }, 1000)) {
        QTest::mouseMove(widget, pos + QPoint(1, 1));
        QTest::mouseMove(widget, pos);
    }
    if (moves && !QTest::qWaitFor([&] { return watch.seen; }, 5000))
        ADD_FAILURE() << "the pointer's move to (" << target.x() << ", " << target.y()
                      << ") never reached the program";
    qApp->removeEventFilter(&watch);
}

} // namespace bmi::test
