#pragma once

#include "settings/Hive.h"

#include <QString>

#include <functional>

// Where the hive files live and how they are read and replaced; the
// registry calls of platforms without a registry (RegistryApi.h) sit on it.
//
// One file per root, "<root name>.reg" (for example
// "HKEY_LOCAL_MACHINE.reg"), in the folder "kelvane-bmi" of the user's
// configuration directory ($XDG_CONFIG_HOME or ~/.config on Linux). Key paths
// and value names are only ever data inside a file; they never take part in
// a file name.
//
// A write is a read-modify-write under an inter-process lock file next to
// the hive, and replaces the hive atomically, so two running copies of the
// program never lose each other's values and a crash leaves either the old
// or the new file. Reading needs no lock. Nothing here tells the user
// anything: failures come back as results.
namespace bmi::settings {

QString hiveFolder();
QString hiveFilePath(const QString &rootName);

// The hive as it is on disk now. A missing, unreadable or unparsable file
// reads as an empty hive.
Hive readHive(const QString &rootName);

// Runs `change` on the current hive while holding the store's lock;
// `change` returns whether it changed anything, and only then is the file
// replaced. A file that could not be read or parsed is first kept aside
// under a new name ("<root name>.unreadable-<date>-<time>.reg"), so nothing
// the user had is lost. False when the folder cannot be made, the lock
// cannot be taken, the old file cannot be moved aside or the new one cannot
// be written.
bool updateHive(const QString &rootName, const std::function<bool(Hive &)> &change);

} // namespace bmi::settings
