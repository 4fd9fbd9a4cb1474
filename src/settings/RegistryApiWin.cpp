// The registry calls on Windows: the ANSI registry functions themselves.
#ifdef _WIN32

#include "settings/RegistryApi.h"

#include <windows.h>

namespace bmi::settings {

static_assert(sizeof(RegKey) == sizeof(HKEY));

namespace {

// The program has always been a 32-bit one, so on 64-bit Windows its values
// are in the registry's 32-bit view (Software\WOW6432Node under
// HKEY_LOCAL_MACHINE). This build is 64-bit and asks for that view by name
// on every key it opens or creates, so a choice saved by an earlier copy is
// found and the two builds share it. The flag does nothing where there is
// only one view (32-bit Windows, the per-user part of the registry).
constexpr REGSAM kProgramView = KEY_WOW64_32KEY;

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
    const LONG rc =
        RegOpenKeyExA(toHkey(root), subKey.constData(), options, access | kProgramView, &key);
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
    const LONG rc = RegCreateKeyExA(toHkey(root), subKey.constData(), 0, nullptr, options,
                                    access | kProgramView, nullptr, &key, &dwDisposition);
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
