#include "settings/Preference.h"

#include "settings/RegistryApi.h"

namespace bmi::settings {

namespace {

// Whether `valueName` of `keyPath` exists under `root`, of whatever type.
bool hasValue(RegKey root, const QString &keyPath, const QString &valueName) {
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

} // namespace

TaggedValue readPreference(const QString &keyPath, const QString &valueName) {
    TaggedValue perUser = RegistryGetKeyValue(kHKeyCurrentUser, keyPath, valueName);
    if (!std::holds_alternative<std::monostate>(perUser))
        return perUser;
    return RegistryGetKeyValue(kHKeyLocalMachine, keyPath, valueName);
}

bool writePreference(const QString &keyPath, const QString &valueName, const TaggedValue &value,
                     std::int32_t valueType) {
    switch (RegistryStoreKeyValue(kHKeyLocalMachine, keyPath, valueName, value, valueType)) {
    case StoreOutcome::NothingToStore:
        return false;
    case StoreOutcome::Refused:
        return RegistryStoreKeyValue(kHKeyCurrentUser, keyPath, valueName, value, valueType) ==
               StoreOutcome::Stored;
    case StoreOutcome::Stored:
        break;
    }
    if (hasValue(kHKeyCurrentUser, keyPath, valueName))
        RegistryStoreKeyValue(kHKeyCurrentUser, keyPath, valueName, value, valueType);
    return true;
}

} // namespace bmi::settings
