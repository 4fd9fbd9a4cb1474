#pragma once

#include "settings/Hive.h"

#include <QString>

#include <functional>
#include <memory>

// Where the hive files live and how they are read and replaced; the
// registry calls of platforms without a registry (RegistryApi.h) sit on it.
// Not built on Windows, where the registry itself is the store.
//
// One file per root, "<root name>.reg" (for example
// "HKEY_LOCAL_MACHINE.reg"), in the folder "kelvane-bmi" of the user's
// configuration folder: $XDG_CONFIG_HOME when it is an absolute path,
// otherwise $HOME/.config when HOME is an absolute path other than "/" (the
// XDG base-directory rules; the preferences folder on macOS). With neither
// there is no store: nothing is read and every write is refused, as in a
// folder the user may not write. Key paths and value names are only ever
// data inside a file; they never take part in a file name.
//
// Reading. Only a regular file is read, or a link to one; it is opened
// without waiting (a FIFO in its place cannot hold the program up) and read
// up to Hive::kMaxTextSize bytes. The file is read once and then again only
// when it has changed: the store keeps what it read with the file's
// identity (device, inode, size, change and modification times) and
// compares that before it trusts its copy. A file changed less than two
// seconds before it was read is read again at the next call, as a change in
// the same tick of the file system's clock would not show.
//
// A file that is not whole (Hive::parse), longer than the limit, not a
// regular file or not readable by the user counts as damaged: it reads as
// an empty hive, and before the next write replaces it, it is kept aside
// under a new name ("<root name>.unreadable-<date>-<time>.reg"), so nothing
// the user had is lost. A read that fails on the way (an input/output error,
// a file that changed while it was read) is no verdict on the file: it
// reads as empty and the write in progress is refused, leaving the file as
// it is.
//
// Writing is a read-modify-write under an inter-process lock (StoreLock.h: a
// QLockFile "<root name>.reg.lock" next to the hive) and replaces the hive
// atomically, so two running copies of the program never lose each other's
// values and a crash leaves either the old or the new file. Another copy
// holds the lock only while it writes, a few milliseconds (longer only while
// a slow disk flushes its file, which would hold up this copy's own write as
// long). A holder that is stopped (kill -STOP, a debugger) or gone is taken
// over at once; one whose lock file is older than kHolderDeadline is taken
// over too; all the waits of one click end after kClickWaitBudget. A copy
// whose lock was taken over cannot replace the hive any more (it looks at
// the lock before it renames its new file, and the copy that took over
// removes that file first): it sees that, and writes again once the other
// copy is done, so no value is lost. The new file is written beside the
// hive as "<root name>.reg.new-<process>-<random>"; after each write the
// store removes such files of processes that have ended, and the lock's
// guard where a copy that ended left it, so what a killed copy left goes at
// the next write (the files of running copies stay). Files and folders the
// store makes get the user's umask (the configuration folder itself, when
// missing, 0700 as the base-directory rules ask); a replaced file keeps its
// permissions. Nothing here tells the user anything: failures come back as
// results.
namespace bmi::settings {

// Empty when there is no usable configuration folder.
QString hiveFolder();
QString hiveFilePath(const QString &rootName);

// The hive as it is on disk now. A missing, damaged or unreadable file
// reads as an empty hive.
std::shared_ptr<const Hive> readHive(const QString &rootName);

// Runs `change` on the current hive while holding the store's lock;
// `change` returns whether it changed anything, and only then is the file
// replaced. A damaged file is first kept aside. `change` may run more than
// once (when the lock was taken over during the write), each time on the
// hive then on disk. False when there is no store, the folder cannot be
// made, the lock cannot be taken within the click's waiting time, the file
// could not be read, the new text would be longer than Hive::kMaxTextSize,
// or the old file cannot be moved aside or the new one cannot be written.
bool updateHive(const QString &rootName, const std::function<bool(Hive &)> &change);

} // namespace bmi::settings
