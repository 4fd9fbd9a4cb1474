#pragma once

#include "tray/NotifyIconData.h"

#include <QSystemTrayIcon>

#include <cstdint>
#include <functional>
#include <vector>

// The notification area, reached the way the tray class expects: add, modify
// and delete one icon named by its window handle and identifier, all from the
// record. Each icon is a QSystemTrayIcon; its activations come back to the
// record's window as callback messages carrying mouse-message numbers. The
// results say whether the request was taken, as the platform call does; the
// tray class does not look at them.
namespace bmi::tray {

// What shows our icons. Hosts that speak the StatusNotifierItem protocol
// report an activation but never a double click.
enum class TrayHostKind { None, Classic, StatusNotifier };

class NotifyArea {
public:
    static bool shellNotifyIcon(NotifyMessage message, const NotifyIconData &data);

    // The icon shown for (hWnd, uID), or null when there is none.
    static QSystemTrayIcon *icon(std::uint32_t hWnd, std::uint32_t uID);

    // The host now present. The real probe asks Qt whether a tray exists and
    // the session bus whether a StatusNotifierItem host is registered, the
    // same question Qt asks when it picks its tray back end (and, like Qt,
    // only once).
    static TrayHostKind hostKind();
    using HostProbe = std::function<TrayHostKind()>;
    // Returns the probe it replaces; an empty probe restores the real one.
    static HostProbe setHostProbe(HostProbe probe);

    // The mouse messages an activation stands for. Classic hosts report a
    // press, so a click is a down and an up and a double click its own
    // message. A StatusNotifierItem host's activation is all the user can do
    // there, so it counts as the left double click: without that a window
    // sent to such a tray could never come back.
    static std::vector<std::int32_t> codesFor(QSystemTrayIcon::ActivationReason reason,
                                              TrayHostKind host);
};

} // namespace bmi::tray
