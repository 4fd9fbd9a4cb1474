#pragma once

#include "settings/RegistryApi.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <variant>

// The settings store's two routines: read one typed value of a key, and
// create a key if needed and write one typed value. They know no key or
// value names of the program; callers pass them. Missing keys and values are
// normal outcomes, never errors; a write that does not reach the store is
// not reported. Only an internal failure (a value that cannot be converted
// to the requested type, no memory for a buffer) is reported, through the
// error reporter, as "Error: <number>. <description>" titled with the
// routine's name.
namespace bmi::settings {

// The value passed to and from the store: empty, text, signed 32-bit integer
// or byte array.
using TaggedValue = std::variant<std::monostate, QString, std::int32_t, QByteArray>;

// Reads `valueName` of `keyPath` below `root`: a text for type 1, a byte
// array for type 3, an integer for type 4; the empty result when the key or
// value is missing, cannot be read or has another type.
TaggedValue RegistryGetKeyValue(RegKey root, const QString &keyPath, const QString &valueName);

// Creates `keyPath` below `root` with every missing key on its path and
// writes `value` as `valueName` with `valueType` 1 (text), 3 (bytes) or
// 4 (32-bit integer); any other type code writes nothing.
void RegistrySetKeyValue(RegKey root, const QString &keyPath, const QString &valueName,
                         const TaggedValue &value, std::int32_t valueType);

// RegistrySetKeyValue, telling its caller (never the user) what became of
// the value: stored; refused by the store (the key could not be created or
// opened, or the write failed); or nothing to store (another type code, or a
// value that cannot be converted, which is reported as RegistrySetKeyValue
// reports it).
enum class StoreOutcome { Stored, Refused, NothingToStore };
StoreOutcome RegistryStoreKeyValue(RegKey root, const QString &keyPath, const QString &valueName,
                                   const TaggedValue &value, std::int32_t valueType);

// Shows the box for an internal failure: OK only, no icon. The store cannot
// show windows itself, so the window layer sets this at start-up; tests
// replace it. Without one the text goes to the warning log. Returns the
// reporter it replaces; an empty one restores the default.
using ErrorReporter = std::function<void(const QString &text, const QString &title)>;
ErrorReporter setErrorReporter(ErrorReporter reporter);

} // namespace bmi::settings
