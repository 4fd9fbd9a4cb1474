#pragma once

#include <QByteArray>
#include <QTemporaryDir>
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <QUuid>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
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

// Points the registry's per-machine and per-user parts, for this process and
// the lifetime of the object, at two fresh keys of a temporary key of the
// user's, so no test reads or writes the user's settings; the temporary key
// is removed afterwards.
class TempSettings {
public:
    TempSettings()
        : m_path("Software\\KelvaneBmiTests\\" +
                 QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1()) {
        m_machine = create("\\HKEY_LOCAL_MACHINE");
        m_user = create("\\HKEY_CURRENT_USER");
        // A test that went on in the real registry could spoil the user's
        // settings: better none at all.
        if (!m_machine || !m_user ||
            RegOverridePredefKey(HKEY_LOCAL_MACHINE, m_machine) != ERROR_SUCCESS ||
            RegOverridePredefKey(HKEY_CURRENT_USER, m_user) != ERROR_SUCCESS)
            qFatal("the registry could not be pointed at a temporary key");
    }
    ~TempSettings() {
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        RegCloseKey(m_user);
        RegCloseKey(m_machine);
        RegDeleteTreeA(HKEY_CURRENT_USER, m_path.constData());
        RegDeleteKeyA(HKEY_CURRENT_USER, m_path.constData());
    }
    TempSettings(const TempSettings &) = delete;
    TempSettings &operator=(const TempSettings &) = delete;

private:
    HKEY create(const char *part) const {
        HKEY key = nullptr;
        RegCreateKeyExA(HKEY_CURRENT_USER, (m_path + part).constData(), 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr);
        return key;
    }

    QByteArray m_path;
    HKEY m_machine = nullptr;
    HKEY m_user = nullptr;
};

#endif

} // namespace bmi::test
