/*
 * Reads and writes single typed registry values, turning the variant the callers use into raw
 * bytes and back. A read opens the key, asks for the value's type and size, then fetches the data
 * in the form that type calls for; a write creates or opens the key, converts the value to the
 * requested type and hands over the bytes. The conversion helpers signal a value they cannot
 * convert by throwing an InternalFailure. The two routines catch it, pass it to the replaceable
 * error reporter and close the key, so such a failure reaches the caller as an empty result or
 * NothingToStore, not as an exception.
 */
#include "settings/ModRegistry.h"

#include "settings/Ansi.h"

#include <QDebug>
#include <QLocale>

#include <cmath>
#include <limits>
#include <new>

namespace bmi::settings {

namespace {

// An internal failure, numbered and worded as the platform's run-time
// errors.
struct InternalFailure {
    int number;
    const char *description;
};
constexpr InternalFailure kOverflow{6, "Overflow"};
constexpr InternalFailure kOutOfMemory{7, "Out of memory"};
constexpr InternalFailure kSubscriptOutOfRange{9, "Subscript out of range"};
constexpr InternalFailure kTypeMismatch{13, "Type mismatch"};

void warnOnly(const QString &text, const QString &title) {
    qWarning().noquote() << title + QStringLiteral(": ") + text;
}

// Built on first use inside the function, so a reporter is in place whatever the order in which
// other static objects are set up.
ErrorReporter &errorReporter() {
    static ErrorReporter reporter = warnOnly;
    return reporter;
}

void report(const InternalFailure &failure, const char *routine) {
    errorReporter()(
        QStringLiteral("Error: %1. %2").arg(failure.number).arg(QLatin1String(failure.description)),
        QLatin1String(routine));
}

// Texts cross the registry calls in the platform's ANSI code page.
QByteArray toAnsi(const QString &text) {
    return text.toLocal8Bit();
}

// An integer becomes plain decimal digits without locale grouping, and the empty value becomes an
// empty text. That leaves the byte array as the alternative that ends in a type mismatch.
QString textOf(const TaggedValue &value) {
    if (const auto *text = std::get_if<QString>(&value))
        return *text;
    if (const auto *number = std::get_if<std::int32_t>(&value))
        return QString::number(*number);
    if (std::holds_alternative<std::monostate>(value))
        return QString();
    throw kTypeMismatch;
}

// A number text: a whole number, or a decimal number in the user's or the C
// notation, rounded half to even.
std::int32_t int32OfText(const QString &text) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    // Tried first so that whole numbers never pass through the locale or a double. "3000000000"
    // parses here and overflows; a number too long even for 64 bits fails here, is read as a
    // double below and overflows there.
    const qlonglong whole = trimmed.toLongLong(&ok, 10);
    if (ok) {
        if (whole < std::numeric_limits<std::int32_t>::min() ||
            whole > std::numeric_limits<std::int32_t>::max())
            throw kOverflow;
        return static_cast<std::int32_t>(whole);
    }
    // The user's notation goes first, so a text valid in both notations is read the user's way;
    // the C notation is the fallback.
    double number = QLocale().toDouble(trimmed, &ok);
    if (!ok)
        number = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(number))
        throw kTypeMismatch;
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4. The range is checked after
    // rounding: 2147483647.4 still fits, while 2147483647.5 rounds to 2147483648 and overflows.
    // The cast below would be undefined for a value out of range.
    const double rounded = std::nearbyint(number);
    if (rounded < std::numeric_limits<std::int32_t>::min() ||
        rounded > std::numeric_limits<std::int32_t>::max())
        throw kOverflow;
    return static_cast<std::int32_t>(rounded);
}

std::int32_t int32Of(const TaggedValue &value) {
    if (const auto *number = std::get_if<std::int32_t>(&value))
        return *number;
    if (const auto *text = std::get_if<QString>(&value))
        return int32OfText(*text);
    if (std::holds_alternative<std::monostate>(value))
        return 0;
    throw kTypeMismatch;
}

QByteArray bytesOf(const TaggedValue &value) {
    const auto *bytes = std::get_if<QByteArray>(&value);
    if (!bytes)
        throw kTypeMismatch;
    // An array without elements has no upper bound to take the size from.
    if (bytes->isEmpty())
        throw kSubscriptOutOfRange;
    return *bytes;
}

// Works from the highest byte down, so the result does not depend on the machine's byte order: 2A
// 01 00 00 gives 1, then 1 * 256 + 42 = 298. The cast to unsigned char keeps a byte of 0x80 or
// more from being sign-extended over the others.
std::int32_t fromLittleEndian(const char (&raw)[4]) {
    std::uint32_t n = 0;
    for (int i = 3; i >= 0; --i)
        n = (n << 8) | static_cast<unsigned char>(raw[i]);
    return static_cast<std::int32_t>(n);
}

} // namespace

TaggedValue RegistryGetKeyValue(RegKey root, const QString &keyPath, const QString &valueName) {
    // Declared outside the try block so that the code after the handlers can still close it; 0
    // means no key was opened.
    RegKey key = 0;
    try {
        const QByteArray name = toAnsi(valueName);

        // 1. Open the key for reading.
        if (regOpenKeyEx(root, toAnsi(keyPath), 0, kKeyRead, &key) != kErrorSuccess)
            return {};

        // 2. The value's type and size, without its data.
        std::uint32_t type = 0;
        std::uint32_t size = 0;
        if (regQueryValueEx(key, name, &type, nullptr, &size) != kErrorSuccess) {
            regCloseKey(key);
            return {};
        }

        // 3. The data, by its type.
        TaggedValue result;
        switch (type) {
        case kRegSz:
            if (size > 0) {
                QByteArray buffer(static_cast<qsizetype>(size), '\0');
                std::uint32_t capacity = size;
                const RegResult rc = regQueryValueEx(key, name, nullptr, buffer.data(), &capacity);
                // The stored size counts the terminating zero, so the text is cut at the first
                // one: "abc" stored as four bytes comes back as three characters. The same cut
                // drops anything after a zero inside the data.
                QString text = fromAnsi(buffer);
                if (const qsizetype nul = text.indexOf(QChar(u'\0')); nul >= 0)
                    text.truncate(nul);
                if (rc == kErrorSuccess)
                    result = text;
            } else {
                result = QString(); // the empty text, not the empty result
            }
            break;
        case kRegBinary:
            if (size > 0) {
                QByteArray bytes(static_cast<qsizetype>(size), '\0');
                std::uint32_t capacity = size;
                if (regQueryValueEx(key, name, nullptr, bytes.data(), &capacity) == kErrorSuccess)
                    result = bytes;
            } else {
                result = QByteArray();
            }
            break;
        case kRegDword: {
            // Zeroed beforehand, so bytes the call does not fill count as 0. The capacity limits
            // the call to these four bytes, whatever size was reported above.
            char raw[4] = {};
            std::uint32_t capacity = sizeof raw;
            if (regQueryValueEx(key, name, nullptr, raw, &capacity) == kErrorSuccess)
                result = fromLittleEndian(raw);
            break;
        }
        default:
            break;
        }

        // 4. Close the key.
        regCloseKey(key);
        return result;
    } catch (const InternalFailure &failure) {
        report(failure, "RegistryGetKeyValue");
    } catch (const std::bad_alloc &) {
        report(kOutOfMemory, "RegistryGetKeyValue");
    }
    // Reached only after a failure was caught; the normal paths have closed the key and returned
    // by then.
    if (key != 0)
        regCloseKey(key);
    return {};
}

StoreOutcome RegistryStoreKeyValue(RegKey root, const QString &keyPath, const QString &valueName,
                                   const TaggedValue &value, std::int32_t valueType) {
    RegKey key = 0;
    try {
        const QByteArray name = toAnsi(valueName);

        // 1. Create or open the key; when this fails the key stays 0 and the
        //    write below fails without a word.
        std::uint32_t disposition = 0;
        // This comes before the value is converted, so a value that cannot be converted, or an
        // unknown type code, can still leave a newly created key behind.
        regCreateKeyEx(root, toAnsi(keyPath), kRegOptionNonVolatile, kKeyReadWrite, &key,
                       &disposition);

        // 2. Write the value by the requested type.
        StoreOutcome outcome = StoreOutcome::NothingToStore;
        auto outcomeOf = [](RegResult rc) {
            return rc == kErrorSuccess ? StoreOutcome::Stored : StoreOutcome::Refused;
        };
        switch (valueType) {
        case kRegSz: {
            QByteArray data = toAnsi(textOf(value));
            // QByteArray does not count its own terminator in size(), so one is added to be stored
            // with the text: "abc" is written as four bytes and an empty text as one.
            data.append('\0');
            outcome = outcomeOf(regSetValueEx(key, name, kRegSz, data.constData(),
                                              static_cast<std::uint32_t>(data.size())));
            break;
        }
        case kRegBinary: {
            const QByteArray data = bytesOf(value);
            outcome = outcomeOf(regSetValueEx(key, name, kRegBinary, data.constData(),
                                              static_cast<std::uint32_t>(data.size())));
            break;
        }
        case kRegDword: {
            // Unsigned, so that the shifts work on the plain bit pattern: -2 becomes 0xFFFFFFFE
            // and is stored as FE FF FF FF, which fromLittleEndian turns back into -2.
            const auto n = static_cast<std::uint32_t>(int32Of(value));
            const char data[4] = {static_cast<char>(n & 0xff), static_cast<char>((n >> 8) & 0xff),
                                  static_cast<char>((n >> 16) & 0xff),
                                  static_cast<char>((n >> 24) & 0xff)};
            outcome = outcomeOf(regSetValueEx(key, name, kRegDword, data, sizeof data));
            break;
        }
        default:
            break;
        }

        // 3. Close the key.
        regCloseKey(key);
        return outcome;
    } catch (const InternalFailure &failure) {
        // The title names RegistrySetKeyValue even when the caller used this routine directly.
        report(failure, "RegistrySetKeyValue");
    } catch (const std::bad_alloc &) {
        report(kOutOfMemory, "RegistrySetKeyValue");
    }
    if (key != 0)
        regCloseKey(key);
    return StoreOutcome::NothingToStore;
}

void RegistrySetKeyValue(RegKey root, const QString &keyPath, const QString &valueName,
                         const TaggedValue &value, std::int32_t valueType) {
    // Whether the write succeeded is not looked at.
    RegistryStoreKeyValue(root, keyPath, valueName, value, valueType);
}

ErrorReporter setErrorReporter(ErrorReporter reporter) {
    ErrorReporter previous = std::move(errorReporter());
    // The old reporter was moved from, so it must be assigned anew here. An empty argument becomes
    // warnOnly, which keeps the stored reporter callable for report().
    errorReporter() = reporter ? std::move(reporter) : ErrorReporter(warnOnly);
    return previous;
}

} // namespace bmi::settings
