#pragma once

// A stand-in for the little of QtCore that the settings store's Windows back
// end and its shared cases use, for the mingw-w64 cross build of the Windows
// registry test: Debian has no Qt for mingw-w64. The code under test
// (ModRegistry.cpp, RegistryApiWin.cpp) compiles unchanged against it.
//
// Only the members those files call are here, and each behaves as QtCore 6
// does on Windows for what they pass: texts are UTF-16; the local 8-bit
// encoding is the ANSI code page (CP_ACP), converted by the same Windows
// functions Qt uses. Number texts are read in the C notation only: QLocale()
// is the C locale here, where Qt would take the user's number format, and
// group separators are refused. Never part of the program.
#ifndef _WIN32
#error "QtShim.h stands in for QtCore in the Windows cross build only"
#endif

#include <cstddef>
#include <cstdint>
#include <string>

using qsizetype = std::ptrdiff_t;
using qlonglong = long long;

class QChar {
public:
    constexpr QChar() = default;
    constexpr QChar(char16_t c) : m_c(c) {}
    constexpr char16_t unicode() const { return m_c; }

private:
    char16_t m_c = 0;
};

class QByteArray {
public:
    QByteArray() = default;
    QByteArray(const char *data, qsizetype size = -1) {
        if (data)
            m_bytes =
                size < 0 ? std::string(data) : std::string(data, static_cast<std::size_t>(size));
    }
    QByteArray(qsizetype size, char c) : m_bytes(static_cast<std::size_t>(size), c) {}

    char *data() { return m_bytes.data(); }
    const char *data() const { return m_bytes.c_str(); }
    const char *constData() const { return m_bytes.c_str(); }
    qsizetype size() const { return static_cast<qsizetype>(m_bytes.size()); }
    bool isEmpty() const { return m_bytes.empty(); }
    QByteArray &append(char c) {
        m_bytes.push_back(c);
        return *this;
    }
    QByteArray &append(const QByteArray &other) {
        m_bytes += other.m_bytes;
        return *this;
    }

    friend bool operator==(const QByteArray &a, const QByteArray &b) {
        return a.m_bytes == b.m_bytes;
    }

private:
    std::string m_bytes;
};

class QLatin1String {
public:
    constexpr explicit QLatin1String(const char *text) : m_text(text) {}
    constexpr const char *data() const { return m_text; }

private:
    const char *m_text;
};

class QString {
public:
    QString() = default; // the null text
    QString(const char16_t *text) : m_text(text), m_null(false) {}
    QString(QLatin1String text);

    static QString fromUtf8(const char *utf8, qsizetype size = -1);
    static QString fromUtf8(const QByteArray &utf8) {
        return fromUtf8(utf8.constData(), utf8.size());
    }
    static QString fromLocal8Bit(const QByteArray &bytes);
    QByteArray toUtf8() const;
    QByteArray toLocal8Bit() const;
    static QString number(int n);

    qsizetype size() const { return static_cast<qsizetype>(m_text.size()); }
    bool isEmpty() const { return m_text.empty(); }
    bool isNull() const { return m_null; }
    qsizetype indexOf(QChar c) const;
    QString mid(qsizetype position) const;
    void truncate(qsizetype pos);
    QString trimmed() const;
    qlonglong toLongLong(bool *ok = nullptr, int base = 10) const;
    QString arg(int n) const { return arg(number(n)); }
    QString arg(QLatin1String text) const { return arg(QString(text)); }
    QString arg(const QString &text) const;

    // Not Qt's: the UTF-16 units, for the rest of the stand-in.
    const std::u16string &units() const { return m_text; }

    friend bool operator==(const QString &a, const QString &b) { return a.m_text == b.m_text; }
    friend QString operator+(const QString &a, const QString &b);

private:
    static QString fromUnits(std::u16string units);

    std::u16string m_text;
    bool m_null = true;
};

#define QStringLiteral(str) QString(u"" str)

class QLocale {
public:
    static QLocale c() { return QLocale(); }
    double toDouble(const QString &text, bool *ok = nullptr) const;
};

// Warnings go to the standard error stream, one line each.
class QDebug {
public:
    QDebug() = default;
    QDebug(const QDebug &) = delete;
    QDebug &operator=(const QDebug &) = delete;
    ~QDebug();
    QDebug &noquote() { return *this; }
    QDebug &operator<<(const QString &text);

private:
    std::string m_line;
};

inline QDebug qWarning() {
    return QDebug();
}
