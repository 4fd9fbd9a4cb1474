#include "settings/ModRegistry.h"
#include "support/MainWindowTest.h"
#include "support/StoredUnits.h"
#include "ui/main/SettingsErrors.h"
#include "ui/main/frmMain.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#ifndef Q_OS_WIN
#include "settings/StoreProbes.h"
#include "support/HiveFiles.h"
#endif

using namespace bmi::settings;
using bmi::test::RawValue;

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
    TaggedValue stored() const {
        return RegistryGetKeyValue(kHKeyLocalMachine, kPath, QStringLiteral("Units"));
    }
    TaggedValue storedForUser() const {
        return RegistryGetKeyValue(kHKeyCurrentUser, kPath, QStringLiteral("Units"));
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

// The start-up selection shows its units but writes nothing; only
// a person's choice is saved.
TEST_F(UnitSelectionTest, FirstStartWithoutAStoreIsImperialAndSavesNothing) {
    start();
    EXPECT_TRUE(optInch()->isChecked());
    EXPECT_FALSE(optMetric()->isChecked());
    EXPECT_EQ(unitLabels(), imperial) << "the imperial labels at start-up, tool tips too";
    EXPECT_EQ(stored(), TaggedValue()) << "nothing was written";
    EXPECT_EQ(storedForUser(), TaggedValue()) << "nothing was written";
#ifndef Q_OS_WIN
    EXPECT_FALSE(QFileInfo::exists(bmi::test::storeFolder(settings))) << "nothing was written";
#endif
    EXPECT_TRUE(seams.boxes.empty());
}

TEST_F(UnitSelectionTest, OnlyTheExactTextMetricStartsInMetric) {
    struct Row {
        const char *sentence;
        RawValue value;
        bool metric;
    };
    const QByteArray nul(1, '\0');
    const Row rows[] = {
        {"the text Metric", {1, "Metric" + nul}, true},
        {"metric in lower case", {1, "metric" + nul}, false},
        {"Metric with a trailing space", {1, "Metric " + nul}, false},
#ifndef Q_OS_WIN
        // Windows keeps the text in its ANSI code page, where these bytes are
        // three letters and not a mark: the row would pass whatever the
        // store did with a mark, so it runs where the text is UTF-8.
        {"Metric behind a byte order mark", {1, "\xEF\xBB\xBFMetric" + nul}, false},
#endif
        {"a number", {4, QByteArray("\x01\0\0\0", 4)}, false},
        {"the bytes of Metric", {3, "Metric"}, false},
        {"Metric as an expandable text", {2, "Metric" + nul}, false},
        {"Inch", {1, "Inch" + nul}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.sentence);
        ASSERT_TRUE(bmi::test::storeUnits(settings, row.value));
        start();
        EXPECT_EQ(optMetric()->isChecked(), row.metric);
        EXPECT_EQ(optInch()->isChecked(), !row.metric);
        EXPECT_EQ(unitLabels(), row.metric ? metric : imperial);
        EXPECT_TRUE(bmi::test::unitsStoredAs(settings, row.value))
            << "the store keeps what it held";
    }
    EXPECT_TRUE(seams.boxes.empty());
}

#ifndef Q_OS_WIN
// What follows drives the store through the hive files it keeps elsewhere
// than on Windows: damaged, unreadable and refused files, the per-user file,
// the opens counted. The registry's own cases run in the settings tests.
void storeHive(const bmi::test::TempSettings &settings, const QByteArray &text) {
    ASSERT_TRUE(bmi::test::writeFile(bmi::test::machineHivePath(settings), text));
}
QString userHivePath(const bmi::test::TempSettings &settings) {
    return bmi::test::storeFolder(settings) + QStringLiteral("/HKEY_CURRENT_USER.reg");
}
// Every entry of the store's folder with its bytes (a link: its target).
QMap<QString, QByteArray> storeContents(const bmi::test::TempSettings &settings) {
    QMap<QString, QByteArray> out;
    const QDir folder(bmi::test::storeFolder(settings));
    for (const QFileInfo &entry : folder.entryInfoList(QDir::AllEntries | QDir::System |
                                                       QDir::Hidden | QDir::NoDotAndDotDot)) {
        out[entry.fileName()] = entry.isSymLink() ? entry.symLinkTarget().toUtf8()
                                                  : bmi::test::readFile(entry.filePath());
    }
    return out;
}
using bmi::test::machineHivePath;
using bmi::test::unitsHive;
using bmi::test::writeFile;

TEST_F(UnitSelectionTest, AnUnreadableStoreStartsImperialWithoutAWord) {
    storeHive(settings, "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=\"Metr");
    const QMap<QString, QByteArray> before = storeContents(settings);
    start();
    EXPECT_TRUE(optInch()->isChecked());
    EXPECT_EQ(unitLabels(), imperial);
    EXPECT_EQ(storeContents(settings), before)
        << "the damaged file is not replaced nor moved at start";
    EXPECT_TRUE(seams.boxes.empty());
}

// When reading "Units" failed at start, the program fell back to
// imperial and wrote "Inch" over the stored "Metric". Here the read fails
// (the hive leads to /proc/self/mem, a file whose first bytes cannot be
// read): the window opens imperial and the store is left as it is; once the
// file reads again the saved choice is there.
TEST_F(UnitSelectionTest, AReadThatFailsAtStartOverwritesNothing) {
    const QString saved = bmi::test::storeFolder(settings) + QStringLiteral("/saved.reg");
    ASSERT_TRUE(writeFile(saved, unitsHive("\"Metric\"")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), machineHivePath(settings)));
    const QMap<QString, QByteArray> before = storeContents(settings);

    start();
    EXPECT_TRUE(optInch()->isChecked());
    EXPECT_EQ(unitLabels(), imperial);
    EXPECT_EQ(storeContents(settings), before) << "nothing written, nothing moved";
    EXPECT_TRUE(seams.boxes.empty());

    ASSERT_TRUE(QFile::remove(machineHivePath(settings)));
    ASSERT_TRUE(QFile::rename(saved, machineHivePath(settings)));
    restart();
    EXPECT_TRUE(optMetric()->isChecked()) << "the saved choice is still there";
    EXPECT_EQ(unitLabels(), metric);
}

// A person's choice is kept when the per-machine store refuses it: here its
// file cannot be read, so it is not replaced; the choice goes to the
// per-user store, which the next start reads first.
TEST_F(UnitSelectionTest, AChoiceThePerMachineStoreRefusesIsKeptPerUser) {
    ASSERT_TRUE(QDir().mkpath(bmi::test::storeFolder(settings)));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), machineHivePath(settings)));
    start();
    QTest::mouseClick(optMetric(), Qt::LeftButton);
    EXPECT_EQ(storedForUser(), TaggedValue(QStringLiteral("Metric")));
    restart();
    EXPECT_TRUE(optMetric()->isChecked());
    EXPECT_EQ(unitLabels(), metric);
    EXPECT_TRUE(seams.boxes.empty());
}

// The per-user value, where there is one, is read first; a click that the
// per-machine store takes keeps the per-user value in step, so an older
// per-user value never hides the newer choice.
TEST_F(UnitSelectionTest, APerUserValueIsReadFirstAndKeptInStep) {
    storeHive(settings, unitsHive("\"Inch\""));
    ASSERT_TRUE(writeFile(userHivePath(settings),
                          "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Kelvane\\BMI]\n"
                          "\"Units\"=\"Metric\"\n"));
    start();
    EXPECT_TRUE(optMetric()->isChecked());

    QTest::mouseClick(optInch(), Qt::LeftButton);
    EXPECT_EQ(stored(), TaggedValue(QStringLiteral("Inch")));
    EXPECT_EQ(storedForUser(), TaggedValue(QStringLiteral("Inch")));
    restart();
    EXPECT_TRUE(optInch()->isChecked());

    // Without a per-user value none is made.
    ASSERT_TRUE(QFile::remove(userHivePath(settings)));
    QTest::mouseClick(optMetric(), Qt::LeftButton);
    EXPECT_EQ(stored(), TaggedValue(QStringLiteral("Metric")));
    EXPECT_FALSE(QFileInfo::exists(userHivePath(settings)));
}

#ifdef __linux__
// The store was read and parsed five times at every start; it is
// read once.
TEST_F(UnitSelectionTest, TheStoreIsReadOnceAtStart) {
    storeHive(settings, unitsHive("\"Metric\""));
    ASSERT_TRUE(bmi::test::makeOld(machineHivePath(settings)));
    bmi::test::OpenCounter counter(bmi::test::storeFolder(settings));
    ASSERT_TRUE(counter.works());
    start();
    EXPECT_TRUE(optMetric()->isChecked());
    EXPECT_EQ(counter.opens("HKEY_LOCAL_MACHINE.reg"), 1);
    EXPECT_EQ(counter.opens("HKEY_CURRENT_USER.reg"), 0) << "there is none to open";
}
#endif
#endif // !Q_OS_WIN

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

#ifndef Q_OS_WIN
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
#endif

TEST_F(UnitSelectionTest, TheStoresFailureBoxIsAPlainMessageBox) {
    // As the program does before its window loads.
    const auto restore =
        qScopeGuard([previous = bmi::mainwindow::showSettingsErrorsInMessageBoxes()] {
            setErrorReporter(previous);
        });
    start();
    RegistrySetKeyValue(kHKeyLocalMachine, kPath, QStringLiteral("Units"), QStringLiteral("abc"),
                        kRegDword);
    ASSERT_EQ(seams.boxes.size(), 1u);
    EXPECT_EQ(seams.boxes[0].text, QStringLiteral("Error: 13. Type mismatch"));
    EXPECT_EQ(seams.boxes[0].title, QStringLiteral("RegistrySetKeyValue"));
    EXPECT_EQ(seams.boxes[0].icon, bmi::platform::MessageIcon::None);
    EXPECT_EQ(stored(), TaggedValue()) << "nothing was written";
}

} // namespace
