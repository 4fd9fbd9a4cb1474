#pragma once

#include "controls/button/ButtonLayout.h"

namespace bmi::controls {

// The events the custom-drawn button raises.
enum class ButtonEvent { Click, MouseEnter, MouseLeave };

// What the button's input rules need of the control that hosts them.
class ButtonHost {
public:
    virtual void ReleaseCapture() = 0;
    // Lets the host process its pending events; other handlers of the
    // control may run meanwhile. Returns false when the control is gone
    // afterwards, and then nothing more is done.
    virtual bool DoEvents() = 0;
    virtual void SetCapture() = 0;
    virtual void Repaint() = 0;
    virtual void RaiseEvent(ButtonEvent event) = 0;

protected:
    ~ButtonHost() = default;
};

// Mouse button masks as the host reports them.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kMiddleButton = 4;
inline constexpr int kSpaceKey = 32;

// The custom-drawn button's hover, press and focus rules: which look it shows
// and which events it raises for each input. It draws nothing; every change
// of look asks the host to repaint. Positions are twips from the control's
// top-left corner; the bounds of the hover test are read from the layout at
// the moment of the test.
class ButtonStateMachine {
public:
    ButtonStateMachine(ButtonHost &host, const ButtonLayout &layout)
        : m_host(host), m_layout(layout) {}

    void MouseMove(int button, double x, double y);
    void MouseDown(int button, double x, double y);
    void MouseUp(int button, double x, double y);
    void DblClick();
    void KeyDown(int keyCode);
    void KeyUp(int keyCode);
    void GotFocus(bool showFocus);
    void LostFocus(bool showFocus);
    // ShowFocus turned off: the focus rectangle goes (the caller repaints).
    void clearFocus() { m_HasFocus = false; }
    // The pointer is gone from the control with no move to report it (it
    // left, or the control was hidden or disabled): the hover ends as a move
    // outside ends it.
    void pointerGone();

    bool isHovered() const { return m_IsHovered; }
    bool isPressed() const { return m_IsPressed; }
    bool hasFocus() const { return m_HasFocus; }
    // The designer shows the hover look (Paint sets it at design time).
    void setHovered(bool hovered) { m_IsHovered = hovered; }

    // The hover test: the right and bottom edges count as inside.
    static bool isInside(double x, double y, double widthTwips, double heightTwips) {
        return x >= 0 && y >= 0 && x <= widthTwips && y <= heightTwips;
    }

private:
    // Turns the hover on or off with its repaint and event; a hover that
    // ends drops the press.
    void setHover(bool inside, int button);

    ButtonHost &m_host;
    const ButtonLayout &m_layout;
    bool m_IsHovered = false;
    bool m_IsPressed = false;
    bool m_HasFocus = false;
    // Counts the reports of where the pointer is (moves, and the pointer
    // gone), so a move can tell that a newer report overtook it.
    unsigned m_pointerReports = 0;
};

} // namespace bmi::controls
