#pragma once

#include <QString>

namespace bmi::form {

// "Kelvane Inc. BMI/THR Calculator v" + major.minor.revision of the running
// program, built afresh at every call.
QString versionCaption();

} // namespace bmi::form
