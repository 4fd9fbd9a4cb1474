#pragma once

#include <QString>

#include <array>
#include <cstdint>

// The record every notification-area call takes, in the layout of the ANSI
// form: five 32-bit fields, the icon handle and a fixed tip field of 64
// characters. It knows its own layout and the tip field's fill rule; what the
// fields mean to the notification area is NotifyArea's business.
namespace bmi::tray {

enum class NotifyMessage : std::uint32_t { Add = 0, Modify = 1, Delete = 2 };

inline constexpr std::uint32_t kNifMessage = 1;
inline constexpr std::uint32_t kNifIcon = 2;
inline constexpr std::uint32_t kNifTip = 4;

// The mouse messages the notification area reports, by number.
inline constexpr std::int32_t kWmMouseMove = 512;
inline constexpr std::int32_t kWmLButtonDown = 513;
inline constexpr std::int32_t kWmLButtonUp = 514;
inline constexpr std::int32_t kWmLButtonDblClk = 515;
inline constexpr std::int32_t kWmRButtonDown = 516;
inline constexpr std::int32_t kWmRButtonUp = 517;
inline constexpr std::int32_t kWmRButtonDblClk = 518;
inline constexpr std::int32_t kWmMButtonDown = 519;
inline constexpr std::int32_t kWmMButtonUp = 520;

struct NotifyIconData {
    static constexpr std::uint32_t kSize = 88;
    static constexpr int kTipLength = 64;

    std::uint32_t cbSize = 0;
    std::uint32_t hWnd = 0;
    std::uint32_t uID = 0;
    std::uint32_t uFlags = 0;
    std::uint32_t uCallbackMessage = 0;
    std::uint32_t hIcon = 0;
    std::array<char16_t, kTipLength> szTip{};

    // The text, cut to its first 63 characters, then one NUL, then spaces to
    // the end of the field.
    void setTip(const QString &text);
    // The field's text before its NUL.
    QString tipText() const;

    // The 88 bytes handed to the notification area: integers little-endian,
    // the tip one byte per character in Latin-1 (characters it lacks become
    // "?").
    std::array<std::uint8_t, kSize> toBytes() const;
};

} // namespace bmi::tray
