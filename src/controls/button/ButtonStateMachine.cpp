#include "controls/button/ButtonStateMachine.h"

namespace bmi::controls {

void ButtonStateMachine::MouseMove(int button, double x, double y) {
    const unsigned report = ++m_pointerReports;
    m_host.ReleaseCapture();
    // Other handlers may run here; the steps below use the state they leave.
    if (!m_host.DoEvents())
        return;
    // A newer report of the pointer, handled meanwhile, has said where it is
    // now; this older position would bring back a hover that no later move
    // comes to end.
    if (report != m_pointerReports)
        return;
    const bool inside = isInside(x, y, m_layout.widthTwips(), m_layout.heightTwips());
    // Keeps the move that leaves the control coming to it.
    if (inside)
        m_host.SetCapture();
    setHover(inside, button);
}

void ButtonStateMachine::pointerGone() {
    ++m_pointerReports;
    setHover(false, 0);
}

void ButtonStateMachine::setHover(bool inside, int button) {
    if (inside == m_IsHovered)
        return;
    if (button != 0)
        m_IsPressed = true;
    m_IsHovered = inside;
    if (!inside)
        m_IsPressed = false;
    m_host.Repaint();
    m_host.RaiseEvent(m_IsHovered ? ButtonEvent::MouseEnter : ButtonEvent::MouseLeave);
}

void ButtonStateMachine::MouseDown(int, double, double) {
    m_IsPressed = true;
    m_host.Repaint();
}

void ButtonStateMachine::DblClick() {
    m_IsPressed = true;
    m_host.Repaint();
}

void ButtonStateMachine::MouseUp(int, double, double) {
    const bool wasPressed = m_IsPressed;
    m_IsPressed = false;
    m_host.Repaint();
    if (!wasPressed)
        return;
    m_IsHovered = false;
    m_host.Repaint();
    m_host.RaiseEvent(ButtonEvent::MouseLeave);
    m_host.RaiseEvent(ButtonEvent::Click);
}

void ButtonStateMachine::KeyDown(int keyCode) {
    // Only Space presses the button; Enter does not.
    if (keyCode == kSpaceKey)
        MouseDown(kLeftButton, 0, 0);
}

void ButtonStateMachine::KeyUp(int) {
    MouseUp(kLeftButton, 0, 0);
}

void ButtonStateMachine::GotFocus(bool showFocus) {
    if (!showFocus)
        return;
    m_HasFocus = true;
    m_host.Repaint();
}

void ButtonStateMachine::LostFocus(bool showFocus) {
    if (!showFocus)
        return;
    m_HasFocus = false;
    m_host.Repaint();
}

} // namespace bmi::controls
