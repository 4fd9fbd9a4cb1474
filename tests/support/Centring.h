#pragma once

#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace bmi::test {

// Whether the window's whole frame, title bar included, sits in the middle of
// its screen's available area (an odd pixel left over goes right and down).
// Where a window manager frames the window after it is shown, the program
// centres it again then, so this waits a moment for that.
inline testing::AssertionResult frameIsCentred(const QWidget &window) {
    auto expected = [&] {
        const QRect area = window.screen()->availableGeometry();
        const QRect frame = window.frameGeometry();
        return area.topLeft() +
               QPoint((area.width() - frame.width()) / 2, (area.height() - frame.height()) / 2);
    };
    if (QTest::qWaitFor([&] { return window.frameGeometry().topLeft() == expected(); }, 2000))
        return testing::AssertionSuccess();
    const QRect frame = window.frameGeometry();
    return testing::AssertionFailure()
           << "frame at (" << frame.x() << ", " << frame.y() << "), " << frame.width() << " x "
           << frame.height() << "; centred would be (" << expected().x() << ", " << expected().y()
           << ") in an area of " << window.screen()->availableGeometry().width() << " x "
           << window.screen()->availableGeometry().height();
}

} // namespace bmi::test
