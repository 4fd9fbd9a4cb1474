#pragma once

#include <cstdint>
#include <functional>

// Turns a notification from the notification area into one of the tray
// class's actions, one at a time: a notification that arrives while another
// is being dispatched (through a modal window's message loop, say) is
// dropped, not queued.
namespace bmi::tray {

enum class TrayAction {
    None,
    LButtonDown,
    LButtonUp,
    LButtonDblClk, // the default action, then the event
    RButtonDown,
    RButtonUp,
    RButtonDblClk,
};

// The action for a mouse-message number; moves, middle-button messages and
// anything unknown do nothing.
TrayAction trayActionFor(std::int32_t code);

// The notification arrives as a mouse move whose x position, in pixels, is
// the mouse-message number; the hook reports it in twips. Nearest whole
// pixel, halves to even.
std::int32_t notificationCode(double xTwips, int twipsPerPixel);

class NotificationDecoder {
public:
    // Records the code as the last notification and, unless a dispatch is
    // under way, hands its action to `dispatch`. Returns false when dropped.
    bool decode(std::int32_t code, const std::function<void(TrayAction)> &dispatch);

    std::int32_t lastNotification() const { return m_lastNotification; }
    bool isDispatching() const { return m_dispatching; }

private:
    bool m_dispatching = false;
    std::int32_t m_lastNotification = 0;
};

} // namespace bmi::tray
