#include "platform/InputIdle.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPixmapCache>
#include <QStyleHints>
#include <QThreadPool>

namespace bmi::platform {

namespace {

enum class Input { None, Move, Action };

// Keys and clicks are actions, and so is minimising or restoring a window
// through the window manager's buttons, which the program sees only as the
// window's change of state. Pointer moves are input too and keep the count
// going (what they hover is drawn), but as on the desktop they do not start
// a stopped blink.
Input kindOf(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
    case QEvent::WindowStateChange:
        return Input::Action;
    case QEvent::MouseMove:
    case QEvent::TouchUpdate:
    case QEvent::TabletMove:
        return Input::Move;
    default:
        return Input::None;
    }
}

} // namespace

InputIdle::InputIdle(QObject *parent, std::chrono::milliseconds timeout)
    : QObject(parent), m_flashTime(QGuiApplication::styleHints()->cursorFlashTime()),
      m_blinking(m_flashTime > 0) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(timeout);
    connect(&m_timer, &QTimer::timeout, this, &InputIdle::timeUp);
    QCoreApplication::instance()->installEventFilter(this);
    m_timer.start();
}

InputIdle::~InputIdle() {
    if (!m_blinking && m_flashTime > 0)
        QGuiApplication::styleHints()->setCursorFlashTime(m_flashTime);
}

bool InputIdle::eventFilter(QObject *watched, QEvent *event) {
    switch (kindOf(event->type())) {
    case Input::Action:
        input();
        break;
    case Input::Move:
        m_timer.start();
        break;
    case Input::None:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void InputIdle::input() {
    if (!m_blinking && m_flashTime > 0) {
        m_blinking = true;
        // Every caret starts blinking again at once, shown first.
        QGuiApplication::styleHints()->setCursorFlashTime(m_flashTime);
    }
    m_timer.start();
}

void InputIdle::timeUp() {
    if (m_blinking) {
        m_blinking = false;
        // A flash time of 0 ends every caret's blink timer and leaves it shown.
        QGuiApplication::styleHints()->setCursorFlashTime(0);
    }
    // Large pictures are drawn with the help of a pool of threads, each of
    // which ends 30 s after its last task; they end now instead, and the next
    // drawing starts new ones.
    QThreadPool::globalInstance()->waitForDone(100);
    // The pixmap cache checks itself by a timer for as long as it holds
    // pictures no one else does; emptied, it stops. What is shown keeps its
    // pictures; the style draws its cached parts again when next asked.
    QPixmapCache::clear();
}

} // namespace bmi::platform
