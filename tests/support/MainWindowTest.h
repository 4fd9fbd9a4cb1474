#pragma once

#include "support/Recorders.h"
#include "support/TempSettings.h"
#include "ui/main/frmMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace bmi::test {

// The fixture of the tests that drive the main window: a settings folder of
// its own, recorded message boxes, beeps and URLs, and the window's controls
// by their control names. The window is made by start(), which a fixture
// calls from SetUp or, when a test prepares the settings store first, from
// the test.
class MainWindowTest : public ::testing::Test {
protected:
    // Makes the window and shows it, active, as the program does.
    void start() {
        window = std::make_unique<frmMain>();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // The window's control of that name; a test that looks for one the
    // window lacks fails.
    template <typename T> T *child(const char *name) const {
        T *w = window->findChild<T *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QLineEdit *weight() const { return child<QLineEdit>("txtWeight"); }
    QLineEdit *height() const { return child<QLineEdit>("txtHeight"); }
    QLineEdit *age() const { return child<QLineEdit>("txtAge"); }
    QRadioButton *optInch() const { return child<QRadioButton>("optInch"); }
    QRadioButton *optMetric() const { return child<QRadioButton>("optMetric"); }
    QPushButton *calc() const { return child<QPushButton>("cmdCalc"); }
    QPushButton *thr() const { return child<QPushButton>("cmdTHR"); }
    QLabel *bmiResult() const { return child<QLabel>("LblResult"); }
    QLabel *thrResult() const { return child<QLabel>("LblTHR"); }

    TempSettings settings;
    SeamRecorder seams;
    std::unique_ptr<frmMain> window;
};

} // namespace bmi::test
