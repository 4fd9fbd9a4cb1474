/*
 * Routes message boxes, beeps and URL opening through replaceable handlers, each held in one
 * program-wide slot that starts with the Qt implementation. The public calls run whatever their
 * slot holds; the setters swap it and hand back the previous handler, so a caller can reinstate it
 * later.
 */
#include "platform/Seams.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

namespace bmi::platform {

namespace {

void realMessageBox(const MessageBoxRequest &request) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (request.icon) {
    case MessageIcon::None:
        break;
    case MessageIcon::Critical:
        icon = QMessageBox::Critical;
        break;
    case MessageIcon::Information:
        icon = QMessageBox::Information;
        break;
    }
    QMessageBox box(icon, request.title, request.text, QMessageBox::Ok, request.parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    // Runs a nested event loop, so the caller resumes only once the box is closed.
    box.exec();
}

void realBeep() {
    QApplication::beep();
}

void realOpenUrl(const QString &url) {
    QDesktopServices::openUrl(QUrl(url, QUrl::TolerantMode));
}

// A function-local static is filled on first use, so calls during static initialisation still find
// a handler.
MessageBoxHandler &messageBoxHandler() {
    static MessageBoxHandler handler = realMessageBox;
    return handler;
}
BeepHandler &beepHandler() {
    static BeepHandler handler = realBeep;
    return handler;
}
UrlOpener &urlOpener() {
    static UrlOpener opener = realOpenUrl;
    return opener;
}

// The old handler is moved out before the slot is overwritten. An empty `next` installs `real`,
// which keeps the slot callable.
template <typename F> F replace(F &slot, F next, F real) {
    F previous = std::move(slot);
    slot = next ? std::move(next) : std::move(real);
    return previous;
}

} // namespace

void showMessageBox(const MessageBoxRequest &request) {
    messageBoxHandler()(request);
}
void beep() {
    beepHandler()();
}
void openUrl(const QString &url) {
    urlOpener()(url);
}

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler) {
    return replace<MessageBoxHandler>(messageBoxHandler(), std::move(handler), realMessageBox);
}
BeepHandler setBeepHandler(BeepHandler handler) {
    return replace<BeepHandler>(beepHandler(), std::move(handler), realBeep);
}
UrlOpener setUrlOpener(UrlOpener opener) {
    return replace<UrlOpener>(urlOpener(), std::move(opener), realOpenUrl);
}

} // namespace bmi::platform
