#pragma once

#include "support/TempSettings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace bmi::test {

// The per-machine hive of the settings store, where the README says it
// lives: <configuration folder>/kelvane-bmi/HKEY_LOCAL_MACHINE.reg.
inline QString storeFolder(const TempSettings &settings) {
    return settings.path() + QStringLiteral("/kelvane-bmi");
}
inline QString machineHivePath(const TempSettings &settings) {
    return storeFolder(settings) + QStringLiteral("/HKEY_LOCAL_MACHINE.reg");
}

inline bool writeFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A hive whose key Software\Kelvane\BMI holds the value "Units" with `data`
// written as the file writes it: "\"Metric\"", "dword:00000001", "hex:01".
inline QByteArray unitsHive(const QByteArray &data) {
    return "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=" + data + "\n";
}

} // namespace bmi::test
