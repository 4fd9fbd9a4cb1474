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
// results say whether the request was taken, as the platform call does (an
// add with no host is refused); the tray class does not look at them. When
// the StatusNotifierItem host that shows the icons goes away, each icon's
// hook hears of it.
namespace bmi::tray {

// What shows our icons. Hosts that speak the StatusNotifierItem protocol
// report an activation but never a double click.
enum class TrayHostKind { None, Classic, StatusNotifier };

class NotifyArea {
public:
    static bool shellNotifyIcon(NotifyMessage message, const NotifyIconData &data);

    // The icon shown for (hWnd, uID), or null when there is none.
    static QSystemTrayIcon *icon(std::uint32_t hWnd, std::uint32_t uID);

    // The host now present, answered at once. Where Qt has D-Bus the answer
    // rests on what the session bus last said about a StatusNotifierItem
    // host (asked in the background, followed as watchers and hosts come and
    // go): while a watcher has not answered there is no host, and Qt's tray,
    // which asks the same question blocking and once per run when it picks
    // its back end, is not touched until it has. An icon added later goes
    // where Qt's tray went then. Elsewhere it asks Qt whether a tray exists.
    static TrayHostKind hostKind();
    // Starts following the session bus now, so that the first hostKind()
    // finds an answer; nothing to do without D-Bus.
    static void followHost();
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
