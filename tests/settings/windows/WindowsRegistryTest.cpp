// The settings store's shared cases (ModRegistryCases.h) against the real
// Windows registry: ModRegistry and Preference over RegistryApiWin, calling
// the ANSI registry functions on HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER,
// in the keys the program uses (TempSettings.h lends them only in a Wine
// prefix of the tests' own).
#include "ModRegistryCases.h"
#include "RunCases.h"
#include "support/TempSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cases = bmi::settings::cases;
using bmi::test::deleteRegistryTree;

namespace {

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
// code under test: per-machine values in the 32-bit view where the program
// keeps them, per-user ones (the virtual store's too) where Windows puts
// them.
class RegistryStore : public cases::Store {
public:
    bool reset(const std::vector<cases::StoredValue> &values) override {
        if (!deleteRegistryTree(HKEY_LOCAL_MACHINE, cases::kCaseArea, KEY_WOW64_32KEY) ||
            !deleteRegistryTree(HKEY_LOCAL_MACHINE, cases::kCaseArea, KEY_WOW64_64KEY) ||
            !deleteRegistryTree(HKEY_CURRENT_USER, cases::kCaseArea, 0) ||
            !deleteRegistryTree(HKEY_CURRENT_USER, cases::kVirtualStoreArea, 0))
            return false;
        for (const cases::StoredValue &v : values) {
            const bool perMachine = v.root == bmi::settings::kHKeyLocalMachine;
            HKEY key = nullptr;
            if (RegCreateKeyExA(reinterpret_cast<HKEY>(v.root), v.keyPath, 0, nullptr, 0,
                                KEY_WRITE | (perMachine ? KEY_WOW64_32KEY : 0), nullptr, &key,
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

class WindowsRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The cases' texts beyond ASCII are given in this code page; Wine
        // takes it from the locale it is started in.
        ASSERT_EQ(GetACP(), 1252u) << "the cases need the ANSI code page 1252 (start Wine with "
                                      "LC_ALL=C.UTF-8)";
    }

    bmi::test::TempSettings settings;
    RegistryStore store;
};

TEST_F(WindowsRegistryTest, ValuesReadAsTheirTypes) {
    cases::runCases(store, cases::readCases());
}

TEST_F(WindowsRegistryTest, ValuesWrittenAsTheirTypes) {
    cases::runCases(store, cases::writeCases());
}

TEST_F(WindowsRegistryTest, ValuesReadBackAsWritten) {
    cases::runCases(store, cases::roundTripCases());
}

TEST_F(WindowsRegistryTest, TheRegistryCallsKeepThePlatformsResults) {
    cases::runCases(store, cases::callCases());
}

TEST_F(WindowsRegistryTest, AChoiceIsReadPerUserThenFromTheVirtualStoreThenPerMachine) {
    cases::runCases(store, cases::preferenceCases());
}

// A 64-bit build keeps the value where the 32-bit program always had it, in
// the 32-bit view, and leaves the 64-bit view alone.
TEST_F(WindowsRegistryTest, TheValueIsWrittenToThe32BitViewOnly) {
    const char path[] = "Software\\Kelvane\\BMI";
    ASSERT_TRUE(store.reset({}));
    bmi::settings::RegistrySetKeyValue(bmi::settings::kHKeyLocalMachine, QString::fromUtf8(path),
                                       QStringLiteral("Units"), QStringLiteral("Metric"),
                                       bmi::settings::kRegSz);
    EXPECT_TRUE(valueExists(path, "Units", KEY_WOW64_32KEY));
    EXPECT_FALSE(valueExists(path, "Units", KEY_WOW64_64KEY));
}

} // namespace
