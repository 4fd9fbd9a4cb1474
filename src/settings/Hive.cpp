#include "settings/Hive.h"

#include "settings/RegistryApi.h"

#include <QStringDecoder>

#include <algorithm>
#include <limits>
#include <new>
#include <numeric>
#include <utility>

namespace bmi::settings {

namespace {

constexpr char kHeader[] = "REGEDIT4";
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
// Hex lists are wrapped before a line grows past this many characters, as
// the registry editor does.
constexpr qsizetype kWrapColumn = 76;
// Separates the names of a folded path: below every character a name may
// hold, so that a key's subkeys sort right after it.
constexpr QChar kFoldedSeparator = QChar(u'\0');

bool isControlCharacter(char16_t c) {
    return c < 0x20 || c == 0x7f;
}

bool hasControlCharacter(QStringView text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return isControlCharacter(c.unicode()); });
}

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

// The text of bytes isUtf8 accepted, byte order marks included:
// QString::fromUtf8 would drop one at the start, and a name that starts with
// U+FEFF would come back as another name.
QString fromUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

// Appends `name` case-folded code point by code point, the folding
// QString::compare uses without regard to case.
void appendFolded(QString &out, QStringView name) {
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t point = name[i].unicode();
        if (QChar::isHighSurrogate(point) && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            point = QChar::surrogateToUcs4(name[i], name[i + 1]);
            ++i;
        }
        const char32_t folded = QChar::toCaseFolded(point);
        if (QChar::requiresSurrogates(folded)) {
            out.append(QChar(QChar::highSurrogate(folded)));
            out.append(QChar(QChar::lowSurrogate(folded)));
        } else {
            out.append(QChar(static_cast<char16_t>(folded)));
        }
    }
}

QString foldedPath(const QStringList &names) {
    QString out;
    for (const QString &name : names) {
        if (!out.isEmpty())
            out.append(kFoldedSeparator);
        appendFolded(out, name);
    }
    return out;
}

// A section's path below the root, checked against the platform's limits
// and folded, without making a list of its names.
std::optional<QString> checkedFoldedPath(QStringView path) {
    QString folded;
    if (path.isEmpty())
        return folded;
    if (path.endsWith(u'\\'))
        path.chop(1);
    if (path.isEmpty())
        return std::nullopt;
    folded.reserve(path.size());
    qsizetype depth = 0;
    qsizetype start = 0;
    while (start <= path.size()) {
        qsizetype end = path.indexOf(u'\\', start);
        if (end < 0)
            end = path.size();
        const QStringView name = path.sliced(start, end - start);
        if (name.isEmpty() || name.size() > Hive::kMaxKeyNameLength || hasControlCharacter(name) ||
            ++depth > Hive::kMaxKeyDepth)
            return std::nullopt;
        if (start > 0)
            folded.append(kFoldedSeparator);
        appendFolded(folded, name);
        start = end + 1;
    }
    return folded;
}

// How many whole names two folded paths share from their start.
int sharedNames(QStringView a, QStringView b) {
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype i = 0;
    int names = 0;
    while (i < n && a[i] == b[i]) {
        if (a[i] == kFoldedSeparator)
            ++names;
        ++i;
    }
    const bool aEnds = i == a.size() || a[i] == kFoldedSeparator;
    const bool bEnds = i == b.size() || b[i] == kFoldedSeparator;
    if (i > 0 && aEnds && bEnds)
        ++names;
    return names;
}

// Where the names of a "\"-separated UTF-8 path end after `names` of them.
qsizetype endOfNames(const QByteArray &path, int names) {
    qsizetype at = -1;
    for (int k = 0; k < names; ++k) {
        at = path.indexOf('\\', at + 1);
        if (at < 0)
            return path.size();
    }
    return at;
}

bool isDescendant(QStringView folded, QStringView ancestor) {
    if (ancestor.isEmpty())
        return !folded.isEmpty();
    return folded.size() > ancestor.size() && folded.startsWith(ancestor) &&
           folded[ancestor.size()] == kFoldedSeparator;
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

std::uint32_t offsetOf(qsizetype at) {
    if (at > static_cast<qsizetype>(std::numeric_limits<std::uint32_t>::max()))
        throw std::bad_alloc();
    return static_cast<std::uint32_t>(at);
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

Hive::Keys::iterator Hive::findEntry(const QString &folded) {
    return m_keys.find(folded);
}

Hive::Keys::const_iterator Hive::findEntry(const QString &folded) const {
    return m_keys.find(folded);
}

Hive::Keys::iterator Hive::makeEntry(const QString &folded, const QByteArray &path, bool *created) {
    const auto at = m_keys.lower_bound(folded);
    if (at != m_keys.end() && at->first == folded)
        return at;
    *created = true;
    // The names this key shares with existing keys keep the case they were
    // first written with; a neighbour in the sorted order spells them, as
    // every key below one name sorts next to it.
    int shared = 0;
    const Key *spelled = nullptr;
    if (at != m_keys.end()) {
        shared = sharedNames(folded, at->first);
        spelled = &at->second;
    }
    if (at != m_keys.begin()) {
        const auto before = std::prev(at);
        if (const int s = sharedNames(folded, before->first); s > shared) {
            shared = s;
            spelled = &before->second;
        }
    }
    QByteArray display = path;
    if (shared > 0)
        display = spelled->path.first(endOfNames(spelled->path, shared)) +
                  path.sliced(endOfNames(path, shared));
    return m_keys.emplace_hint(at, folded, Key{std::move(display), {}});
}

bool Hive::isParentOfNext(Keys::const_iterator at) const {
    const auto next = std::next(at);
    return next != m_keys.end() && isDescendant(next->first, at->first);
}

void Hive::dropEmptyEntriesAbove(Keys::iterator at) {
    const QString folded = at->first;
    if (folded.isEmpty())
        return;
    // Each key above: the root, then the path up to each separator.
    for (qsizetype end = 0; end >= 0; end = folded.indexOf(kFoldedSeparator, end + 1)) {
        const auto above = m_keys.find(folded.first(end));
        if (above != m_keys.end() && above->second.values.empty())
            m_keys.erase(above);
    }
}

QStringView Hive::nameOf(const Slot &slot) const {
    return QStringView(m_names).sliced(slot.nameAt, slot.nameLength);
}

QByteArray Hive::dataOf(const Slot &slot) const {
    return m_data.sliced(slot.dataAt, slot.dataLength);
}

const Hive::Slot *Hive::findSlot(const Key &key, QStringView name) const {
    for (const Slot &slot : key.values) {
        if (nameOf(slot).compare(name, Qt::CaseInsensitive) == 0)
            return &slot;
    }
    return nullptr;
}

void Hive::putValue(Key &key, QStringView name, std::uint32_t type, QByteArrayView data,
                    bool checkExisting) {
    if (checkExisting) {
        if (const Slot *found = findSlot(key, name)) {
            Slot &slot = key.values[static_cast<std::size_t>(found - key.values.data())];
            m_unusedBytes += slot.dataLength;
            slot.type = type;
            slot.dataAt = offsetOf(m_data.size());
            slot.dataLength = offsetOf(data.size());
            m_data.append(data);
            return;
        }
    }
    Slot slot;
    slot.nameAt = offsetOf(m_names.size());
    slot.nameLength = offsetOf(name.size());
    m_names.append(name);
    slot.dataAt = offsetOf(m_data.size());
    slot.dataLength = offsetOf(data.size());
    m_data.append(data);
    slot.type = type;
    key.values.push_back(slot);
}

void Hive::settle() {
    for (auto &[folded, key] : m_keys) {
        std::vector<Slot> &values = key.values;
        if (values.size() < 2)
            continue;
        std::vector<std::uint32_t> order(values.size());
        std::iota(order.begin(), order.end(), 0u);
        std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            return nameOf(values[a]).compare(nameOf(values[b]), Qt::CaseInsensitive) < 0;
        });
        std::vector<bool> dropped(values.size(), false);
        for (std::size_t run = 0; run < order.size();) {
            std::size_t end = run + 1;
            while (end < order.size() &&
                   nameOf(values[order[run]])
                           .compare(nameOf(values[order[end]]), Qt::CaseInsensitive) == 0)
                ++end;
            if (end - run > 1) {
                Slot &first = values[order[run]];
                const Slot &last = values[order[end - 1]];
                first.type = last.type;
                first.dataAt = last.dataAt;
                first.dataLength = last.dataLength;
                for (std::size_t k = run + 1; k < end; ++k) {
                    dropped[order[k]] = true;
                    m_unusedBytes += values[order[k]].nameLength * 2 + values[order[k]].dataLength;
                }
            }
            run = end;
        }
        std::size_t kept = 0;
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (!dropped[i])
                values[kept++] = values[i];
        }
        values.resize(kept);
        values.shrink_to_fit();
    }
    for (auto at = m_keys.begin(); at != m_keys.end();) {
        if (at->second.values.empty() && (at->first.isEmpty() || isParentOfNext(at)))
            at = m_keys.erase(at);
        else
            ++at;
    }
    compactIfWasteful();
    m_names.squeeze();
    m_data.squeeze();
}

void Hive::compactIfWasteful() {
    // Replaced values leave their old bytes behind; once they are most of
    // the buffers, the live values are copied into new ones.
    const qsizetype held = m_data.size() + 2 * m_names.size();
    if (m_unusedBytes < 4096 || m_unusedBytes * 2 < held)
        return;
    QString names;
    QByteArray data;
    for (auto &[folded, key] : m_keys) {
        for (Slot &slot : key.values) {
            const qsizetype nameAt = names.size();
            names.append(nameOf(slot));
            const qsizetype dataAt = data.size();
            data.append(m_data.constData() + slot.dataAt, slot.dataLength);
            slot.nameAt = offsetOf(nameAt);
            slot.dataAt = offsetOf(dataAt);
        }
    }
    m_names = std::move(names);
    m_data = std::move(data);
    m_unusedBytes = 0;
}

bool Hive::hasKey(const QStringList &path) const {
    const QString folded = foldedPath(path);
    if (folded.isEmpty())
        return true;
    const auto at = m_keys.lower_bound(folded);
    return at != m_keys.end() && (at->first == folded || isDescendant(at->first, folded));
}

bool Hive::createKey(const QStringList &path) {
    if (hasKey(path))
        return false;
    bool created = false;
    const auto at = makeEntry(foldedPath(path), path.join(QLatin1Char('\\')).toUtf8(), &created);
    dropEmptyEntriesAbove(at);
    return created;
}

std::optional<HiveValue> Hive::value(const QStringList &path, const QString &name) const {
    const auto at = findEntry(foldedPath(path));
    if (at == m_keys.end())
        return std::nullopt;
    const Slot *slot = findSlot(at->second, name);
    if (!slot)
        return std::nullopt;
    return HiveValue{nameOf(*slot).toString(), slot->type, dataOf(*slot)};
}

void Hive::setValue(const QStringList &path, const QString &name, std::uint32_t type,
                    const QByteArray &data) {
    const QString folded = foldedPath(path);
    auto at = findEntry(folded);
    if (at == m_keys.end()) {
        const bool existed = hasKey(path);
        bool created = false;
        at = makeEntry(folded, path.join(QLatin1Char('\\')).toUtf8(), &created);
        if (!existed)
            dropEmptyEntriesAbove(at);
    }
    putValue(at->second, name, type, data, true);
    compactIfWasteful();
}

bool Hive::operator==(const Hive &other) const {
    if (m_rootName != other.m_rootName || m_keys.size() != other.m_keys.size())
        return false;
    for (auto a = m_keys.begin(), b = other.m_keys.begin(); a != m_keys.end(); ++a, ++b) {
        if (a->first != b->first || a->second.path != b->second.path ||
            a->second.values.size() != b->second.values.size())
            return false;
        for (std::size_t i = 0; i < a->second.values.size(); ++i) {
            const Slot &x = a->second.values[i];
            const Slot &y = b->second.values[i];
            if (x.type != y.type || nameOf(x) != other.nameOf(y) ||
                QByteArrayView(m_data).sliced(x.dataAt, x.dataLength) !=
                    QByteArrayView(other.m_data).sliced(y.dataAt, y.dataLength))
                return false;
        }
    }
    return true;
}

std::optional<Hive> Hive::parse(QByteArrayView text, const QString &rootName) {
    // Too long for the store, or cut short: every line of a whole file ends
    // with a line end, as the store and the registry editor write it.
    if (text.size() > kMaxTextSize || text.isEmpty() || text.back() != '\n')
        return std::nullopt;
    Lines lines(text, text.startsWith(kByteOrderMark) ? 3 : 0);

    Hive hive(rootName);
    bool headerSeen = false;
    Key *section = nullptr; // the key of the current section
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
            const std::optional<QString> folded = checkedFoldedPath(rest);
            if (!folded)
                return std::nullopt;
            if (rest.endsWith(u'\\'))
                rest.chop(1);
            bool created = false;
            section = &hive.makeEntry(*folded, rest.toUtf8(), &created)->second;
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
            if (!quoted || !isUtf8(*quoted))
                return std::nullopt;
            name = fromUtf8(*quoted);
            if (!isValidValueName(name))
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
            hive.putValue(*section, name, kRegSz, quoted->append('\0'), false);
        } else if (data.startsWith("dword:")) {
            const auto n = readHexNumber(data.sliced(6).trimmed(), 8, true);
            if (!n)
                return std::nullopt;
            char bytes[4];
            for (int b = 0; b < 4; ++b)
                bytes[b] = static_cast<char>((*n >> (8 * b)) & 0xff);
            hive.putValue(*section, name, kRegDword, QByteArrayView(bytes, 4), false);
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
            hive.putValue(*section, name, type, *bytes, false);
        } else {
            // Deletion entries ("=-") and anything else have no place in a
            // store.
            return std::nullopt;
        }
    }
    if (!headerSeen)
        return std::nullopt;
    hive.settle();
    return hive;
}

// Each key's section in the order of the folded paths, so a key's subkeys
// follow it. A key above another one needs no section of its own unless it
// holds values: reading a section makes every key above it.
QByteArray Hive::serialize() const {
    QByteArray out(kHeader);
    out.append("\n\n");
    const QByteArray root = m_rootName.toUtf8();
    for (auto at = m_keys.begin(); at != m_keys.end(); ++at) {
        const Key &key = at->second;
        if (key.values.empty() && (at->first.isEmpty() || isParentOfNext(at)))
            continue;
        out.append('[').append(root);
        if (!key.path.isEmpty())
            out.append('\\').append(key.path);
        out.append("]\n");
        for (const Slot &slot : key.values)
            appendValueLine(out, nameOf(slot), slot.type,
                            QByteArrayView(m_data).sliced(slot.dataAt, slot.dataLength));
        out.append('\n');
    }
    return out;
}

} // namespace bmi::settings
