#pragma once

// What every fuzz target of the saved designs checks of a property bag read
// from any bytes: each stored value converts every way a control reads one
// without failing, keys are stored in lower case, and the stored form reads
// back to itself. A broken rule aborts, which the fuzzer reports.
#include "platform/PropertyBag.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace bmi::fuzz {

// The input as the JSON object a design file holds (empty when it is none).
inline QJsonObject jsonObjectOf(const std::uint8_t *data, std::size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    return QJsonDocument::fromJson(bytes).object();
}

// Qt's warnings about odd values (a zero point size, say) are expected of
// such inputs and would drown libFuzzer's own output; a fatal one still ends
// the run.
inline void keepQtQuiet() {
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtFatalMsg) {
            std::fputs(qPrintable(text), stderr);
            std::abort();
        }
    });
}

inline void convertAll(const bmi::platform::PropertyValue &value) {
    using namespace bmi::platform;
    (void)toInt32(value);
    (void)toBool(value);
    (void)toText(value);
    (void)toPicture(value);
    if (const auto font = toFont(value)) {
        if (!*font)
            std::abort(); // a font read never hands out a null reference
        (void)(*font)->toQFont();
    }
}

inline void checkBag(const bmi::platform::PropertyBag &bag) {
    for (const auto &[key, value] : bag.values()) {
        if (key != key.toLower())
            std::abort();
        convertAll(value);
    }
    const QJsonObject stored = bag.toJson();
    if (bmi::platform::PropertyBag::fromJson(stored).toJson() != stored)
        std::abort();
}

} // namespace bmi::fuzz
