// The settings store's shared cases (ModRegistryCases.h) against the real
// Windows registry: ModRegistry and Preference over RegistryApiWin, calling
// the ANSI registry functions on HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER. Cross-built with
// mingw-w64 and run under Wine in a prefix of its own by scripts/windows-tests.sh; a plain console
// program, as there is no GoogleTest for mingw-w64. Prints each failed case with what it found,
// then "N passed, N failed"; exits 0 only when every case passed.
#ifdef _WIN32

#include "ModRegistryCases.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace cases = bmi::settings::cases;

namespace {

// Removes `path` below `root` in the given view. The view is named when the
// key is opened: RegDeleteTree follows none on its own.
bool deleteTree(HKEY root, const char *path, REGSAM view) {
    HKEY key = nullptr;
    const LSTATUS opened = RegOpenKeyExA(root, path, 0, KEY_ALL_ACCESS | view, &key);
    if (opened == ERROR_FILE_NOT_FOUND)
        return true;
    if (opened != ERROR_SUCCESS)
        return false;
    const LSTATUS emptied = RegDeleteTreeA(key, nullptr);
    RegCloseKey(key);
    return emptied == ERROR_SUCCESS && RegDeleteKeyExA(root, path, view, 0) == ERROR_SUCCESS;
}

// Whether `valueName` of `path` below HKEY_LOCAL_MACHINE exists in the view.
bool valueExists(const char *path, const char *valueName, REGSAM view) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ | view, &key) != ERROR_SUCCESS)
        return false;
    const LSTATUS rc = RegQueryValueExA(key, valueName, nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

// The registry through the platform's own functions, never through the
// code under test, in the 32-bit view where the program keeps its values.
class RegistryStore : public cases::Store {
public:
    bool reset(const std::vector<cases::StoredValue> &values) override {
        if (!deleteTree(HKEY_LOCAL_MACHINE, cases::kCaseArea, KEY_WOW64_32KEY) ||
            !deleteTree(HKEY_LOCAL_MACHINE, cases::kCaseArea, KEY_WOW64_64KEY) ||
            !deleteTree(HKEY_CURRENT_USER, cases::kCaseArea, 0))
            return false;
        for (const cases::StoredValue &v : values) {
            HKEY key = nullptr;
            if (RegCreateKeyExA(reinterpret_cast<HKEY>(v.root), v.keyPath, 0, nullptr, 0,
                                KEY_WRITE | KEY_WOW64_32KEY, nullptr, &key,
                                nullptr) != ERROR_SUCCESS)
                return false;
            const LSTATUS set = RegSetValueExA(key, v.valueName, 0, v.type,
                                               reinterpret_cast<const BYTE *>(v.data.constData()),
                                               static_cast<DWORD>(v.data.size()));
            RegCloseKey(key);
            if (set != ERROR_SUCCESS)
                return false;
        }
        return true;
    }
};

} // namespace

int main() {
    // The cases' texts beyond ASCII are given in this code page; Wine takes
    // it from the locale it is started in.
    if (GetACP() != 1252) {
        std::printf("the ANSI code page is %u, the cases need 1252 (start Wine with "
                    "LC_ALL=C.UTF-8)\n",
                    GetACP());
        return 2;
    }

    RegistryStore store;
    int passed = 0;
    int failed = 0;
    const std::vector<std::vector<cases::Case>> groups = {
        cases::readCases(), cases::writeCases(), cases::roundTripCases(), cases::callCases(),
        cases::preferenceCases()};
    for (const std::vector<cases::Case> &group : groups) {
        for (const cases::Case &c : group) {
            cases::Check check;
            c.run(store, check);
            if (check.failures().empty()) {
                ++passed;
                continue;
            }
            ++failed;
            std::printf("FAILED: %s\n", c.sentence.c_str());
            for (const std::string &failure : check.failures())
                std::printf("    %s\n", failure.c_str());
        }
    }
    // A 64-bit build keeps the value where the 32-bit program always had it,
    // in the 32-bit view, and leaves the 64-bit view alone.
    {
        const char path[] = "Software\\Kelvane\\BMI";
        store.reset({});
        bmi::settings::RegistrySetKeyValue(bmi::settings::kHKeyLocalMachine,
                                           QString::fromUtf8(path), QStringLiteral("Units"),
                                           QStringLiteral("Metric"), bmi::settings::kRegSz);
        const bool in32 = valueExists(path, "Units", KEY_WOW64_32KEY);
        const bool in64 = valueExists(path, "Units", KEY_WOW64_64KEY);
        if (in32 && !in64) {
            ++passed;
        } else {
            ++failed;
            std::printf("FAILED: the value is written to the 32-bit view only (32-bit view: %s, "
                        "64-bit view: %s)\n",
                        in32 ? "yes" : "no", in64 ? "yes" : "no");
        }
    }
    if (!store.reset({})) {
        std::printf("FAILED: the cases' keys could not be removed afterwards\n");
        ++failed;
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 && passed > 0 ? 0 : 1;
}

#endif // _WIN32
