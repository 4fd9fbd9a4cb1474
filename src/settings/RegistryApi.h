#pragma once

#include <QByteArray>

#include <cstdint>

// The registry calls the settings store is built on: open, query, create,
// set and close, with the arguments, results and error codes of the Windows
// ANSI registry functions. On Windows they are those functions; elsewhere
// they work on the store's own hive files (HiveStore.h). Names and text data
// are single-byte texts in the platform's ANSI code page (the local 8-bit
// encoding), cut at their first NUL as a C string is. This layer reports
// nothing to the user and decides nothing: callers look at the codes.
namespace bmi::settings {

// An open key or a predefined root; 0 is no key. Pointer-sized, as the
// platform's key handle is.
using RegKey = std::uintptr_t;
using RegResult = std::int32_t;

// The predefined roots keep the platform's values (sign-extended on 64-bit
// systems, as the platform does).
constexpr RegKey predefinedKey(std::uint32_t value) {
    return static_cast<RegKey>(static_cast<std::intptr_t>(static_cast<std::int32_t>(value)));
}
inline constexpr RegKey kHKeyClassesRoot = predefinedKey(0x80000000u);
inline constexpr RegKey kHKeyCurrentUser = predefinedKey(0x80000001u);
inline constexpr RegKey kHKeyLocalMachine = predefinedKey(0x80000002u);
inline constexpr RegKey kHKeyUsers = predefinedKey(0x80000003u);
inline constexpr RegKey kHKeyCurrentConfig = predefinedKey(0x80000005u);

// Value types.
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;

// Access rights and options.
inline constexpr std::uint32_t kKeyRead = 0x20019;
inline constexpr std::uint32_t kKeyReadWrite = 0x2001F; // KEY_READ | KEY_WRITE
inline constexpr std::uint32_t kRegOptionNonVolatile = 0;

// Dispositions reported by regCreateKeyEx.
inline constexpr std::uint32_t kRegCreatedNewKey = 1;
inline constexpr std::uint32_t kRegOpenedExistingKey = 2;

// Result codes (the platform's error numbers).
inline constexpr RegResult kErrorSuccess = 0;
inline constexpr RegResult kErrorFileNotFound = 2;
inline constexpr RegResult kErrorAccessDenied = 5;
inline constexpr RegResult kErrorInvalidHandle = 6;
inline constexpr RegResult kErrorInvalidParameter = 87;
inline constexpr RegResult kErrorBadPathname = 161;
inline constexpr RegResult kErrorMoreData = 234;
inline constexpr RegResult kErrorKeyDeleted = 1018;

// Opens `subKey` below `root` (an open key or a predefined root; an empty
// subKey opens `root` again). On failure *result is 0.
RegResult regOpenKeyEx(RegKey root, const QByteArray &subKey, std::uint32_t options,
                       std::uint32_t access, RegKey *result);

// Reads a value's type, size and data. With `data` null only the type and
// size are reported. With a buffer, *size is its capacity on entry and the
// data size on return; a buffer too small gives kErrorMoreData and copies
// nothing. `type` may be null.
RegResult regQueryValueEx(RegKey key, const QByteArray &valueName, std::uint32_t *type, char *data,
                          std::uint32_t *size);

// Creates `subKey` below `root` with every missing key on its path, or
// opens it when it exists. On failure *result is 0. `disposition` may be
// null.
RegResult regCreateKeyEx(RegKey root, const QByteArray &subKey, std::uint32_t options,
                         std::uint32_t access, RegKey *result, std::uint32_t *disposition);

// Writes `size` bytes of `data` as the value `valueName` with `type`.
RegResult regSetValueEx(RegKey key, const QByteArray &valueName, std::uint32_t type,
                        const char *data, std::uint32_t size);

RegResult regCloseKey(RegKey key);

} // namespace bmi::settings
