/*
 * Asks for the page of both valid indexes of each control array and of the index just outside each
 * end, -1 and 2, where no page may come back.
 */
#include "ui/dialogs/DownloadPages.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using bmi::dialogs::AdControl;
using bmi::dialogs::downloadPageFor;

const QString kAccelerator =
    QStringLiteral("http://www.kelvane.example/index.php?name=Downloads&d_op=viewdownload&cid=4");
const QString kToolkit =
    QStringLiteral("http://www.kelvane.example/index.php?name=Downloads&d_op=viewdownload&cid=5");

TEST(DownloadPages, EachControlAndIndexOpensItsPageOrNothing) {
    struct Row {
        const char *sentence;
        AdControl control;
        int index;
        QString page; // empty: nothing opens
    };
    // The arrays count in opposite directions: the upper button is 1, the upper picture 0. A
    // lookup by index alone would fail two of the first four rows.
    const Row rows[] = {
        {"the upper button is Command1 index 1", AdControl::Command1, 1, kAccelerator},
        {"the lower button is Command1 index 0", AdControl::Command1, 0, kToolkit},
        {"the upper picture is Image1 index 0", AdControl::Image1, 0, kAccelerator},
        {"the lower picture is Image1 index 1", AdControl::Image1, 1, kToolkit},
        {"a button index beyond the array opens nothing", AdControl::Command1, 2, {}},
        {"a negative button index opens nothing", AdControl::Command1, -1, {}},
        {"a picture index beyond the array opens nothing", AdControl::Image1, 2, {}},
        {"a negative picture index opens nothing", AdControl::Image1, -1, {}},
    };
    for (const Row &r : rows) {
        const auto page = downloadPageFor(r.control, r.index);
        // An empty page in a row demands no value at all; an empty string would fail. For the
        // others, value_or turns a missing page into a plain mismatch.
        if (r.page.isEmpty())
            EXPECT_FALSE(page.has_value()) << r.sentence;
        else
            EXPECT_EQ(page.value_or(QString()), r.page) << r.sentence;
    }
}

} // namespace
