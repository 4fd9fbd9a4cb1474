/*
 * Fills and reads the record's fixed tip field and writes the record out field by field, so the
 * bytes depend neither on the machine's byte order nor on struct padding.
 */
#include "tray/NotifyIconData.h"

namespace bmi::tray {

void NotifyIconData::setTip(const QString &text) {
    // At most 63, which leaves room for the NUL: "abc" puts it at index 3 with spaces from 4 to
    // 63, a 70-character text at 63 with no spaces.
    const int kept = std::min<int>(static_cast<int>(text.size()), kTipLength - 1);
    int i = 0;
    for (; i < kept; ++i)
        szTip[static_cast<std::size_t>(i)] = text.at(i).unicode();
    szTip[static_cast<std::size_t>(i++)] = u'\0';
    for (; i < kTipLength; ++i)
        szTip[static_cast<std::size_t>(i)] = u' ';
}

QString NotifyIconData::tipText() const {
    QString text;
    for (const char16_t c : szTip) {
        if (c == u'\0')
            break;
        text.append(QChar(c));
    }
    return text;
}

std::array<std::uint8_t, NotifyIconData::kSize> NotifyIconData::toBytes() const {
    std::array<std::uint8_t, kSize> bytes{};
    std::size_t at = 0;
    for (const std::uint32_t field : {cbSize, hWnd, uID, uFlags, uCallbackMessage, hIcon}) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes[at++] = static_cast<std::uint8_t>(field >> shift);
    }
    for (const char16_t c : szTip)
        bytes[at++] = c <= 0xFF ? static_cast<std::uint8_t>(c) : std::uint8_t{'?'};
    return bytes;
}

} // namespace bmi::tray
