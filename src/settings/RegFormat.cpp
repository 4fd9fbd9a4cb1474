#include "settings/RegFormat.h"

#include "settings/Ansi.h"
#include "settings/RegistryApi.h"

#include <utility>

namespace bmi::settings {

namespace {

constexpr char kHeader[] = "REGEDIT4";
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
// Hex lists are wrapped before a line grows past this many characters, as
// the registry editor does.
constexpr qsizetype kWrapColumn = 76;

bool isSpace(char c) {
    return c == ' ' || c == '\t';
}

// Strict UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF,
// so that decoding and encoding again gives the same bytes.
bool isUtf8(QByteArrayView bytes) {
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        char32_t point = 0;
        char32_t least = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            point = lead & 0x1F;
            least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            point = lead & 0x0F;
            least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            point = lead & 0x07;
            least = 0x10000;
        } else {
            return false;
        }
        if (n - i < length)
            return false;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            point = (point << 6) | (next & 0x3F);
        }
        if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// The text of bytes isUtf8 accepted. The hive is read only where the local
// 8-bit encoding is UTF-8, and a name that starts with U+FEFF keeps it.
QString fromUtf8(QByteArrayView bytes) {
    return fromAnsi(bytes.toByteArray());
}

QByteArray escaped(QByteArrayView raw) {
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
std::optional<QByteArray> readQuoted(QByteArrayView text, qsizetype &pos) {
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

// 1 to `most` hex digits, or exactly `most` when `whole`.
std::optional<std::uint32_t> readHexNumber(QByteArrayView digits, qsizetype most, bool whole) {
    if (digits.isEmpty() || digits.size() > most || (whole && digits.size() != most))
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

// "01,ff, 2a": bytes of exactly two hex digits between commas, spaces
// allowed around them; the empty list is no bytes. A byte of one digit is a
// list cut short, not the byte it would spell.
std::optional<QByteArray> readHexList(QByteArrayView text) {
    QByteArray out;
    out.reserve(text.size() / 3 + 1);
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipSpaces = [&] {
        while (i < n && isSpace(text[i]))
            ++i;
    };
    skipSpaces();
    if (i == n)
        return out;
    for (;;) {
        skipSpaces();
        if (n - i < 2)
            return std::nullopt;
        const int high = hexDigit(text[i]);
        const int low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out.append(static_cast<char>(high * 16 + low));
        i += 2;
        skipSpaces();
        if (i == n)
            return out;
        if (text[i] != ',')
            return std::nullopt;
        ++i;
    }
}

// A text value written as a quoted text: exactly one NUL, at the end, and
// printable UTF-8 before it. Anything else is written as hex so that it
// reads back byte for byte.
bool fitsQuotedText(QByteArrayView data) {
    if (data.isEmpty() || data.back() != '\0')
        return false;
    const QByteArrayView text = data.first(data.size() - 1);
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f)
            return false;
    }
    return isUtf8(text);
}

void appendHexList(QByteArray &line, QByteArray &out, QByteArrayView data) {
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

void appendValueLine(QByteArray &out, QStringView name, std::uint32_t type, QByteArrayView data) {
    QByteArray line = name.isEmpty() ? QByteArray("@") : '"' + escaped(name.toUtf8()) + '"';
    line.append('=');
    if (type == kRegSz && fitsQuotedText(data)) {
        line.append('"').append(escaped(data.first(data.size() - 1))).append('"');
    } else if (type == kRegDword && data.size() == 4) {
        std::uint32_t n = 0;
        for (int i = 3; i >= 0; --i)
            n = (n << 8) | static_cast<unsigned char>(data[i]);
        line.append("dword:").append(QByteArray::number(n, 16).rightJustified(8, '0'));
    } else {
        line.append(type == kRegBinary ? QByteArray("hex:")
                                       : "hex(" + QByteArray::number(type, 16) + "):");
        appendHexList(line, out, data);
    }
    out.append(line).append('\n');
}

// The lines of a text that ends with a line end, one at a time, without the
// line end and a carriage return before it.
class Lines {
public:
    explicit Lines(QByteArrayView text, qsizetype from) : m_text(text), m_pos(from) {}
    bool next(QByteArrayView &line) {
        if (m_pos >= m_text.size())
            return false;
        qsizetype end = m_text.indexOf('\n', m_pos);
        if (end < 0)
            end = m_text.size();
        line = m_text.sliced(m_pos, end - m_pos);
        if (line.endsWith('\r'))
            line.chop(1);
        m_pos = end + 1;
        return true;
    }

private:
    QByteArrayView m_text;
    qsizetype m_pos;
};

} // namespace

std::optional<Hive> RegFormat::read(QByteArrayView text, const QString &rootName) {
    // Too long for the store, or cut short: every line of a whole file ends
    // with a line end, as the store and the registry editor write it.
    if (text.size() > Hive::kMaxTextSize || text.isEmpty() || text.back() != '\n')
        return std::nullopt;
    Lines lines(text, text.startsWith(kByteOrderMark) ? 3 : 0);

    Hive::Builder hive(rootName);
    bool headerSeen = false;
    QByteArrayView raw;
    while (lines.next(raw)) {
        const QByteArrayView line = raw.trimmed();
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
            const qsizetype open = raw.indexOf('[');
            const qsizetype close = raw.lastIndexOf(']');
            if (close <= open || !raw.sliced(close + 1).trimmed().isEmpty())
                return std::nullopt;
            const QByteArrayView innerBytes = raw.sliced(open + 1, close - open - 1);
            if (!isUtf8(innerBytes))
                return std::nullopt;
            const QString inner = fromUtf8(innerBytes);
            if (!inner.startsWith(rootName, Qt::CaseInsensitive))
                return std::nullopt;
            QStringView rest = QStringView(inner).sliced(rootName.size());
            if (!rest.isEmpty() && !rest.startsWith(u'\\'))
                return std::nullopt;
            if (!rest.isEmpty())
                rest = rest.sliced(1);
            if (!hive.openKey(rest))
                return std::nullopt;
            continue;
        }

        // A value: "name"=data or @=data.
        qsizetype pos = 0;
        QString name;
        if (line.startsWith('@')) {
            pos = 1;
        } else {
            const auto quoted = readQuoted(line, pos);
            if (!quoted || !isUtf8(*quoted))
                return std::nullopt;
            name = fromUtf8(*quoted);
            if (!Hive::isValidValueName(name))
                return std::nullopt;
        }
        while (pos < line.size() && isSpace(line[pos]))
            ++pos;
        if (pos >= line.size() || line[pos] != '=')
            return std::nullopt;
        const QByteArrayView data = line.sliced(pos + 1).trimmed();

        if (data.startsWith('"')) {
            qsizetype end = 0;
            auto quoted = readQuoted(data, end);
            if (!quoted || !data.sliced(end).trimmed().isEmpty())
                return std::nullopt;
            if (!hive.addValue(name, kRegSz, quoted->append('\0')))
                return std::nullopt;
        } else if (data.startsWith("dword:")) {
            const auto n = readHexNumber(data.sliced(6).trimmed(), 8, true);
            if (!n)
                return std::nullopt;
            char bytes[4];
            for (int b = 0; b < 4; ++b)
                bytes[b] = static_cast<char>((*n >> (8 * b)) & 0xff);
            if (!hive.addValue(name, kRegDword, QByteArrayView(bytes, 4)))
                return std::nullopt;
        } else if (data.startsWith("hex")) {
            std::uint32_t type = kRegBinary;
            const qsizetype colon = data.indexOf(':');
            if (colon < 0)
                return std::nullopt;
            const QByteArrayView kind = data.first(colon);
            if (kind != "hex") {
                if (!kind.startsWith("hex(") || !kind.endsWith(')'))
                    return std::nullopt;
                const auto code = readHexNumber(kind.sliced(4, kind.size() - 5), 8, false);
                if (!code)
                    return std::nullopt;
                type = *code;
            }
            QByteArray list = data.sliced(colon + 1).toByteArray();
            while (list.endsWith('\\')) {
                QByteArrayView more;
                if (!lines.next(more))
                    return std::nullopt;
                list.chop(1);
                list.append(more.trimmed());
            }
            const auto bytes = readHexList(list);
            if (!bytes)
                return std::nullopt;
            if (!hive.addValue(name, type, *bytes))
                return std::nullopt;
        } else {
            // Deletion entries ("=-") and anything else have no place in a
            // store.
            return std::nullopt;
        }
    }
    if (!headerSeen)
        return std::nullopt;
    return hive.take();
}

// Each key's section in the order the hive gives them, a key's subkeys
// right after it, and a blank line after each; keys above them need no
// section of their own, as reading a section makes every key above it.
QByteArray RegFormat::write(const Hive &hive) {
    QByteArray out(kHeader);
    out.append("\n\n");
    const QByteArray root = hive.rootName().toUtf8();
    bool first = true;
    hive.forEachKey(
        [&](QByteArrayView path) {
            if (!first)
                out.append('\n');
            first = false;
            out.append('[').append(root);
            if (!path.isEmpty())
                out.append('\\').append(path);
            out.append("]\n");
        },
        [&](QStringView name, std::uint32_t type, QByteArrayView data) {
            appendValueLine(out, name, type, data);
        });
    if (!first)
        out.append('\n');
    return out;
}

} // namespace bmi::settings
