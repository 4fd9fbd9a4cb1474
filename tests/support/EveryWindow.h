#pragma once

#include "ui/dialogs/frmAD.h"
#include "ui/dialogs/frmAbout.h"
#include "ui/dialogs/frmDescribe.h"
#include "ui/main/frmMain.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

namespace bmi::test {

// Makes each of the program's four windows, as it is before it is shown:
// the main window first, then the three secondary windows.
inline const std::array<std::function<std::unique_ptr<QWidget>()>, 4> &everyWindow() {
    static const std::array<std::function<std::unique_ptr<QWidget>()>, 4> windows = {
        [] { return std::unique_ptr<QWidget>(std::make_unique<frmMain>()); },
        [] { return std::unique_ptr<QWidget>(std::make_unique<frmAbout>()); },
        [] { return std::unique_ptr<QWidget>(std::make_unique<frmDescribe>()); },
        [] { return std::unique_ptr<QWidget>(std::make_unique<frmAD>()); },
    };
    return windows;
}

} // namespace bmi::test
