#pragma once

#include "support/TempSettings.h"

#include <QByteArray>

#include <cstdint>

#ifndef Q_OS_WIN
#include "support/HiveFiles.h"
#endif

namespace bmi::test {

// A registry value as the store keeps it: its type code and its bytes (a
// text's bytes end with its NUL).
struct RawValue {
    std::uint32_t type = 0;
    QByteArray data;
};

#ifndef Q_OS_WIN
// The value as the hive file writes it after its name and "=":
// "Metric", dword:00000001, hex:4d,65, hex(2):4d,00.
inline QByteArray hiveData(const RawValue &value) {
    if (value.type == 1 && value.data.endsWith('\0'))
        return '"' + value.data.chopped(1) + '"';
    if (value.type == 4 && value.data.size() == 4) {
        std::uint32_t n = 0;
        for (int i = 3; i >= 0; --i)
            n = (n << 8) | static_cast<std::uint8_t>(value.data[i]);
        return "dword:" + QByteArray::number(n, 16).rightJustified(8, '0');
    }
    QByteArray out = value.type == 3 ? "hex:" : "hex(" + QByteArray::number(value.type) + "):";
    for (int i = 0; i < value.data.size(); ++i)
        out += (i ? "," : "") + QByteArray(1, value.data[i]).toHex();
    return out;
}
#endif

// Stores `value` as "Units" of Software\Kelvane\BMI in the per-machine part
// of the test's settings, as the platform's store keeps it and without the
// code under test: in the hive file elsewhere, in the registry's 32-bit view
// on Windows.
inline bool storeUnits(const TempSettings &settings, const RawValue &value) {
#ifndef Q_OS_WIN
    return writeFile(machineHivePath(settings), unitsHive(hiveData(value)));
#else
    Q_UNUSED(settings);
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Kelvane\\BMI", 0, nullptr, 0,
                        KEY_WRITE | KEY_WOW64_32KEY, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    const LSTATUS rc = RegSetValueExA(key, "Units", 0, value.type,
                                      reinterpret_cast<const BYTE *>(value.data.data()),
                                      static_cast<DWORD>(value.data.size()));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
#endif
}

inline bool storeUnitsText(const TempSettings &settings, const QByteArray &text) {
    return storeUnits(settings, {1, text + '\0'});
}

// Whether the store holds `value` as "Units", unchanged to the byte.
inline bool unitsStoredAs(const TempSettings &settings, const RawValue &value) {
#ifndef Q_OS_WIN
    return readFile(machineHivePath(settings)) == unitsHive(hiveData(value));
#else
    Q_UNUSED(settings);
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Kelvane\\BMI", 0, KEY_READ | KEY_WOW64_32KEY,
                      &key) != ERROR_SUCCESS)
        return false;
    DWORD type = 0;
    QByteArray data(256, '\0');
    DWORD size = static_cast<DWORD>(data.size());
    const LSTATUS rc = RegQueryValueExA(key, "Units", nullptr, &type,
                                        reinterpret_cast<BYTE *>(data.data()), &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS && type == value.type && data.left(size) == value.data;
#endif
}

} // namespace bmi::test
