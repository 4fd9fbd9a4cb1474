#pragma once

#include "support/TempSettings.h"

#include <QByteArray>

#ifndef Q_OS_WIN
#include "support/HiveFiles.h"
#endif

namespace bmi::test {

// Stores `text` as the text value "Units" of Software\Kelvane\BMI in the
// per-machine part of the test's settings, as the platform's store keeps it
// and without the code under test: in the hive file elsewhere, in the
// registry's 32-bit view on Windows.
inline bool storeUnitsText(const TempSettings &settings, const QByteArray &text) {
#ifndef Q_OS_WIN
    return writeFile(machineHivePath(settings), unitsHive("\"" + text + "\""));
#else
    Q_UNUSED(settings);
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Kelvane\\BMI", 0, nullptr, 0,
                        KEY_WRITE | KEY_WOW64_32KEY, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    const QByteArray data = text + '\0';
    const LSTATUS rc =
        RegSetValueExA(key, "Units", 0, REG_SZ, reinterpret_cast<const BYTE *>(data.constData()),
                       static_cast<DWORD>(data.size()));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
#endif
}

} // namespace bmi::test
