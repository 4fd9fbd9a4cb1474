#include "tray/NotifyArea.h"

#include "tray/TrayHook.h"

#include <QPixmap>
#include <QPointer>

#ifdef BMI_HAVE_QTDBUS
#include <QDBusConnection>
#include <QDBusInterface>
#endif

#include <map>
#include <utility>

namespace bmi::tray {

namespace {

using Key = std::pair<std::uint32_t, std::uint32_t>;

std::map<Key, QPointer<QSystemTrayIcon>> &icons() {
    static std::map<Key, QPointer<QSystemTrayIcon>> registry;
    return registry;
}

QSystemTrayIcon *find(const Key &key) {
    auto &all = icons();
    const auto it = all.find(key);
    if (it == all.end())
        return nullptr;
    if (!it->second) { // went with its hook's window
        all.erase(it);
        return nullptr;
    }
    return it->second;
}

bool statusNotifierHostRegistered() {
#ifdef BMI_HAVE_QTDBUS
    static const bool registered = [] {
        QDBusInterface watcher(QStringLiteral("org.kde.StatusNotifierWatcher"),
                               QStringLiteral("/StatusNotifierWatcher"),
                               QStringLiteral("org.kde.StatusNotifierWatcher"),
                               QDBusConnection::sessionBus());
        return watcher.isValid() && watcher.property("IsStatusNotifierHostRegistered").toBool();
    }();
    return registered;
#else
    return false;
#endif
}

TrayHostKind realHostKind() {
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return TrayHostKind::None;
    return statusNotifierHostRegistered() ? TrayHostKind::StatusNotifier : TrayHostKind::Classic;
}

NotifyArea::HostProbe &hostProbe() {
    static NotifyArea::HostProbe probe = realHostKind;
    return probe;
}

// The picture the record names, if its window's hook still holds it.
QIcon iconFor(const NotifyIconData &data) {
    const TrayHook *hook = TrayHook::fromHandle(data.hWnd);
    if (!hook || data.hIcon == 0 || hook->pictureHandle() != data.hIcon)
        return {};
    return QIcon(QPixmap::fromImage(hook->picture()->image()));
}

void apply(QSystemTrayIcon *icon, const NotifyIconData &data) {
    if (data.uFlags & kNifIcon)
        icon->setIcon(iconFor(data));
    if (data.uFlags & kNifTip)
        icon->setToolTip(data.tipText());
}

bool add(const Key &key, const NotifyIconData &data) {
    TrayHook *hook = TrayHook::fromHandle(data.hWnd);
    if (!hook || find(key))
        return false;
    // The icon lives no longer than the window it reports to.
    auto *icon = new QSystemTrayIcon(hook);
    const std::uint32_t message = (data.uFlags & kNifMessage) ? data.uCallbackMessage : 0;
    QObject::connect(
        icon, &QSystemTrayIcon::activated, hook,
        [hook = QPointer<TrayHook>(hook), message](QSystemTrayIcon::ActivationReason reason) {
            if (message == 0)
                return;
            for (const std::int32_t code : NotifyArea::codesFor(reason, NotifyArea::hostKind())) {
                if (!hook)
                    return;
                hook->sendMessage(message, code);
            }
        });
    apply(icon, data);
    icons()[key] = icon;
    icon->show();
    return true;
}

} // namespace

bool NotifyArea::shellNotifyIcon(NotifyMessage message, const NotifyIconData &data) {
    if (data.cbSize != NotifyIconData::kSize)
        return false;
    const Key key{data.hWnd, data.uID};
    switch (message) {
    case NotifyMessage::Add:
        return add(key, data);
    case NotifyMessage::Modify: {
        QSystemTrayIcon *icon = find(key);
        if (!icon)
            return false;
        apply(icon, data);
        return true;
    }
    case NotifyMessage::Delete: {
        QSystemTrayIcon *icon = find(key);
        if (!icon)
            return false;
        icons().erase(key);
        icon->hide();
        // Often asked for from inside the icon's own activation.
        icon->deleteLater();
        return true;
    }
    }
    return false;
}

QSystemTrayIcon *NotifyArea::icon(std::uint32_t hWnd, std::uint32_t uID) {
    return find({hWnd, uID});
}

TrayHostKind NotifyArea::hostKind() {
    return hostProbe()();
}

NotifyArea::HostProbe NotifyArea::setHostProbe(HostProbe probe) {
    HostProbe previous = std::move(hostProbe());
    hostProbe() = probe ? std::move(probe) : HostProbe(realHostKind);
    return previous;
}

std::vector<std::int32_t> NotifyArea::codesFor(QSystemTrayIcon::ActivationReason reason,
                                               TrayHostKind host) {
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        if (host == TrayHostKind::StatusNotifier)
            return {kWmLButtonDown, kWmLButtonUp, kWmLButtonDblClk};
        return {kWmLButtonDown, kWmLButtonUp};
    case QSystemTrayIcon::DoubleClick:
        return {kWmLButtonDblClk};
    case QSystemTrayIcon::Context:
        return {kWmRButtonDown, kWmRButtonUp};
    case QSystemTrayIcon::MiddleClick:
        return {kWmMButtonDown, kWmMButtonUp};
    case QSystemTrayIcon::Unknown:
        return {kWmMouseMove};
    }
    return {};
}

} // namespace bmi::tray
