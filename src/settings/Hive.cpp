#include "settings/Hive.h"

#include "settings/RegistryApi.h"

#include <utility>

namespace bmi::settings {

namespace {

constexpr char kHeader[] = "REGEDIT4";
// Hex lists are wrapped before a line grows past this many characters, as
// the registry editor does.
constexpr qsizetype kWrapColumn = 76;

bool hasControlCharacter(const QString &text) {
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t';
}

QByteArray escaped(const QByteArray &raw) {
    QByteArray out;
    out.reserve(raw.size() + 2);
    for (char c : raw) {
        if (c == '\\' || c == '"')
            out.append('\\');
        out.append(c);
    }
    return out;
}

// Reads a quoted text starting at text[pos] == '"'; on success pos is just
// past the closing quote. Only \\ and \" are escapes.
std::optional<QByteArray> readQuoted(const QByteArray &text, qsizetype &pos) {
    if (pos >= text.size() || text[pos] != '"')
        return std::nullopt;
    QByteArray out;
    for (qsizetype i = pos + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            pos = i + 1;
            return out;
        }
        if (c == '\\') {
            if (i + 1 >= text.size() || (text[i + 1] != '\\' && text[i + 1] != '"'))
                return std::nullopt;
            ++i;
        }
        out.append(text[i]);
    }
    return std::nullopt;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::uint32_t> readHexNumber(const QByteArray &digits) {
    if (digits.isEmpty() || digits.size() > 8)
        return std::nullopt;
    std::uint32_t n = 0;
    for (char c : digits) {
        const int d = hexDigit(c);
        if (d < 0)
            return std::nullopt;
        n = n * 16 + static_cast<std::uint32_t>(d);
    }
    return n;
}

// "01,ff, 2" and so on: bytes of one or two hex digits between commas,
// spaces allowed around them; the empty list is no bytes.
std::optional<QByteArray> readHexList(const QByteArray &text) {
    QByteArray out;
    out.reserve(text.size() / 3 + 1);
    int digits = 0;
    int byte = 0;
    bool expectByte = false; // after a comma another byte must follow
    for (char c : text) {
        if (isSpace(c))
            continue;
        if (c == ',') {
            if (digits == 0)
                return std::nullopt;
            out.append(static_cast<char>(byte));
            digits = 0;
            byte = 0;
            expectByte = true;
            continue;
        }
        const int d = hexDigit(c);
        if (d < 0 || digits == 2)
            return std::nullopt;
        byte = byte * 16 + d;
        ++digits;
    }
    if (digits > 0)
        out.append(static_cast<char>(byte));
    else if (expectByte)
        return std::nullopt;
    return out;
}

// A text value written as a quoted text: exactly one NUL, at the end, and
// printable UTF-8 before it. Anything else is written as hex so that it
// reads back byte for byte.
bool fitsQuotedText(const QByteArray &data) {
    if (data.isEmpty() || data.back() != '\0')
        return false;
    const QByteArray text = data.first(data.size() - 1);
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f)
            return false;
    }
    return QString::fromUtf8(text).toUtf8() == text;
}

void appendHexList(QByteArray &line, QByteArray &out, const QByteArray &data) {
    static constexpr char kDigits[] = "0123456789abcdef";
    for (qsizetype i = 0; i < data.size(); ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        line.append(kDigits[byte >> 4]).append(kDigits[byte & 0xf]);
        if (i + 1 < data.size()) {
            line.append(',');
            if (line.size() >= kWrapColumn) {
                out.append(line).append("\\\n");
                line = "  ";
            }
        }
    }
}

QByteArray valueLine(const HiveValue &value) {
    QByteArray line =
        value.name.isEmpty() ? QByteArray("@") : '"' + escaped(value.name.toUtf8()) + '"';
    line.append('=');
    QByteArray out;
    if (value.type == kRegSz && fitsQuotedText(value.data)) {
        line.append('"').append(escaped(value.data.first(value.data.size() - 1))).append('"');
    } else if (value.type == kRegDword && value.data.size() == 4) {
        std::uint32_t n = 0;
        for (int i = 3; i >= 0; --i)
            n = (n << 8) | static_cast<unsigned char>(value.data[i]);
        line.append("dword:").append(QByteArray::number(n, 16).rightJustified(8, '0'));
    } else {
        line.append(value.type == kRegBinary ? QByteArray("hex:")
                                             : "hex(" + QByteArray::number(value.type, 16) + "):");
        appendHexList(line, out, value.data);
    }
    out.append(line).append('\n');
    return out;
}

} // namespace

Hive::Hive(QString rootName) : m_rootName(std::move(rootName)) {}

std::optional<QStringList> Hive::splitPath(const QString &path) {
    if (path.isEmpty())
        return QStringList();
    QString p = path;
    if (p.endsWith(QLatin1Char('\\')))
        p.chop(1);
    if (p.isEmpty() || hasControlCharacter(p))
        return std::nullopt;
    const QStringList names = p.split(QLatin1Char('\\'));
    if (names.size() > kMaxKeyDepth)
        return std::nullopt;
    for (const QString &name : names) {
        if (name.isEmpty() || name.size() > kMaxKeyNameLength)
            return std::nullopt;
    }
    return names;
}

bool Hive::isValidValueName(const QString &name) {
    return !hasControlCharacter(name);
}

const Hive::Key *Hive::findKey(const QStringList &path) const {
    const Key *key = &m_root;
    for (const QString &name : path) {
        const auto sub = key->subkeys.find(name.toCaseFolded());
        if (sub == key->subkeys.end())
            return nullptr;
        key = &sub->second;
    }
    return key;
}

Hive::Key &Hive::makeKey(const QStringList &path, bool *created) {
    Key *key = &m_root;
    for (const QString &name : path) {
        const auto [sub, added] = key->subkeys.try_emplace(name.toCaseFolded());
        if (added) {
            sub->second.name = name;
            *created = true;
        }
        key = &sub->second;
    }
    return *key;
}

void Hive::putValue(Key &key, const QString &name, std::uint32_t type, const QByteArray &data) {
    const auto [at, added] = key.valueIndex.try_emplace(name.toCaseFolded(), key.values.size());
    if (added) {
        key.values.push_back({name, type, data});
        return;
    }
    HiveValue &v = key.values[at->second];
    v.type = type;
    v.data = data;
}

bool Hive::hasKey(const QStringList &path) const {
    return findKey(path) != nullptr;
}

bool Hive::createKey(const QStringList &path) {
    bool created = false;
    makeKey(path, &created);
    return created;
}

const HiveValue *Hive::value(const QStringList &path, const QString &name) const {
    const Key *key = findKey(path);
    if (!key)
        return nullptr;
    const auto at = key->valueIndex.find(name.toCaseFolded());
    return at == key->valueIndex.end() ? nullptr : &key->values[at->second];
}

void Hive::setValue(const QStringList &path, const QString &name, std::uint32_t type,
                    const QByteArray &data) {
    bool created = false;
    putValue(makeKey(path, &created), name, type, data);
}

std::optional<Hive> Hive::parse(const QByteArray &text, const QString &rootName) {
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    if (!lines.isEmpty() && lines[0].startsWith("\xEF\xBB\xBF"))
        lines[0].remove(0, 3);

    Hive hive(rootName);
    bool headerSeen = false;
    Key *section = nullptr; // the key of the current section
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (!headerSeen) {
            if (line != kHeader)
                return std::nullopt;
            headerSeen = true;
            continue;
        }
        if (line.startsWith('[')) {
            // Inside the brackets the names are taken as they are, spaces
            // included.
            const QByteArray raw = lines[i];
            const qsizetype open = raw.indexOf('[');
            const qsizetype close = raw.lastIndexOf(']');
            if (close <= open || !raw.mid(close + 1).trimmed().isEmpty())
                return std::nullopt;
            const QString inner = QString::fromUtf8(raw.mid(open + 1, close - open - 1));
            if (!inner.startsWith(rootName, Qt::CaseInsensitive))
                return std::nullopt;
            const QString rest = inner.mid(rootName.size());
            if (!rest.isEmpty() && !rest.startsWith(QLatin1Char('\\')))
                return std::nullopt;
            const std::optional<QStringList> path = splitPath(rest.mid(1));
            if (!path)
                return std::nullopt;
            bool created = false;
            section = &hive.makeKey(*path, &created);
            continue;
        }
        if (!section)
            return std::nullopt;

        // A value: "name"=data or @=data.
        qsizetype pos = 0;
        QString name;
        if (line.startsWith('@')) {
            pos = 1;
        } else {
            const auto quoted = readQuoted(line, pos);
            if (!quoted)
                return std::nullopt;
            name = QString::fromUtf8(*quoted);
            if (!isValidValueName(name))
                return std::nullopt;
        }
        while (pos < line.size() && isSpace(line[pos]))
            ++pos;
        if (pos >= line.size() || line[pos] != '=')
            return std::nullopt;
        QByteArray data = line.mid(pos + 1).trimmed();

        if (data.startsWith('"')) {
            qsizetype end = 0;
            auto quoted = readQuoted(data, end);
            if (!quoted || !data.mid(end).trimmed().isEmpty())
                return std::nullopt;
            putValue(*section, name, kRegSz, quoted->append('\0'));
        } else if (data.startsWith("dword:")) {
            const auto n = readHexNumber(data.mid(6).trimmed());
            if (!n)
                return std::nullopt;
            QByteArray bytes(4, '\0');
            for (int b = 0; b < 4; ++b)
                bytes[b] = static_cast<char>((*n >> (8 * b)) & 0xff);
            putValue(*section, name, kRegDword, bytes);
        } else if (data.startsWith("hex")) {
            std::uint32_t type = kRegBinary;
            qsizetype colon = data.indexOf(':');
            if (colon < 0)
                return std::nullopt;
            const QByteArray kind = data.first(colon);
            if (kind != "hex") {
                if (!kind.startsWith("hex(") || !kind.endsWith(')'))
                    return std::nullopt;
                const auto code = readHexNumber(kind.mid(4, kind.size() - 5));
                if (!code)
                    return std::nullopt;
                type = *code;
            }
            QByteArray list = data.mid(colon + 1);
            while (list.endsWith('\\')) {
                if (++i >= lines.size())
                    return std::nullopt;
                list.chop(1);
                list.append(lines[i].trimmed());
            }
            const auto bytes = readHexList(list);
            if (!bytes)
                return std::nullopt;
            putValue(*section, name, type, *bytes);
        } else {
            // Deletion entries ("=-") and anything else have no place in a
            // store.
            return std::nullopt;
        }
    }
    if (!headerSeen)
        return std::nullopt;
    return hive;
}

// Each key's section, then its subkeys' in the order of their case-folded
// names, as the registry editor writes them. The root has a section only
// when it holds values. Recursion is as deep as the key tree, which the
// depth limit bounds.
void Hive::appendKey(const Key &key, bool isRoot, QByteArray &section, QByteArray &out) {
    if (!isRoot || !key.values.empty()) {
        out.append('[').append(section).append("]\n");
        for (const HiveValue &v : key.values)
            out.append(valueLine(v));
        out.append('\n');
    }
    for (const auto &[folded, sub] : key.subkeys) {
        const qsizetype mark = section.size();
        section.append('\\').append(sub.name.toUtf8());
        appendKey(sub, false, section, out);
        section.truncate(mark);
    }
}

QByteArray Hive::serialize() const {
    QByteArray out(kHeader);
    out.append("\n\n");
    QByteArray section = m_rootName.toUtf8();
    appendKey(m_root, true, section, out);
    return out;
}

} // namespace bmi::settings
