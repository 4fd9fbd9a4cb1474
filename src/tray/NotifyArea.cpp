#include "tray/NotifyArea.h"

#include "tray/TrayHook.h"

#include <QPixmap>
#include <QPointer>

#ifdef BMI_HAVE_QTDBUS
#include "tray/StatusNotifierWatch.h"

#include <QCoreApplication>
#include <QDBusConnection>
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

#ifdef BMI_HAVE_QTDBUS
using Answer = StatusNotifierWatch::Answer;

// The back end Qt's tray picked, or None while it has not picked one. It
// picks when the first icon is made or the first time it is asked whether a
// tray exists, by asking the watcher itself, blocking, once per run: a
// StatusNotifierItem icon if a host was registered, an XEmbed one otherwise.
// We let it ask only once our own answer is in, so it picks what we expect.
TrayHostKind &qtBackEnd() {
    static TrayHostKind kind = TrayHostKind::None;
    return kind;
}

// Icons shown by a host that has gone are gone with it: their hooks hear of
// it, so that no window stays hidden behind an icon nobody shows.
void hostGone() {
    if (qtBackEnd() != TrayHostKind::StatusNotifier)
        return;
    std::vector<Key> shown;
    for (const auto &[key, icon] : icons())
        if (icon)
            shown.push_back(key);
    for (const Key &key : shown)
        if (TrayHook *hook = TrayHook::fromHandle(key.first))
            emit hook->hostGone(key.second);
}

StatusNotifierWatch &watch() {
    static QPointer<StatusNotifierWatch> watch;
    if (!watch) {
        watch = new StatusNotifierWatch(QDBusConnection::sessionBus(), {},
                                        QCoreApplication::instance());
        QObject::connect(watch, &StatusNotifierWatch::answerChanged, watch, [](Answer answer) {
            if (answer == Answer::NoWatcher || answer == Answer::NoHost)
                hostGone();
        });
    }
    return *watch;
}
#endif

TrayHostKind realHostKind() {
#ifdef BMI_HAVE_QTDBUS
    StatusNotifierWatch &host = watch();
    const Answer answer = host.answer();
    if (answer == Answer::Unknown)
        host.ask();
    TrayHostKind &backEnd = qtBackEnd();
    if (backEnd == TrayHostKind::None) {
        if (answer == Answer::Unknown)
            return TrayHostKind::None;
        backEnd = answer == Answer::Host ? TrayHostKind::StatusNotifier : TrayHostKind::Classic;
    }
    // Asking Qt would make its StatusNotifierItem back end ask the watcher
    // again, blocking; our answer is as good.
    if (backEnd == TrayHostKind::StatusNotifier)
        return answer == Answer::Host ? TrayHostKind::StatusNotifier : TrayHostKind::None;
#endif
    return QSystemTrayIcon::isSystemTrayAvailable() ? TrayHostKind::Classic : TrayHostKind::None;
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
    // Also keeps Qt's tray from being made before we know what it will pick.
    const TrayHostKind host = NotifyArea::hostKind();
    if (host == TrayHostKind::None)
        return false;
    // The icon lives no longer than the window it reports to.
    auto *icon = new QSystemTrayIcon(hook);
    const std::uint32_t message = (data.uFlags & kNifMessage) ? data.uCallbackMessage : 0;
    QObject::connect(
        icon, &QSystemTrayIcon::activated, hook,
        [hook = QPointer<TrayHook>(hook), message, host](QSystemTrayIcon::ActivationReason reason) {
            if (message == 0)
                return;
            for (const std::int32_t code : NotifyArea::codesFor(reason, host)) {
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

void NotifyArea::followHost() {
#ifdef BMI_HAVE_QTDBUS
    watch();
#endif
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
