/*
 * Watches key events at the window and its controls but acts on each only where it is first
 * delivered. A press in one of the three boxes becomes a KeyPress and is swallowed when the rules
 * discard it. Enter is also reported to m_enter, which decides at the release whether it counts; a
 * release that does picks a calculation from the focused box and the buttons' enabled state and
 * emits its signal.
 */
#include "ui/main/BoxKeyFilter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace bmi::mainwindow {

namespace {

bool isEnterKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Qt gives a letter the same code with or without Shift, so typing "a" yields Key::Letter with
// letter 'A', while the event's text stays "a".
bmi::calc::Key keyOf(int key) {
    using bmi::calc::Key;
    if (isEnterKey(key))
        return Key::Enter;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return Key::Letter;
    switch (key) {
    case Qt::Key_Backspace:
        return Key::Backspace;
    case Qt::Key_Delete:
        return Key::Delete;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return Key::Tab;
    default:
        return Key::Other;
    }
}

} // namespace

BoxKeyFilter::BoxKeyFilter(QWidget *window, const Controls &controls)
    : QObject(window), m_window(window), m_controls(controls) {
    window->installEventFilter(this);
    for (QWidget *child : window->findChildren<QWidget *>())
        child->installEventFilter(this);
}

bool BoxKeyFilter::discards(QLineEdit *box, const QKeyEvent &event) const {
    // Whatever is neither the age nor the weight box counts as Height, so the caller must pass one
    // of the three boxes, as eventFilter checks first.
    const auto kind = box == m_controls.age      ? bmi::calc::Box::Age
                      : box == m_controls.weight ? bmi::calc::Box::Weight
                                                 : bmi::calc::Box::Height;
    const std::u32string text = event.text().toStdU32String();
    bmi::calc::KeyPress press;
    press.key = keyOf(event.key());
    // Qt's codes for A to Z are the letters' own.
    press.letter = press.key == bmi::calc::Key::Letter ? static_cast<char32_t>(event.key()) : 0;
    press.control = event.modifiers().testFlag(Qt::ControlModifier);
    press.alt = event.modifiers().testFlag(Qt::AltModifier);
    press.text = text;
    return bmi::calc::boxKeyAction(kind, press) == bmi::calc::KeyAction::Discard;
}

void BoxKeyFilter::enterReleased() {
    QWidget *focus = m_window->focusWidget();
    const auto focused = focus == m_controls.weight   ? bmi::calc::Focus::Weight
                         : focus == m_controls.height ? bmi::calc::Focus::Height
                         : focus == m_controls.age    ? bmi::calc::Focus::Age
                                                      : bmi::calc::Focus::Other;
    switch (bmi::calc::enterAction(focused, m_controls.calculateBmi->isEnabled(),
                                   m_controls.calculateThr->isEnabled())) {
    case bmi::calc::EnterAction::CalculateBmi:
        emit calculateBmi();
        break;
    case bmi::calc::EnterAction::CalculateThr:
        emit calculateThr();
        break;
    case bmi::calc::EnterAction::None:
        break;
    }
}

bool BoxKeyFilter::eventFilter(QObject *watched, QEvent *event) {
    // Act once per event: where it is first delivered (the focus widget, or
    // the window when nothing has the focus), not again as it propagates.
    QWidget *target = m_window->focusWidget() ? m_window->focusWidget() : m_window;
    switch (event->type()) {
    case QEvent::KeyPress: {
        if (watched != target)
            break;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter on a push button presses the button and is spent there.
        if (isEnterKey(key->key()))
            m_enter.pressed(qobject_cast<QPushButton *>(watched) != nullptr);
        if (auto *box = qobject_cast<QLineEdit *>(watched);
            box && (box == m_controls.weight || box == m_controls.height || box == m_controls.age))
            return discards(box, *key);
        // Presses elsewhere go on to their widget untouched.
        break;
    }
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The order of the tests matters: released() is asked only for Enter at the target, so
        // other keys do not touch the state kept in m_enter. Holding the key repeats releases,
        // hence the auto-repeat flag.
        if (watched == target && isEnterKey(key->key()) && m_enter.released(key->isAutoRepeat()))
            enterReleased();
        break;
    }
    case QEvent::WindowDeactivate:
        // Qt passes this event on to the window's visible children too; only the window's own
        // counts.
        if (watched == m_window)
            m_enter.deactivated();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace bmi::mainwindow
