#pragma once

#include "settings/ModRegistry.h"

#include <QString>

#include <cstdint>

// A choice a person makes (the unit system), kept under one key path and
// value name. It belongs in the per-machine store (HKEY_LOCAL_MACHINE, Part
// 2.2); where a standard user may not write there (Windows once the program
// has a manifest), it is kept under the same key path in the per-user store
// (HKEY_CURRENT_USER) instead, so the choice survives a restart. A per-user
// value, once there, is kept in step with every per-machine write that
// succeeds, so it never hides a newer choice behind an older one.
//
// Platform-neutral: it uses only ModRegistry and the registry calls.
namespace bmi::settings {

// The per-user value when there is one, else the per-machine value; the
// empty result when neither exists.
TaggedValue readPreference(const QString &keyPath, const QString &valueName);

// Writes the per-machine value; when the store refuses it, the per-user
// value instead; when it is stored and a per-user value exists, the per-user
// value too. True when the value reached one of the two stores. A value that
// cannot be converted is reported once, as RegistrySetKeyValue reports it.
bool writePreference(const QString &keyPath, const QString &valueName, const TaggedValue &value,
                     std::int32_t valueType);

} // namespace bmi::settings
