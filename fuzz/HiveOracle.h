#pragma once

// What a hive file says, read a second way for the fuzz targets: a plain
// reading of the format as the README and RegFormat.h state it, written
// apart from RegFormat.cpp and Hive.cpp (whole lines split up front, names
// folded as whole strings, UTF-8 checked by decoding and encoding again), so
// that the two readings check each other. Slow and simple on purpose; never
// part of the program.
//
// The format: at most 64 KiB; every line ends with a line end ("\n", with
// an optional "\r" before it); an optional UTF-8 byte order mark first;
// blank lines and lines starting with ";" are skipped; the first other line
// is "REGEDIT4"; "[ROOT]" or "[ROOT\name\...]" (one trailing "\" allowed)
// starts a key, its names 1 to 255 characters without control characters,
// at most 512 of them; "name"=data or @=data is a value of the key before
// it, with a quoted text (escapes \\ and \" only), "dword:" and exactly
// eight hex digits, or "hex:" / "hex(type):" and bytes of exactly two hex
// digits separated by commas, continued on the next line after a final
// "\"; names in UTF-8; names match without regard to case; a later value of
// the same name replaces an earlier one.
#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <set>

namespace bmi::fuzz {

struct OracleValue {
    std::uint32_t type = 0;
    QByteArray data;
    bool operator==(const OracleValue &) const = default;
};

struct OracleHive {
    // Every key a section names, folded names joined with "\"; the keys
    // above them exist too.
    std::set<QString> sections;
    // Every value by its key's folded path, "\n" and its folded name.
    std::map<QString, OracleValue> values;
    // The path and name as the file spells them first, by the same key.
    std::map<QString, std::pair<QString, QString>> spelled;
};

// The keys no other key lies below, which tell every key there is.
inline std::set<QString> leafKeys(const std::set<QString> &sections) {
    std::set<QString> leaves;
    for (const QString &path : sections) {
        const QString below = path + QLatin1Char('\\');
        const auto next = sections.lower_bound(below);
        if (next == sections.end() || !next->startsWith(below))
            leaves.insert(path);
    }
    return leaves;
}

inline QString oracleKey(const QString &foldedPath, const QString &name) {
    return foldedPath + QLatin1Char('\n') + name.toCaseFolded();
}

namespace oracle {

inline bool isWhite(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline QByteArray trim(const QByteArray &s) {
    qsizetype a = 0;
    qsizetype b = s.size();
    while (a < b && isWhite(s[a]))
        ++a;
    while (b > a && isWhite(s[b - 1]))
        --b;
    return s.mid(a, b - a);
}

inline QByteArray trimSpaces(const QByteArray &s) {
    qsizetype a = 0;
    qsizetype b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t'))
        ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t'))
        --b;
    return s.mid(a, b - a);
}

// Decoded after a letter of its own, so that a byte order mark at the start
// of a name stays a character of the name; valid when encoding gives the
// same bytes back.
inline std::optional<QString> utf8(const QByteArray &bytes) {
    const QString text = QString::fromUtf8("a" + bytes).mid(1);
    if (text.toUtf8() != bytes)
        return std::nullopt;
    return text;
}

inline bool hasControl(const QString &s) {
    for (QChar c : s) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

inline bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A quoted text at the start of `s`: its bytes and what follows it.
inline std::optional<std::pair<QByteArray, QByteArray>> quoted(const QByteArray &s) {
    if (!s.startsWith('"'))
        return std::nullopt;
    QByteArray out;
    for (qsizetype i = 1; i < s.size(); ++i) {
        if (s[i] == '"')
            return std::make_pair(out, s.mid(i + 1));
        if (s[i] == '\\') {
            if (i + 1 == s.size() || (s[i + 1] != '\\' && s[i + 1] != '"'))
                return std::nullopt;
            ++i;
        }
        out += s[i];
    }
    return std::nullopt;
}

} // namespace oracle

// Nullopt when the file is not a whole hive for `root`.
inline std::optional<OracleHive> readOracle(const QByteArray &file, const QString &root) {
    using namespace oracle;
    if (file.size() > 64 * 1024 || file.isEmpty() || !file.endsWith('\n'))
        return std::nullopt;
    QByteArray text = file;
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    QList<QByteArray> lines = text.split('\n');
    lines.removeLast(); // after the last line end
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }

    OracleHive hive;
    bool header = false;
    std::optional<QString> section;
    std::optional<QString> sectionSpelled;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray raw = lines[i];
        const QByteArray line = trim(raw);
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (!header) {
            if (line != "REGEDIT4")
                return std::nullopt;
            header = true;
            continue;
        }
        if (line.startsWith('[')) {
            const qsizetype open = raw.indexOf('[');
            const qsizetype close = raw.lastIndexOf(']');
            if (close < open || !trim(raw.mid(close + 1)).isEmpty())
                return std::nullopt;
            const std::optional<QString> inner = utf8(raw.mid(open + 1, close - open - 1));
            if (!inner || inner->left(root.size()).toCaseFolded() != root.toCaseFolded())
                return std::nullopt;
            QString rest = inner->mid(root.size());
            QStringList names;
            if (!rest.isEmpty()) {
                if (!rest.startsWith(QLatin1Char('\\')))
                    return std::nullopt;
                QString path = rest.mid(1);
                if (!path.isEmpty()) {
                    if (path.endsWith(QLatin1Char('\\')))
                        path.chop(1);
                    if (path.isEmpty())
                        return std::nullopt;
                    names = path.split(QLatin1Char('\\'));
                    if (names.size() > 512)
                        return std::nullopt;
                    for (const QString &name : names) {
                        if (name.isEmpty() || name.size() > 255 || hasControl(name))
                            return std::nullopt;
                    }
                }
            }
            const QString folded = names.join(QLatin1Char('\\')).toCaseFolded();
            if (!folded.isEmpty())
                hive.sections.insert(folded);
            section = folded;
            sectionSpelled = names.join(QLatin1Char('\\'));
            continue;
        }
        if (!section)
            return std::nullopt;

        QString name;
        QByteArray rest;
        if (line.startsWith('@')) {
            rest = line.mid(1);
        } else {
            const auto q = quoted(line);
            if (!q)
                return std::nullopt;
            const std::optional<QString> decoded = utf8(q->first);
            if (!decoded || hasControl(*decoded))
                return std::nullopt;
            name = *decoded;
            rest = q->second;
        }
        rest = trimSpaces(rest);
        if (!rest.startsWith('='))
            return std::nullopt;
        const QByteArray data = trim(rest.mid(1));

        OracleValue value;
        if (data.startsWith('"')) {
            const auto q = quoted(data);
            if (!q || !trim(q->second).isEmpty())
                return std::nullopt;
            value = {1, q->first + QByteArray(1, '\0')};
        } else if (data.startsWith("dword:")) {
            const QByteArray digits = trim(data.mid(6));
            if (digits.size() != 8)
                return std::nullopt;
            for (char c : digits) {
                if (!isHex(c))
                    return std::nullopt;
            }
            const std::uint32_t n = digits.toUInt(nullptr, 16);
            value.type = 4;
            for (int b = 0; b < 4; ++b)
                value.data += static_cast<char>((n >> (8 * b)) & 0xff);
        } else if (data.startsWith("hex")) {
            const qsizetype colon = data.indexOf(':');
            if (colon < 0)
                return std::nullopt;
            const QByteArray kind = data.left(colon);
            value.type = 3;
            if (kind != "hex") {
                if (!kind.startsWith("hex(") || !kind.endsWith(')'))
                    return std::nullopt;
                const QByteArray code = kind.mid(4, kind.size() - 5);
                if (code.isEmpty() || code.size() > 8)
                    return std::nullopt;
                for (char c : code) {
                    if (!isHex(c))
                        return std::nullopt;
                }
                value.type = code.toUInt(nullptr, 16);
            }
            QByteArray list = data.mid(colon + 1);
            while (list.endsWith('\\')) {
                if (++i >= lines.size())
                    return std::nullopt;
                list.chop(1);
                list += trim(lines[i]);
            }
            if (!trimSpaces(list).isEmpty()) {
                for (const QByteArray &item : list.split(',')) {
                    const QByteArray byte = trimSpaces(item);
                    if (byte.size() != 2 || !isHex(byte[0]) || !isHex(byte[1]))
                        return std::nullopt;
                    value.data += static_cast<char>(byte.toUInt(nullptr, 16));
                }
            }
        } else {
            return std::nullopt;
        }
        const QString key = oracleKey(*section, name);
        hive.values[key] = value;
        hive.spelled.try_emplace(key, *sectionSpelled, name);
    }
    if (!header)
        return std::nullopt;
    return hive;
}

} // namespace bmi::fuzz
