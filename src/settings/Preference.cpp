/*
 * Reads and writes one setting that may exist in up to three registry places. Reading tries them
 * in a fixed order and stops at the first value found; writing starts from the place read last,
 * then checks whether an earlier one would mask the result. Both directions share the same path
 * mapping, so they agree on which copies count. No state is kept between calls.
 */
#include "settings/Preference.h"

#include "settings/RegistryApi.h"

namespace bmi::settings {

namespace {

// Whether `valueName` of `keyPath` exists under `root`, of whatever type.
bool hasValue(RegKey root, const QString &keyPath, const QString &valueName) {
    // virtualStorePath gives an empty path for keys it does not map, and opening an empty subkey
    // would open the root itself and query the value there.
    if (keyPath.isEmpty())
        return false;
    RegKey key = 0;
    if (regOpenKeyEx(root, keyPath.toLocal8Bit(), 0, kKeyRead, &key) != kErrorSuccess)
        return false;
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    const bool found =
        regQueryValueEx(key, valueName.toLocal8Bit(), &type, nullptr, &size) == kErrorSuccess;
    regCloseKey(key);
    return found;
}

bool found(const TaggedValue &value) {
    return !std::holds_alternative<std::monostate>(value);
}

} // namespace

QString virtualStorePath(const QString &keyPath) {
    static const QString software = QStringLiteral("Software\\");
    // The prefix alone also yields empty, since no key name would follow it.
    if (!keyPath.startsWith(software, Qt::CaseInsensitive) || keyPath.size() == software.size())
        return QString();
    // For example, "software\Foo\Bar" keeps "Foo\Bar" after the fixed prefix, whatever the case of
    // its first part.
    return QStringLiteral("Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\WOW6432Node\\") +
           keyPath.mid(software.size());
}

TaggedValue readPreference(const QString &keyPath, const QString &valueName) {
    if (TaggedValue perUser = RegistryGetKeyValue(kHKeyCurrentUser, keyPath, valueName);
        found(perUser))
        return perUser;
    if (const QString virtualPath = virtualStorePath(keyPath); !virtualPath.isEmpty()) {
        if (TaggedValue redirected = RegistryGetKeyValue(kHKeyCurrentUser, virtualPath, valueName);
            found(redirected))
            return redirected;
    }
    return RegistryGetKeyValue(kHKeyLocalMachine, keyPath, valueName);
}

bool writePreference(const QString &keyPath, const QString &valueName, const TaggedValue &value,
                     std::int32_t valueType) {
    // Only a refusal leads to the per-user store; with nothing to store, a second attempt is
    // skipped.
    switch (RegistryStoreKeyValue(kHKeyLocalMachine, keyPath, valueName, value, valueType)) {
    case StoreOutcome::NothingToStore:
        return false;
    case StoreOutcome::Refused:
        return RegistryStoreKeyValue(kHKeyCurrentUser, keyPath, valueName, value, valueType) ==
               StoreOutcome::Stored;
    case StoreOutcome::Stored:
        break;
    }
    // A copy that is read first would hide the value just stored: the
    // per-user value takes the choice, and from then on it is the one read.
    if (hasValue(kHKeyCurrentUser, keyPath, valueName) ||
        hasValue(kHKeyCurrentUser, virtualStorePath(keyPath), valueName))
        return RegistryStoreKeyValue(kHKeyCurrentUser, keyPath, valueName, value, valueType) ==
               StoreOutcome::Stored;
    return true;
}

} // namespace bmi::settings
