// The registry calls on Windows: the ANSI registry functions themselves.
#ifdef _WIN32

#include "settings/RegistryApi.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace bmi::settings {

static_assert(sizeof(RegKey) == sizeof(HKEY));

namespace {

HKEY toHkey(RegKey key) {
    return reinterpret_cast<HKEY>(key);
}
RegKey fromHkey(HKEY key) {
    return reinterpret_cast<RegKey>(key);
}

} // namespace

RegResult regOpenKeyEx(RegKey root, const QByteArray &subKey, std::uint32_t options,
                       std::uint32_t access, RegKey *result) {
    HKEY key = nullptr;
    const LONG rc = RegOpenKeyExA(toHkey(root), subKey.constData(), options, access, &key);
    *result = rc == ERROR_SUCCESS ? fromHkey(key) : 0;
    return rc;
}

RegResult regQueryValueEx(RegKey key, const QByteArray &valueName, std::uint32_t *type, char *data,
                          std::uint32_t *size) {
    DWORD dwType = 0;
    DWORD dwSize = size ? *size : 0;
    const LONG rc = RegQueryValueExA(toHkey(key), valueName.constData(), nullptr, &dwType,
                                     reinterpret_cast<LPBYTE>(data), size ? &dwSize : nullptr);
    if (type)
        *type = dwType;
    if (size)
        *size = dwSize;
    return rc;
}

RegResult regCreateKeyEx(RegKey root, const QByteArray &subKey, std::uint32_t options,
                         std::uint32_t access, RegKey *result, std::uint32_t *disposition) {
    HKEY key = nullptr;
    DWORD dwDisposition = 0;
    const LONG rc = RegCreateKeyExA(toHkey(root), subKey.constData(), 0, nullptr, options, access,
                                    nullptr, &key, &dwDisposition);
    *result = rc == ERROR_SUCCESS ? fromHkey(key) : 0;
    if (disposition)
        *disposition = dwDisposition;
    return rc;
}

RegResult regSetValueEx(RegKey key, const QByteArray &valueName, std::uint32_t type,
                        const char *data, std::uint32_t size) {
    return RegSetValueExA(toHkey(key), valueName.constData(), 0, type,
                          reinterpret_cast<const BYTE *>(data), size);
}

RegResult regCloseKey(RegKey key) {
    return RegCloseKey(toHkey(key));
}

} // namespace bmi::settings

#endif // _WIN32
