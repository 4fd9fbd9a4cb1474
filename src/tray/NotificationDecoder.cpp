/*
 * Converts a twips position to a message number, and a message number to an action handed to a
 * callback, with a flag that bars nested dispatches.
 */
#include "tray/NotificationDecoder.h"

#include "tray/NotifyIconData.h"

#include <cmath>
#include <limits>

namespace bmi::tray {

TrayAction trayActionFor(std::int32_t code) {
    switch (code) {
    case kWmLButtonDown:
        return TrayAction::LButtonDown;
    case kWmLButtonUp:
        return TrayAction::LButtonUp;
    case kWmLButtonDblClk:
        return TrayAction::LButtonDblClk;
    case kWmRButtonDown:
        return TrayAction::RButtonDown;
    case kWmRButtonUp:
        return TrayAction::RButtonUp;
    case kWmRButtonDblClk:
        return TrayAction::RButtonDblClk;
    default:
        return TrayAction::None;
    }
}

std::int32_t notificationCode(double xTwips, int twipsPerPixel) {
    // With 15 twips per pixel, 7717.5 twips gives 514.5, which rounds to 514.
    const double pixels = std::nearbyint(xTwips / twipsPerPixel);
    // The negated test also catches NaN, as from 0 twips over 0, before the cast, which would be
    // undefined for it.
    if (!(pixels >= std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (pixels > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(pixels);
}

bool NotificationDecoder::decode(std::int32_t code,
                                 const std::function<void(TrayAction)> &dispatch) {
    // Recorded before the gate, so a dropped code still replaces the last one.
    m_lastNotification = code;
    if (m_dispatching)
        return false;
    m_dispatching = true;
    // Cleared however the handler leaves, so one failure does not silence
    // the icon for good.
    struct Clear {
        bool &flag;
        ~Clear() { flag = false; }
    } clear{m_dispatching};
    // Unmapped codes reach the handler too, as None, and return true.
    dispatch(trayActionFor(code));
    return true;
}

} // namespace bmi::tray
