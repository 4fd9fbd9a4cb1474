#pragma once

#include "settings/ModRegistry.h"

#include <QString>

#include <cstdint>

// A choice a person makes (the unit system), kept under one key path and
// value name. It belongs in the per-machine store (HKEY_LOCAL_MACHINE); where
// a standard user may not write there (Windows once the program has a
// manifest), it is kept under the same key path in the per-user store
// (HKEY_CURRENT_USER) instead, so the choice survives a restart.
//
// Earlier 32-bit copies without a manifest had their per-machine writes
// redirected by Windows, for every run that was not elevated, into the
// user's virtual store (below HKEY_CURRENT_USER, the key path
// "Software\Classes\VirtualStore\MACHINE\SOFTWARE\WOW6432Node" followed
// by the rest of the path): the choice of such a copy is read from there too, after the
// per-user value and before the per-machine one, as that copy itself read
// it.
//
// A copy read before the per-machine value (per user, or in the virtual
// store) is kept in step with every per-machine write that succeeds, so it
// never hides a newer choice behind an older one; a write that could not
// keep it in step reports failure.
//
// Platform-neutral: it uses only ModRegistry and the registry calls.
namespace bmi::settings {

// Where the virtual store keeps what an earlier 32-bit copy wrote under
// `keyPath` of HKEY_LOCAL_MACHINE; empty for a key outside "Software", which
// Windows never redirected.
QString virtualStorePath(const QString &keyPath);

// The first of: the per-user value, the virtual store's value, the
// per-machine value; the empty result when none exists.
TaggedValue readPreference(const QString &keyPath, const QString &valueName);

// Writes the per-machine value; when the store refuses it, the per-user
// value instead. When the per-machine value is stored and a per-user or a
// virtual-store value exists, the per-user value is written too, as that
// one is read first. True when the choice is the one the next read returns:
// false when neither store took it, or when the per-machine value was
// stored but a copy read before it could not be updated. A value that
// cannot be converted is reported once, as RegistrySetKeyValue reports it.
bool writePreference(const QString &keyPath, const QString &valueName, const TaggedValue &value,
                     std::int32_t valueType);

} // namespace bmi::settings
