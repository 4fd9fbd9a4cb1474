#pragma once

// A registry layer in memory (RegistryApi.h) for the tests of what sits on
// it, with a switch that makes one root refuse writes the way the Windows
// registry refuses a standard user's write to HKEY_LOCAL_MACHINE:
// RegCreateKeyExA fails with ERROR_ACCESS_DENIED and leaves no key, so the
// RegSetValueExA that follows gets no key (ERROR_INVALID_HANDLE); a key
// that exists opens for reading all the same. Linked instead of a real back
// end.
#include "settings/RegistryApi.h"

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace bmi::test::fake {

struct Value {
    std::uint32_t type = 0;
    QByteArray data;
};

// Empties every root and lets every write through.
void reset();
// How a root treats writes from now on.
enum class Writes { Allowed, RefusedAtCreate, RefusedAtSet };
void setWrites(settings::RegKey root, Writes writes);
// The value as the fake holds it, by the test's own hand.
std::optional<Value> value(settings::RegKey root, const QByteArray &keyPath,
                           const QByteArray &name);
void putValue(settings::RegKey root, const QByteArray &keyPath, const QByteArray &name,
              const Value &value);
// Writes the layer let through, and writes it refused, since reset().
int writes();
int refusals();

} // namespace bmi::test::fake
