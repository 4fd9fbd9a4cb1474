#pragma once

// What every fuzz target of the saved designs checks of a property bag read
// from any bytes: each stored value converts every way a control reads one
// without failing, keys are stored in lower case, and the stored form reads
// back to itself. A broken rule aborts, which the fuzzer reports.
#include "platform/PropertyBag.h"

#include <QJsonObject>

#include <cstdlib>

namespace bmi::fuzz {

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
