#include "platform/CaretBlink.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>

namespace {

// Keys and clicks: what a person does. Pointer moves are left out, as the
// desktop does, so a pointer resting on the window does not keep it awake.
bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return true;
    default:
        return false;
    }
}

} // namespace

CaretBlink::CaretBlink(QObject *parent, std::chrono::milliseconds timeout)
    : QObject(parent), m_flashTime(QGuiApplication::styleHints()->cursorFlashTime()),
      m_blinking(m_flashTime > 0) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(timeout);
    connect(&m_timer, &QTimer::timeout, this, &CaretBlink::timeUp);
    QCoreApplication::instance()->installEventFilter(this);
    if (m_blinking)
        m_timer.start();
}

CaretBlink::~CaretBlink() {
    if (!m_blinking && m_flashTime > 0)
        QGuiApplication::styleHints()->setCursorFlashTime(m_flashTime);
}

bool CaretBlink::eventFilter(QObject *watched, QEvent *event) {
    if (isUserInput(event->type()))
        input();
    return QObject::eventFilter(watched, event);
}

void CaretBlink::input() {
    if (m_flashTime <= 0)
        return;
    if (!m_blinking) {
        m_blinking = true;
        // Every caret starts blinking again at once, shown first.
        QGuiApplication::styleHints()->setCursorFlashTime(m_flashTime);
    }
    m_timer.start();
}

void CaretBlink::timeUp() {
    m_blinking = false;
    // A flash time of 0 ends every caret's blink timer and leaves it shown.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
}
