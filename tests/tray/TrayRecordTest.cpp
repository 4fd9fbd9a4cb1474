/*
 * Checks the tray's data layer without a window: the byte image of the icon record with its tip,
 * the decoding of notification codes into mouse actions, and the mapping of Qt activations to
 * those codes. The record tests read the image from toBytes(), so they pin offsets as well as
 * values. The decoder keeps state between calls, which is why some handlers here re-enter it or
 * throw.
 */
#include "tray/NotificationDecoder.h"
#include "tray/NotifyArea.h"
#include "tray/NotifyIconData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace bmi::tray;

namespace {

// Cuts the 64 tip bytes out of the byte image, just after the six four-byte integers (6 * 4 = 24).
// The length is given explicitly because the field holds a NUL, where a plain C string conversion
// would stop.
std::string tipBytes(const NotifyIconData &record) {
    const auto bytes = record.toBytes();
    return std::string(reinterpret_cast<const char *>(bytes.data()) + 24, 64);
}

TEST(NotifyIconData, IntegersAreLittleEndianAtTheirOffsets) {
    NotifyIconData record;
    record.cbSize = 88;
    record.hWnd = 0x01020304;
    record.uID = 1;
    record.uFlags = 7;
    record.uCallbackMessage = 0x200;
    record.hIcon = 0xA0B0C0D0;
    const auto bytes = record.toBytes();
    // Fatal on a mismatch, since the next line reads 24 bytes and would run past the end of a
    // shorter buffer.
    ASSERT_EQ(bytes.size(), 88u);
    const std::vector<std::uint8_t> head(bytes.begin(), bytes.begin() + 24);
    EXPECT_EQ(head, (std::vector<std::uint8_t>{88, 0, 0, 0, 4, 3, 2, 1, 1,    0,    0,    0,
                                               7,  0, 0, 0, 0, 2, 0, 0, 0xD0, 0xC0, 0xB0, 0xA0}));
}

TEST(NotifyIconData, TipFieldHoldsAtMost63CharactersThenOneNulThenSpaces) {
    struct Row {
        const char *name;
        std::string text;
        std::string kept;
    };
    const std::string sixtyThree(63, 'a');
    const Row rows[] = {
        {"empty", "", ""},
        {"short", "Kelvane", "Kelvane"},
        {"63 characters", sixtyThree, sixtyThree},
        {"64 characters", sixtyThree + "b", sixtyThree},
        {"100 characters", sixtyThree + std::string(37, 'c'), sixtyThree},
    };
    for (const Row &r : rows) {
        NotifyIconData record;
        record.setTip(QString::fromStdString(r.text));
        // "Kelvane" gives 7 letters, the NUL and 56 spaces. With 63 letters the NUL is the 64th
        // byte and the resize adds nothing.
        std::string expected = r.kept + '\0';
        expected.resize(64, ' ');
        EXPECT_EQ(tipBytes(record), expected) << r.name;
        EXPECT_EQ(record.tipText(), QString::fromStdString(r.kept)) << r.name;
    }
}

TEST(NotifyIconData, ShorterTipReplacesALongerOneWhole) {
    NotifyIconData record;
    record.setTip(QString(63, QLatin1Char('x')));
    record.setTip(QStringLiteral("ok"));
    std::string expected("ok");
    expected += '\0';
    // The NUL is followed by 61 spaces; an x among them would be a remnant of the longer tip.
    expected.resize(64, ' ');
    EXPECT_EQ(tipBytes(record), expected);
}

TEST(NotifyIconData, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    NotifyIconData record;
    record.setTip(QStringLiteral(u"caf\u00e9 \u2764"));
    // The length 7 is passed so that the comparison includes the closing NUL. The accented letter
    // fits the code page as the single byte 0xE9.
    EXPECT_EQ(tipBytes(record).substr(0, 7), std::string("caf\xe9 ?\0", 7));
    EXPECT_EQ(record.tipText(), QStringLiteral(u"caf\u00e9 \u2764")) << "the text itself is kept";
}

TEST(NotificationDecoder, EachMouseMessageMapsToItsAction) {
    struct Row {
        std::int32_t code;
        TrayAction action;
    };
    // The match is on the whole number: 515 + 65536 has the same low 16 bits as 515 but must not
    // pass for a double click.
    const Row rows[] = {
        {512, TrayAction::None},
        {513, TrayAction::LButtonDown},
        {514, TrayAction::LButtonUp},
        {515, TrayAction::LButtonDblClk},
        {516, TrayAction::RButtonDown},
        {517, TrayAction::RButtonUp},
        {518, TrayAction::RButtonDblClk},
        {519, TrayAction::None}, // middle down
        {520, TrayAction::None},
        {521, TrayAction::None}, // middle up, double
        {0, TrayAction::None},
        {-515, TrayAction::None},
        {515 + 65536, TrayAction::None},
    };
    for (const Row &r : rows)
        EXPECT_EQ(trayActionFor(r.code), r.action) << r.code;
}

TEST(NotificationDecoder, CodeIsTheTwipsPositionInWholePixelsHalvesToEven) {
    struct Row {
        double twips;
        std::int32_t code;
    };
    // 514.5 goes down to 514 and 515.5 up to 516, the even neighbour each time. 1e12 / 15 is
    // beyond 32 bits and stops at the largest value.
    const Row rows[] = {
        {515 * 15.0, 515}, {514.5 * 15, 514}, {515.5 * 15, 516}, {515.4 * 15, 515}, {0, 0},
        {-7.5, 0},         {1e12, 2147483647}};
    for (const Row &r : rows)
        EXPECT_EQ(notificationCode(r.twips, 15), r.code) << r.twips;
}

TEST(NotificationDecoder, NotificationDuringADispatchIsDroppedNotQueued) {
    NotificationDecoder decoder;
    std::vector<TrayAction> seen;
    bool nestedTaken = true;
    const bool taken = decoder.decode(513, [&](TrayAction a) {
        seen.push_back(a);
        EXPECT_TRUE(decoder.isDispatching());
        // Called while the outer decode of 513 is still in its handler, so it must return false
        // and leave its own handler unrun.
        nestedTaken = decoder.decode(516, [&](TrayAction b) { seen.push_back(b); });
    });
    EXPECT_TRUE(taken);
    EXPECT_FALSE(nestedTaken);
    EXPECT_EQ(seen, std::vector<TrayAction>{TrayAction::LButtonDown});
    EXPECT_EQ(decoder.lastNotification(), 516) << "recorded even when dropped";
    EXPECT_FALSE(decoder.isDispatching());
    EXPECT_TRUE(decoder.decode(517, [&](TrayAction a) { seen.push_back(a); }));
    EXPECT_EQ(seen.back(), TrayAction::RButtonUp);
}

TEST(NotificationDecoder, AFailingHandlerDoesNotSilenceLaterNotifications) {
    NotificationDecoder decoder;
    // The exception reaches the caller, yet the dispatching state must be cleared on the way out;
    // otherwise the 514 below would be dropped.
    EXPECT_THROW(decoder.decode(513, [](TrayAction) { throw std::runtime_error("handler"); }),
                 std::runtime_error);
    EXPECT_FALSE(decoder.isDispatching());
    int calls = 0;
    EXPECT_TRUE(decoder.decode(514, [&](TrayAction) { ++calls; }));
    EXPECT_EQ(calls, 1);
}

TEST(NotifyArea, ActivationsBecomeTheMouseMessagesOfTheirHost) {
    using Codes = std::vector<std::int32_t>;
    struct Row {
        QSystemTrayIcon::ActivationReason reason;
        TrayHostKind host;
        Codes codes;
    };
    // The middle click's 519 and 520 and the unknown reason's 512 all decode to no action.
    const Row rows[] = {
        {QSystemTrayIcon::Trigger, TrayHostKind::Classic, {513, 514}},
        {QSystemTrayIcon::DoubleClick, TrayHostKind::Classic, {515}},
        {QSystemTrayIcon::Context, TrayHostKind::Classic, {516, 517}},
        {QSystemTrayIcon::MiddleClick, TrayHostKind::Classic, {519, 520}},
        {QSystemTrayIcon::Unknown, TrayHostKind::Classic, {512}},
        // The only activation such a host reports stands for the double click.
        {QSystemTrayIcon::Trigger, TrayHostKind::StatusNotifier, {513, 514, 515}},
        {QSystemTrayIcon::Context, TrayHostKind::StatusNotifier, {516, 517}},
        {QSystemTrayIcon::MiddleClick, TrayHostKind::StatusNotifier, {519, 520}},
    };
    for (const Row &r : rows)
        EXPECT_EQ(NotifyArea::codesFor(r.reason, r.host), r.codes)
            << r.reason << " host " << static_cast<int>(r.host);
}

} // namespace
