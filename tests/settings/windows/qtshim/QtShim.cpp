// The stand-in's conversions, through the Windows functions QtCore uses for
// the same work. Built for Windows only.
#ifdef _WIN32

#include "QtShim.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// decode and encode cast between wchar_t and char16_t buffers, which works only while both are 16
// bits wide.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

namespace {

// The first call only measures, the second fills a buffer of exactly that many units. The size is
// passed explicitly, so no terminator is needed or counted, and a NUL among the bytes is converted
// like the rest.
std::u16string decode(UINT codePage, const char *bytes, qsizetype size) {
    if (size <= 0)
        return {};
    const int n = MultiByteToWideChar(codePage, 0, bytes, static_cast<int>(size), nullptr, 0);
    std::u16string out(static_cast<std::size_t>(n), u'\0');
    MultiByteToWideChar(codePage, 0, bytes, static_cast<int>(size),
                        reinterpret_cast<wchar_t *>(out.data()), n);
    return out;
}

QByteArray encode(UINT codePage, const std::u16string &units) {
    // WideCharToMultiByte treats a length of 0 as an error, so empty text is answered here.
    if (units.empty())
        return QByteArray("");
    const auto *wide = reinterpret_cast<const wchar_t *>(units.data());
    const int size = static_cast<int>(units.size());
    const int n = WideCharToMultiByte(codePage, 0, wide, size, nullptr, 0, nullptr, nullptr);
    QByteArray out(n, '\0');
    WideCharToMultiByte(codePage, 0, wide, size, out.data(), n, nullptr, nullptr);
    return out;
}

// QChar::isSpace: the Unicode separators and the ASCII and Latin-1 spaces.
bool isSpace(char16_t c) {
    return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f ||
           c == 0x205f || c == 0x3000;
}

// The text as ASCII, or false when it holds anything else.
bool toAscii(const std::u16string &units, std::string *out) {
    out->clear();
    for (char16_t c : units) {
        // NUL is refused too: the callers hand the result on as a C string, which would end there.
        if (c == 0 || c > 0x7f)
            return false;
        out->push_back(static_cast<char>(c));
    }
    return true;
}

} // namespace

QString::QString(QLatin1String text) : m_null(false) {
    for (const char *p = text.data(); *p; ++p)
        m_text.push_back(static_cast<unsigned char>(*p));
}

QString QString::fromUnits(std::u16string units) {
    QString s;
    s.m_text = std::move(units);
    // Cleared even when there are no units, so converting empty input gives an empty text, not a
    // null one.
    s.m_null = false;
    return s;
}

QString QString::fromUtf8(const char *utf8, qsizetype size) {
    if (!utf8)
        return QString();
    if (size < 0)
        size = static_cast<qsizetype>(std::char_traits<char>::length(utf8));
    return fromUnits(decode(CP_UTF8, utf8, size));
}

QString QString::fromLocal8Bit(const QByteArray &bytes) {
    return fromUnits(decode(CP_ACP, bytes.constData(), bytes.size()));
}

QByteArray QString::toUtf8() const {
    return encode(CP_UTF8, m_text);
}

QByteArray QString::toLocal8Bit() const {
    return encode(CP_ACP, m_text);
}

QString QString::number(int n) {
    const std::string digits = std::to_string(n);
    return fromUnits(std::u16string(digits.begin(), digits.end()));
}

qsizetype QString::indexOf(QChar c) const {
    const std::size_t at = m_text.find(c.unicode());
    return at == std::u16string::npos ? -1 : static_cast<qsizetype>(at);
}

QString QString::mid(qsizetype position) const {
    // A position equal to the size passes and gives an empty text that is not null.
    if (position < 0 || position > size())
        return QString();
    return fromUnits(m_text.substr(static_cast<std::size_t>(position)));
}

void QString::truncate(qsizetype pos) {
    if (pos >= 0 && pos < size())
        m_text.resize(static_cast<std::size_t>(pos));
}

QString QString::trimmed() const {
    std::size_t begin = 0;
    std::size_t end = m_text.size();
    while (begin < end && isSpace(m_text[begin]))
        ++begin;
    while (end > begin && isSpace(m_text[end - 1]))
        --end;
    QString out = fromUnits(m_text.substr(begin, end - begin));
    // fromUnits marks its result as not null, so the flag is copied to keep a null text null.
    out.m_null = m_null;
    return out;
}

// Takes an optional sign and decimal digits, with spaces around them. Each refusal returns 0 with
// ok left false, so only ok tells a refused text from a real 0.
qlonglong QString::toLongLong(bool *ok, int base) const {
    if (ok)
        *ok = false;
    std::string ascii;
    if (base != 10 || !toAscii(trimmed().m_text, &ascii) || ascii.empty())
        return 0;
    const std::size_t digitsFrom = ascii[0] == '+' || ascii[0] == '-' ? 1 : 0;
    if (digitsFrom == ascii.size())
        return 0;
    for (std::size_t i = digitsFrom; i < ascii.size(); ++i) {
        if (ascii[i] < '0' || ascii[i] > '9')
            return 0;
    }
    // strtoll leaves errno alone on success, so an old ERANGE would make a good number look out of
    // range.
    errno = 0;
    const long long n = std::strtoll(ascii.c_str(), nullptr, 10);
    if (errno == ERANGE)
        return 0;
    if (ok)
        *ok = true;
    return n;
}

// Replaces every %N of the lowest N in the text.
QString QString::arg(const QString &text) const {
    // One above the largest two-digit marker, 99, so it still stands when no marker is found.
    int lowest = 100;
    for (std::size_t i = 0; i + 1 < m_text.size(); ++i) {
        if (m_text[i] == u'%' && m_text[i + 1] >= u'1' && m_text[i + 1] <= u'9') {
            int n = m_text[i + 1] - u'0';
            if (i + 2 < m_text.size() && m_text[i + 2] >= u'0' && m_text[i + 2] <= u'9')
                n = n * 10 + (m_text[i + 2] - u'0');
            if (n < lowest)
                lowest = n;
        }
    }
    if (lowest == 100)
        return *this;
    std::u16string marker = u"%";
    const std::string digits = std::to_string(lowest);
    marker.append(digits.begin(), digits.end());
    std::u16string out;
    for (std::size_t i = 0; i < m_text.size();) {
        // Keeps %1 from matching the start of %10. With "x" for "%1 of %10", lowest is 1; the
        // first marker is replaced, the second has a 0 behind it and stays, giving "x of %10".
        const bool twoDigitsFollow = i + marker.size() < m_text.size() && lowest < 10 &&
                                     m_text[i + marker.size()] >= u'0' &&
                                     m_text[i + marker.size()] <= u'9';
        if (m_text.compare(i, marker.size(), marker) == 0 && !twoDigitsFollow) {
            out += text.m_text;
            // Steps past the marker in the source text, so markers inside the inserted text are
            // left for a later arg call.
            i += marker.size();
        } else {
            out += m_text[i++];
        }
    }
    return fromUnits(std::move(out));
}

QString operator+(const QString &a, const QString &b) {
    return QString::fromUnits(a.m_text + b.m_text);
}

double QLocale::toDouble(const QString &text, bool *ok) const {
    if (ok)
        *ok = false;
    std::string ascii;
    if (!toAscii(text.trimmed().units(), &ascii) || ascii.empty())
        return 0;
    const std::size_t from = ascii[0] == '+' || ascii[0] == '-' ? 1 : 0;
    // The sign is dropped for the checks only; strtod gets the whole text, so "-inf" keeps its
    // sign.
    const std::string word = ascii.substr(from);
    if (word != "inf" && word != "nan") {
        // No hexadecimal numbers, no group separators: only what the C
        // notation writes.
        for (char c : word) {
            if (!(c >= '0' && c <= '9') && c != '.' && c != 'e' && c != 'E' && c != '+' && c != '-')
                return 0;
        }
    }
    char *end = nullptr;
    const double value = std::strtod(ascii.c_str(), &end);
    // The character check lets misplaced signs and exponents through, and they are caught here:
    // for "1e" strtod stops after the 1, short of the end.
    if (end != ascii.c_str() + ascii.size())
        return 0;
    if (ok)
        *ok = true;
    return value;
}

// The line is written when the object dies, which for a qWarning() temporary is the end of the
// statement, after each << has added its part.
QDebug::~QDebug() {
    std::fprintf(stderr, "%s\n", m_line.c_str());
}

QDebug &QDebug::operator<<(const QString &text) {
    m_line += text.toUtf8().constData();
    return *this;
}

#endif // _WIN32
