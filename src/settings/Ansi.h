#pragma once

#include <QByteArray>
#include <QString>

namespace bmi::settings {

// Bytes in the local 8-bit encoding as text: the ANSI code page on Windows,
// UTF-8 everywhere else (Qt 6 takes UTF-8 as the local encoding on every
// other platform). A byte order mark at the start is kept as the character
// U+FEFF: the bytes are names and values, and "\uFEFFMetric" is not
// "Metric". Qt's decoders drop such a mark, so the bytes are decoded behind
// a letter of their own, which works the same with every decoder. Bytes that
// are no text in the encoding come out as the decoder makes them; callers
// that must refuse those check first.
inline QString fromAnsi(const QByteArray &bytes) {
    QByteArray prefixed(1, 'a');
    prefixed.append(bytes);
    return QString::fromLocal8Bit(prefixed).mid(1);
}

} // namespace bmi::settings
