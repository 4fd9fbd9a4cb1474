/*
 * Each arg() call fills the lowest-numbered marker left, so the calls must stay in this order.
 */
#include "ui/form/VersionCaption.h"

#include "Version.h"

namespace bmi::form {

QString versionCaption() {
    return QStringLiteral("Kelvane Inc. BMI/THR Calculator v%1.%2.%3")
        .arg(version::major)
        .arg(version::minor)
        .arg(version::revision);
}

} // namespace bmi::form
