#pragma once

#include <QByteArray>
#include <QTemporaryDir>
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <QtDebug>

#include <windows.h>
#endif

namespace bmi::test {

#ifndef Q_OS_WIN

// Points the per-user configuration folder at a fresh temporary folder for
// the lifetime of the object, so no test reads or writes the user's settings.
class TempSettings {
public:
    TempSettings() : m_previous(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
    }
    ~TempSettings() {
        if (m_previous.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_previous);
    }
    TempSettings(const TempSettings &) = delete;
    TempSettings &operator=(const TempSettings &) = delete;

    QString path() const { return m_dir.path(); }

private:
    QByteArray m_previous;
    QTemporaryDir m_dir;
};

#else

// Removes `path` below `root` in the given view (the view is named when the
// key is opened: RegDeleteTree follows none on its own). True when nothing
// is left there.
inline bool deleteRegistryTree(HKEY root, const char *path, REGSAM view) {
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

// The test works in the registry's own keys, where the program keeps its
// choice, so that the 32-bit view and the user's virtual store are the real
// ones. Only a registry that is thrown away afterwards may lend them: the
// tests run under Wine in a prefix the build makes for them, and the build's
// wine-run says so in BMI_TEST_REGISTRY; anywhere else the test stops before
// it touches anything. The program's keys are emptied, in both views and in
// the virtual store, when the object is made and again when it goes, so each
// test starts from nothing. Tests that use it take turns (the CTest resource
// lock "registry").
class TempSettings {
public:
    TempSettings() {
        if (qEnvironmentVariable("BMI_TEST_REGISTRY") != QLatin1String("throwaway"))
            qFatal("these tests change the program's keys in the registry: run them through "
                   "the build's wine-run, in a Wine prefix of their own");
        if (!clear())
            qFatal("the program's keys in the registry could not be emptied");
    }
    ~TempSettings() { clear(); }
    TempSettings(const TempSettings &) = delete;
    TempSettings &operator=(const TempSettings &) = delete;

    static bool clear() {
        constexpr char kMaker[] = "Software\\Kelvane";
        constexpr char kVirtualMaker[] =
            "Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\WOW6432Node\\Kelvane";
        return deleteRegistryTree(HKEY_LOCAL_MACHINE, kMaker, KEY_WOW64_32KEY) &&
               deleteRegistryTree(HKEY_LOCAL_MACHINE, kMaker, KEY_WOW64_64KEY) &&
               deleteRegistryTree(HKEY_CURRENT_USER, kMaker, 0) &&
               deleteRegistryTree(HKEY_CURRENT_USER, kVirtualMaker, 0);
    }
};

#endif

} // namespace bmi::test
