/*
 * Fills the main window's boxes, runs its calculations and reads the tool tips they leave on the
 * result labels, including after failed input. Every test starts with its own window, and the
 * calculation buttons are clicked through a helper that waits for them, because filling a box does
 * not enable them at once.
 */
#include "support/MainWindowTest.h"
#include "support/Wait.h"
#include "ui/dialogs/frmDescribe.h"
#include "ui/main/frmMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The result labels' tool tips say what a result means; a failed calculation
// leaves them as they were, like the captions, and "Clear" empties the BMI's.
class HealthContextTest : public bmi::test::MainWindowTest {
protected:
    void SetUp() override { start(); }
    void enter(const char *box, const char *text) {
        // setText bypasses the handling of typed keys, which is how "abc" gets into the age box.
        child<QLineEdit>(box)->setText(QString::fromLatin1(text));
    }
    void click(const char *button) {
        auto *b = child<QPushButton>(button);
        // A click on a button that is still disabled would do nothing, and the test would then
        // read an old result.
        BMI_ASSERT_SOON(b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
    }
};

TEST_F(HealthContextTest, BmiTipNamesTheCategoryAndTheHealthyRangeInTheBoxUnits) {
    QTest::mouseClick(child<QRadioButton>("optMetric"), Qt::LeftButton);
    enter("txtWeight", "70");
    enter("txtHeight", "175");
    click("cmdCalc");
    auto *result = child<QLabel>("LblResult");
    // 70 / 1.75² is 22.86, shown with one decimal.
    EXPECT_EQ(result->text(), QStringLiteral("Your BMI: 22.9"));
    // At 1.75 m, 56.6 kg gives 18.48 and 76.4 kg gives 24.947. To one decimal these are 18.5 and
    // 24.9, the ends of the healthy category.
    EXPECT_TRUE(result->toolTip().startsWith(
        QStringLiteral("Healthy weight\nHealthy weight for this height: 56.6 to 76.4 kilograms\n")))
        << result->toolTip().toStdString();
    EXPECT_TRUE(result->toolTip().endsWith(
        QStringLiteral("\nThese are the World Health Organization's categories for adults; "
                       "children and teens are assessed by age- and sex-specific centiles.")))
        << result->toolTip().toStdString();

    const QString before = result->toolTip();
    enter("txtHeight", "0");
    click("cmdCalc");
    // The error box proves that the calculation ran and failed, so the unchanged tip is not just a
    // click that was lost.
    ASSERT_EQ(seams.boxes.size(), 1u);
    EXPECT_EQ(result->toolTip(), before);

    QTest::mouseClick(child<QPushButton>("KDWButton1"), Qt::LeftButton);
    EXPECT_EQ(result->text(), QString());
    EXPECT_EQ(result->toolTip(), QString());
}

TEST_F(HealthContextTest, ThrTipGivesTheZoneOrNothingWithoutAMaximum) {
    auto *result = child<QLabel>("LblTHR");
    enter("txtAge", "30");
    click("cmdTHR");
    EXPECT_EQ(result->text(), QStringLiteral("Your THR: 142"));
    // The maximum is 220 - 30 = 190; 60 % of it is 114 and 85 % is 161.5, shown as 162.
    EXPECT_EQ(result->toolTip(), QStringLiteral("Target zone: 114 to 162 beats per minute (60 % to "
                                                "85 % of a maximum heart rate of 190)"));
    enter("txtAge", "abc");
    click("cmdTHR");
    EXPECT_EQ(result->toolTip().left(12), QStringLiteral("Target zone:"));
    // 220 - 230 leaves a maximum of -10. The caption still shows a number, but the tip from before
    // must go.
    enter("txtAge", "230");
    click("cmdTHR");
    EXPECT_EQ(result->text(), QStringLiteral("Your THR: -8"));
    EXPECT_EQ(result->toolTip(), QString());
}

// The description window explains the THR with a range of the maximum heart
// rate; the result's tip must name that same range, not a second one.
TEST_F(HealthContextTest, ThrTipNamesTheRangeTheDescriptionWindowGives) {
    // The first "<a>% to <b>%" in a text (a space before each "%" allowed),
    // as "a-b".
    const auto rangeIn = [](QString text) {
        // Brings "60 % to 85 %" and "60% to 85%" to one spelling.
        text.replace(QStringLiteral(" %"), QStringLiteral("%"));
        const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
        const QString to = QStringLiteral("% to ");
        // In "60% to 85%" the match is at 2: the digits before it start at 0, those after it run
        // from 7 to 9, and the result is "60-85". A match without digits on both sides and a
        // closing "%" is passed over for the next.
        for (qsizetype at = text.indexOf(to); at >= 0; at = text.indexOf(to, at + 1)) {
            qsizetype from = at;
            while (from > 0 && isDigit(text[from - 1]))
                --from;
            const qsizetype second = at + to.size();
            qsizetype end = second;
            while (end < text.size() && isDigit(text[end]))
                ++end;
            if (from < at && end > second && end < text.size() && text[end] == u'%')
                return text.mid(from, at - from) + u'-' + text.mid(second, end - second);
        }
        return QString();
    };
    const frmDescribe description(window.get());
    auto *heartRate = description.findChild<QLabel *>(QStringLiteral("Label4"));
    ASSERT_NE(heartRate, nullptr);
    const QString described = rangeIn(heartRate->text());
    // Without this, two texts with no range would both give an empty string and count as equal.
    ASSERT_FALSE(described.isEmpty()) << heartRate->text().toStdString();

    enter("txtAge", "30");
    click("cmdTHR");
    const QString tip = child<QLabel>("LblTHR")->toolTip();
    EXPECT_EQ(rangeIn(tip), described) << tip.toStdString();
}

} // namespace
