#pragma once

#include <QString>

#include <functional>

class QWidget;

// The places where the program reaches outside its windows: modal message
// boxes, the default beep, handing a URL to the desktop and ending the
// process at once. Each goes through one replaceable handler so tests can
// record instead of blocking, beeping, opening a browser or exiting. Not
// thread-safe: the user-interface thread only.
namespace bmi::platform {

enum class MessageIcon { None, Critical, Information };

struct MessageBoxRequest {
    QWidget *parent = nullptr;
    QString text;
    QString title;
    MessageIcon icon = MessageIcon::None;
};

using MessageBoxHandler = std::function<void(const MessageBoxRequest &)>;
using BeepHandler = std::function<void()>;
using UrlOpener = std::function<void(const QString &url)>;
using ProgramEnder = std::function<void()>;

// Shows a modal box with an OK button and waits until it is closed.
void showMessageBox(const MessageBoxRequest &request);
void beep();
// Opens the URL with the desktop's registered program; the outcome is not
// reported.
void openUrl(const QString &url);
// Ends the program at once: no window's close or unload handling runs. The
// replacement that tests install returns instead, so code after a call must
// still leave things in order.
void endProgram();

// Each setter returns the handler it replaces; an empty handler restores the
// real one.
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);
BeepHandler setBeepHandler(BeepHandler handler);
UrlOpener setUrlOpener(UrlOpener opener);
ProgramEnder setProgramEnder(ProgramEnder ender);

} // namespace bmi::platform
