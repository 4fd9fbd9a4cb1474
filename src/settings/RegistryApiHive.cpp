// The registry calls where the platform has no registry: each root is a hive
// file of the settings store (HiveStore.h), and an open key is an entry in a
// table of handles that names its root and path. Every call looks at the
// hive as it is on disk now (HiveStore reads the file again only when it has
// changed), so changes made by another running copy are seen at once.
#include "settings/Ansi.h"
#include "settings/HiveStore.h"
#include "settings/RegistryApi.h"

#include <QMutex>
#include <QMutexLocker>

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

namespace bmi::settings {

namespace {

struct OpenKey {
    QString rootName;
    QStringList path;
};

struct RootName {
    RegKey key;
    const char *name;
};

constexpr std::array<RootName, 5> kRoots = {{
    {kHKeyClassesRoot, "HKEY_CLASSES_ROOT"},
    {kHKeyCurrentUser, "HKEY_CURRENT_USER"},
    {kHKeyLocalMachine, "HKEY_LOCAL_MACHINE"},
    {kHKeyUsers, "HKEY_USERS"},
    {kHKeyCurrentConfig, "HKEY_CURRENT_CONFIG"},
}};

struct HandleTable {
    QMutex mutex;
    std::map<RegKey, OpenKey> open;
    // Far below the predefined roots, which sit at the top of the range.
    RegKey next = 1;
};

HandleTable &handles() {
    static HandleTable table;
    return table;
}

std::optional<OpenKey> resolve(RegKey key) {
    for (const RootName &root : kRoots) {
        if (root.key == key)
            return OpenKey{QLatin1String(root.name), {}};
    }
    HandleTable &table = handles();
    QMutexLocker locker(&table.mutex);
    const auto it = table.open.find(key);
    if (it == table.open.end())
        return std::nullopt;
    return it->second;
}

RegKey addHandle(OpenKey key) {
    HandleTable &table = handles();
    QMutexLocker locker(&table.mutex);
    const RegKey handle = table.next++;
    table.open.emplace(handle, std::move(key));
    return handle;
}

// Names arrive as C strings: they end at the first NUL.
QString nameOf(const QByteArray &text) {
    return fromAnsi(QByteArray(text.constData()));
}

// The key `subKey` names below `root`, or the error code that says why not.
RegResult keyBelow(RegKey root, const QByteArray &subKey, OpenKey *result) {
    const std::optional<OpenKey> base = resolve(root);
    if (!base)
        return kErrorInvalidHandle;
    const std::optional<QStringList> below = Hive::splitPath(nameOf(subKey));
    if (!below || base->path.size() + below->size() > Hive::kMaxKeyDepth)
        return kErrorBadPathname;
    *result = OpenKey{base->rootName, base->path + *below};
    return kErrorSuccess;
}

} // namespace

RegResult regOpenKeyEx(RegKey root, const QByteArray &subKey, std::uint32_t /*options*/,
                       std::uint32_t /*access*/, RegKey *result) {
    *result = 0;
    OpenKey key;
    if (const RegResult rc = keyBelow(root, subKey, &key); rc != kErrorSuccess)
        return rc;
    if (!readHive(key.rootName)->hasKey(key.path))
        return kErrorFileNotFound;
    *result = addHandle(std::move(key));
    return kErrorSuccess;
}

RegResult regQueryValueEx(RegKey key, const QByteArray &valueName, std::uint32_t *type, char *data,
                          std::uint32_t *size) {
    const std::optional<OpenKey> open = resolve(key);
    if (!open)
        return kErrorInvalidHandle;
    if (data && !size)
        return kErrorInvalidParameter;
    const std::shared_ptr<const Hive> hive = readHive(open->rootName);
    if (!hive->hasKey(open->path))
        return kErrorKeyDeleted;
    const std::optional<HiveValue> value = hive->value(open->path, nameOf(valueName));
    if (!value)
        return kErrorFileNotFound;
    if (type)
        *type = value->type;
    const auto dataSize = static_cast<std::uint32_t>(value->data.size());
    if (!data) {
        if (size)
            *size = dataSize;
        return kErrorSuccess;
    }
    if (*size < dataSize) {
        *size = dataSize;
        return kErrorMoreData;
    }
    if (dataSize > 0)
        std::memcpy(data, value->data.constData(), dataSize);
    *size = dataSize;
    return kErrorSuccess;
}

RegResult regCreateKeyEx(RegKey root, const QByteArray &subKey, std::uint32_t /*options*/,
                         std::uint32_t /*access*/, RegKey *result, std::uint32_t *disposition) {
    *result = 0;
    OpenKey key;
    if (const RegResult rc = keyBelow(root, subKey, &key); rc != kErrorSuccess)
        return rc;
    // An existing key needs no write, and so no lock.
    bool created = false;
    if (!readHive(key.rootName)->hasKey(key.path) &&
        !updateHive(key.rootName, [&](Hive &hive) { return created = hive.createKey(key.path); }))
        return kErrorAccessDenied;
    if (disposition)
        *disposition = created ? kRegCreatedNewKey : kRegOpenedExistingKey;
    *result = addHandle(std::move(key));
    return kErrorSuccess;
}

RegResult regSetValueEx(RegKey key, const QByteArray &valueName, std::uint32_t type,
                        const char *data, std::uint32_t size) {
    const std::optional<OpenKey> open = resolve(key);
    if (!open)
        return kErrorInvalidHandle;
    const QString name = nameOf(valueName);
    if (!Hive::isValidValueName(name) || (!data && size > 0))
        return kErrorInvalidParameter;
    const QByteArray bytes(data, static_cast<qsizetype>(size));
    const bool written = updateHive(open->rootName, [&](Hive &hive) {
        if (const std::optional<HiveValue> old = hive.value(open->path, name);
            old && old->type == type && old->data == bytes)
            return false;
        // A key that vanished since it was opened (its hive was replaced by
        // hand) comes back with the value.
        hive.setValue(open->path, name, type, bytes);
        return true;
    });
    return written ? kErrorSuccess : kErrorAccessDenied;
}

RegResult regCloseKey(RegKey key) {
    for (const RootName &root : kRoots) {
        if (root.key == key)
            return kErrorSuccess;
    }
    HandleTable &table = handles();
    QMutexLocker locker(&table.mutex);
    return table.open.erase(key) > 0 ? kErrorSuccess : kErrorInvalidHandle;
}

} // namespace bmi::settings
