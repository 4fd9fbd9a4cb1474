#include "settings/ModRegistry.h"
#include "support/HiveFiles.h"
#include "support/MainWindowTest.h"
#include "ui/main/SettingsErrors.h"
#include "ui/main/frmMain.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace bmi::settings;
using bmi::test::machineHivePath;
using bmi::test::unitsHive;
using bmi::test::writeFile;

namespace {

const QString kPath = QStringLiteral("Software\\Kelvane\\BMI");

// Each test prepares the store, then starts the window: the restore runs
// while the window loads.
class UnitSelectionTest : public bmi::test::MainWindowTest {
protected:
    void restart() {
        window.reset();
        start();
    }
    void storeHive(const QByteArray &text) {
        ASSERT_TRUE(writeFile(machineHivePath(settings), text));
    }
    TaggedValue stored() const {
        return RegistryGetKeyValue(kHKeyLocalMachine, kPath, QStringLiteral("Units"));
    }

    // Captions and tool tips of the weight and height unit labels.
    QStringList unitLabels() {
        auto *w = child<QLabel>("lblWUnits");
        auto *h = child<QLabel>("lblHUnits");
        return {w->text(), w->toolTip(), h->text(), h->toolTip()};
    }
    const QStringList imperial = {QStringLiteral("pounds:"), QStringLiteral("Pounds"),
                                  QStringLiteral("inches:"), QStringLiteral("Inches")};
    const QStringList metric = {QStringLiteral("KG:"), QStringLiteral("Kilograms"),
                                QStringLiteral("CM:"), QStringLiteral("Centimeters")};

    void fillEverything() {
        for (auto [box, text] : {std::pair{weight(), "70"}, {height(), "175"}, {age(), "30"}}) {
            box->setFocus();
            QTest::keyClicks(box, QLatin1String(text));
        }
        // Waits go through QTest::qWaitFor so that a timeout fails the test.
        ASSERT_TRUE(QTest::qWaitFor([&] { return calc()->isEnabled() && thr()->isEnabled(); }));
        QTest::mouseClick(calc(), Qt::LeftButton);
        QTest::mouseClick(thr(), Qt::LeftButton);
        ASSERT_FALSE(bmiResult()->text().isEmpty());
    }
};

TEST_F(UnitSelectionTest, FirstStartWithoutAStoreIsImperialAndSavesInch) {
    start();
    EXPECT_TRUE(optInch()->isChecked());
    EXPECT_FALSE(optMetric()->isChecked());
    EXPECT_EQ(unitLabels(), imperial) << "the imperial actions run at start-up, tool tips too";
    EXPECT_EQ(stored(), TaggedValue(QStringLiteral("Inch")));
    EXPECT_TRUE(seams.boxes.empty());
}

TEST_F(UnitSelectionTest, OnlyTheExactTextMetricStartsInMetric) {
    struct Row {
        const char *sentence;
        QByteArray data; // as the hive file writes it
        bool metric;
    };
    const Row rows[] = {
        {"the text Metric", "\"Metric\"", true},
        {"metric in lower case", "\"metric\"", false},
        {"Metric with a trailing space", "\"Metric \"", false},
        {"a number", "dword:00000001", false},
        {"the bytes of Metric", "hex:4d,65,74,72,69,63", false},
        {"Metric as an expandable text", "hex(2):4d,65,74,72,69,63,00", false},
        {"Inch", "\"Inch\"", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.sentence);
        storeHive(unitsHive(row.data));
        start();
        EXPECT_EQ(optMetric()->isChecked(), row.metric);
        EXPECT_EQ(optInch()->isChecked(), !row.metric);
        EXPECT_EQ(unitLabels(), row.metric ? metric : imperial);
        // Either way the selection's actions saved their text.
        EXPECT_EQ(stored(),
                  TaggedValue(row.metric ? QStringLiteral("Metric") : QStringLiteral("Inch")));
    }
    EXPECT_TRUE(seams.boxes.empty());
}

TEST_F(UnitSelectionTest, AnUnreadableStoreStartsImperialWithoutAWord) {
    storeHive("REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=\"Metr");
    start();
    EXPECT_TRUE(optInch()->isChecked());
    EXPECT_EQ(unitLabels(), imperial);
    EXPECT_TRUE(seams.boxes.empty());
}

TEST_F(UnitSelectionTest, SwitchingUnitsEmptiesTheBmiSideOnly) {
    start();
    fillEverything();
    const QString thr = thrResult()->text();

    QTest::mouseClick(optMetric(), Qt::LeftButton);

    EXPECT_TRUE(optMetric()->isChecked());
    EXPECT_EQ(unitLabels(), metric);
    EXPECT_EQ(weight()->text(), QString());
    EXPECT_EQ(height()->text(), QString());
    EXPECT_EQ(bmiResult()->text(), QString());
    EXPECT_EQ(age()->text(), QStringLiteral("30"));
    EXPECT_EQ(thrResult()->text(), thr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !calc()->isEnabled(); }))
        << "cmdCalc is disabled on the next timer tick";
    EXPECT_EQ(stored(), TaggedValue(QStringLiteral("Metric")));

    QTest::mouseClick(optInch(), Qt::LeftButton);
    EXPECT_EQ(unitLabels(), imperial);
    EXPECT_EQ(stored(), TaggedValue(QStringLiteral("Inch")));
}

// The metric conversions serve the calculation only: the boxes keep what
// was typed and their labels stay, so a second calculation gives the same.
TEST_F(UnitSelectionTest, AMetricCalculationLeavesTheBoxesAsTypedAndRepeats) {
    start();
    QTest::mouseClick(optMetric(), Qt::LeftButton);
    weight()->setFocus();
    QTest::keyClicks(weight(), QStringLiteral("70"));
    height()->setFocus();
    QTest::keyClicks(height(), QStringLiteral("175"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return calc()->isEnabled(); }));
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        QTest::mouseClick(calc(), Qt::LeftButton);
        EXPECT_EQ(bmiResult()->text(), QStringLiteral("Your BMI: 22.9"));
        EXPECT_EQ(weight()->text(), QStringLiteral("70"));
        EXPECT_EQ(height()->text(), QStringLiteral("175"));
        EXPECT_EQ(unitLabels(), metric);
    }
}

TEST_F(UnitSelectionTest, ARestartRestoresTheLastChoice) {
    start();
    QTest::mouseClick(optMetric(), Qt::LeftButton);
    restart();
    EXPECT_TRUE(optMetric()->isChecked());
    EXPECT_EQ(unitLabels(), metric);

    QTest::mouseClick(optInch(), Qt::LeftButton);
    restart();
    EXPECT_TRUE(optInch()->isChecked());
    EXPECT_EQ(unitLabels(), imperial);
}

TEST_F(UnitSelectionTest, ClickingTheSelectedOptionSavesAndEmptiesAgain) {
    start();
    fillEverything();
    // Another copy of the program changed the store meanwhile; the click
    // neither reads nor compares, it saves its own text again.
    RegistrySetKeyValue(kHKeyLocalMachine, kPath, QStringLiteral("Units"), QStringLiteral("Metric"),
                        kRegSz);
    ASSERT_TRUE(optInch()->isChecked());
    QTest::mouseClick(optInch(), Qt::LeftButton);
    EXPECT_TRUE(optInch()->isChecked());
    EXPECT_EQ(weight()->text(), QString());
    EXPECT_EQ(height()->text(), QString());
    EXPECT_EQ(stored(), TaggedValue(QStringLiteral("Inch")));
}

// A screen reader selects an option through its Toggle action, which checks
// it without a click: the units shown, saved and calculated in still follow.
TEST_F(UnitSelectionTest, AnOptionSelectedByAScreenReaderTakesEffect) {
    start();
    fillEverything();
    QAccessibleInterface *metricOption = QAccessible::queryAccessibleInterface(optMetric());
    ASSERT_NE(metricOption, nullptr);
    ASSERT_NE(metricOption->actionInterface(), nullptr);
    metricOption->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    ASSERT_TRUE(optMetric()->isChecked());

    EXPECT_TRUE(QTest::qWaitFor([&] { return unitLabels() == metric; }))
        << unitLabels().join(' ').toStdString();
    EXPECT_EQ(stored(), TaggedValue(QStringLiteral("Metric")));
    EXPECT_EQ(weight()->text(), QString()) << "the BMI boxes emptied, as a click empties them";
    EXPECT_EQ(bmiResult()->text(), QString());
}

TEST_F(UnitSelectionTest, AStoreThatCannotBeWrittenChangesTheLabelsAllTheSame) {
    // A file where the store's folder should be.
    ASSERT_TRUE(writeFile(bmi::test::storeFolder(settings), "in the way"));
    start();
    fillEverything();
    QTest::mouseClick(optMetric(), Qt::LeftButton);
    EXPECT_EQ(unitLabels(), metric);
    EXPECT_EQ(weight()->text(), QString());
    EXPECT_TRUE(seams.boxes.empty()) << "a failed save is silent";
    restart();
    EXPECT_TRUE(optInch()->isChecked()) << "nothing was saved";
}

TEST_F(UnitSelectionTest, TheStoresFailureBoxIsAPlainMessageBox) {
    // As the program does before its window loads.
    const auto restore = qScopeGuard(
        [previous = bmi::showSettingsErrorsInMessageBoxes()] { setErrorReporter(previous); });
    start();
    RegistrySetKeyValue(kHKeyLocalMachine, kPath, QStringLiteral("Units"), QStringLiteral("abc"),
                        kRegDword);
    ASSERT_EQ(seams.boxes.size(), 1u);
    EXPECT_EQ(seams.boxes[0].text, QStringLiteral("Error: 13. Type mismatch"));
    EXPECT_EQ(seams.boxes[0].title, QStringLiteral("RegistrySetKeyValue"));
    EXPECT_EQ(seams.boxes[0].icon, bmi::platform::MessageIcon::None);
    EXPECT_EQ(stored(), TaggedValue(QStringLiteral("Inch"))) << "nothing was written";
}

} // namespace
