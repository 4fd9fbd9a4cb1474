#pragma once

#include <QByteArray>
#include <QTemporaryDir>
#include <QtGlobal>

namespace bmi::test {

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

} // namespace bmi::test
