/*
 * Routes settings failures to a message box; the active window is looked up at each failure, not
 * when the reporter is installed.
 */
#include "ui/main/SettingsErrors.h"

#include "platform/Seams.h"

#include <QApplication>

namespace bmi::mainwindow {

bmi::settings::ErrorReporter showSettingsErrorsInMessageBoxes() {
    return bmi::settings::setErrorReporter([](const QString &text, const QString &title) {
        bmi::platform::showMessageBox(
            {QApplication::activeWindow(), text, title, bmi::platform::MessageIcon::None});
    });
}

} // namespace bmi::mainwindow
