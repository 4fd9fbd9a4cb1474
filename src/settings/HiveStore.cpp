#include "settings/HiveStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace bmi::settings {

namespace {

// Another copy of the program holds the lock only for one small write; a
// lock left by a copy that died is taken over at once (QLockFile checks the
// holder's process).
constexpr int kLockTimeoutMs = 10000;
constexpr int kMaxAsideAttempts = 100;

struct LoadedHive {
    Hive hive;
    bool unreadable = false;
};

LoadedHive loadHive(const QString &path, const QString &rootName) {
    QFile file(path);
    if (!file.exists())
        return {Hive(rootName), false};
    if (!file.open(QIODevice::ReadOnly))
        return {Hive(rootName), true};
    std::optional<Hive> parsed = Hive::parse(file.readAll(), rootName);
    if (!parsed)
        return {Hive(rootName), true};
    return {std::move(*parsed), false};
}

bool keepAside(const QString &path, const QString &rootName) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = QFileInfo(path).absolutePath() + QLatin1Char('/') + rootName +
                         QStringLiteral(".unreadable-") + stamp;
    for (int n = 1; n <= kMaxAsideAttempts; ++n) {
        const QString aside =
            base + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + QStringLiteral(".reg");
        if (QFileInfo::exists(aside))
            continue;
        return QFile::rename(path, aside);
    }
    return false;
}

} // namespace

QString hiveFolder() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        return QString();
    return config + QStringLiteral("/kelvane-bmi");
}

QString hiveFilePath(const QString &rootName) {
    const QString folder = hiveFolder();
    if (folder.isEmpty())
        return QString();
    return folder + QLatin1Char('/') + rootName + QStringLiteral(".reg");
}

Hive readHive(const QString &rootName) {
    const QString path = hiveFilePath(rootName);
    if (path.isEmpty())
        return Hive(rootName);
    return loadHive(path, rootName).hive;
}

bool updateHive(const QString &rootName, const std::function<bool(Hive &)> &change) {
    const QString folder = hiveFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    const QString path = hiveFilePath(rootName);

    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockTimeoutMs))
        return false;

    LoadedHive current = loadHive(path, rootName);
    if (!change(current.hive))
        return true;
    if (current.unreadable && !keepAside(path, rootName))
        return false;

    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = current.hive.serialize();
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

} // namespace bmi::settings
