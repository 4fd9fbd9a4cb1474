#pragma once

#include "settings/ModRegistry.h"

// Where the settings store's failure box goes: the settings store cannot
// show windows, so the program points its error reporter here once, at
// start-up, before any window reads a setting. The box has no icon, an OK
// button and the routine's name as title, over the active window.
namespace bmi::mainwindow {

// Returns the reporter it replaces, so that a test can put it back.
bmi::settings::ErrorReporter showSettingsErrorsInMessageBoxes();

} // namespace bmi::mainwindow
