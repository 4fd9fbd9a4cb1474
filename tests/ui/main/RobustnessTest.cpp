// The main window under input nobody plans for: a megabyte pasted into a box,
// and thousands of random keys, clicks and unit switches. After every step
// the window must still hold together: boxes hold only what may be typed,
// captions are empty or a result of the documented form, and once the ticks
// have settled each "Calculate" is enabled exactly when its boxes hold text.
#include "calc/Calculator.h"
#include "controls/linklabel/KLinkLabel.h"
#include "support/MainWindowTest.h"
#include "support/ModalWatcher.h"
#include "ui/main/DonationUrl.h"
#include "ui/main/frmMain.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>

namespace {

const QString kErrorEnding = QStringLiteral(", Please enter different Information.");

class RobustnessTest : public bmi::test::MainWindowTest {
protected:
    void SetUp() override { start(); }

    // True once both timers have had their tick; false if they never settle.
    bool settle() const {
        auto *timer1 = child<QTimer>("Timer1");
        auto *timer2 = child<QTimer>("Timer2");
        return QTest::qWaitFor([&] { return !timer1->isActive() && !timer2->isActive(); });
    }

    // Enter pressed and released in `box`, as a person does.
    void pressEnter(QLineEdit *box) {
        box->setFocus();
        QTest::keyPress(box, Qt::Key_Return);
        QTest::keyRelease(box, Qt::Key_Return);
    }

    // Everything on the window a person can see, apart from `except`.
    QStringList visibleState(const QWidget *except) const {
        QStringList state;
        for (const QLineEdit *box : window->findChildren<QLineEdit *>()) {
            if (box != except)
                state << box->objectName() + QLatin1Char('=') + box->text();
        }
        for (const QLabel *label : window->findChildren<QLabel *>())
            state << label->objectName() + QLatin1Char('=') + label->text();
        for (const QRadioButton *opt : window->findChildren<QRadioButton *>())
            state << opt->objectName() +
                         (opt->isChecked() ? QStringLiteral(" on") : QStringLiteral(" off"));
        for (const QPushButton *button : window->findChildren<QPushButton *>())
            state << button->objectName() + (button->isEnabled() ? QStringLiteral(" enabled")
                                                                 : QStringLiteral(" disabled"));
        state << window->windowTitle();
        return state;
    }
};

// What a paste from a box's context menu does: the clipboard's text at the
// cursor, replacing the selection, without passing the character filter.
void pasteInto(QLineEdit *box, const QString &text) {
    QGuiApplication::clipboard()->setText(text);
    box->setFocus();
    box->selectAll();
    box->paste();
}

QString repeatedTo(const QString &pattern, qsizetype size) {
    QString text;
    text.reserve(size);
    while (text.size() < size)
        text += pattern;
    text.truncate(size);
    return text;
}

// A megabyte pasted into any box is kept whole; its calculation shows the
// error box, and nothing else on the window changes: not the other boxes, not
// the results from before, not the unit labels.
TEST_F(RobustnessTest, AMegabytePastedIntoABoxGivesTheErrorBoxAndChangesNothingElse) {
    constexpr qsizetype kMegabyte = 1 << 20;
    struct Row {
        const char *box;
        QString pasted;
        const char *description;
    };
    const QString digits = repeatedTo(QStringLiteral("1234567890"), kMegabyte);
    const QString text = repeatedTo(QStringLiteral("Lorem ipsum, 70 kg & 1.75 m? -+e "), kMegabyte);
    const Row rows[] = {
        {"txtWeight", digits, "Overflow"},    {"txtHeight", digits, "Overflow"},
        {"txtAge", digits, "Overflow"},       {"txtWeight", text, "Type mismatch"},
        {"txtHeight", text, "Type mismatch"}, {"txtAge", text, "Type mismatch"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.box) + " with " + r.description);
        window.reset();
        seams.boxes.clear();
        start();
        // Results on both sides, so a change to either would show.
        QTest::keyClicks(weight(), QStringLiteral("160"));
        QTest::keyClicks(height(), QStringLiteral("65"));
        QTest::keyClicks(age(), QStringLiteral("30"));
        ASSERT_TRUE(settle());
        QTest::mouseClick(calc(), Qt::LeftButton);
        QTest::mouseClick(thr(), Qt::LeftButton);
        ASSERT_EQ(bmiResult()->text(), QStringLiteral("Your BMI: 26.6"));
        ASSERT_EQ(thrResult()->text(), QStringLiteral("Your THR: 142"));

        auto *box = child<QLineEdit>(r.box);
        const QStringList before = visibleState(box);
        pasteInto(box, r.pasted);
        ASSERT_EQ(box->text().size(), r.pasted.size()) << "the paste was cut";
        EXPECT_TRUE(box->text() == r.pasted);
        ASSERT_TRUE(settle());
        pressEnter(box);

        ASSERT_EQ(seams.boxes.size(), 1u);
        const auto &shown = seams.boxes.front();
        EXPECT_EQ(shown.text, QLatin1String(r.description) + kErrorEnding);
        EXPECT_EQ(shown.title, QStringLiteral("Kelvane Inc. BMI & THR Calculator"));
        EXPECT_EQ(shown.icon, bmi::platform::MessageIcon::Critical);
        ASSERT_TRUE(settle());
        EXPECT_EQ(visibleState(box), before);
        EXPECT_TRUE(box->text() == r.pasted);
    }
}

// One random action on the window, described for the failure message.
struct Step {
    std::string description;
    // Whether the last event of the step released Enter, or clicked or
    // pressed Enter on a "Calculate", the only ways a result caption may
    // change to a result.
    bool mayCalculate = false;
};

class RandomInput {
public:
    RandomInput(frmMain &window, std::uint32_t seed) : m_window(window), m_random(seed) {
        // The unit options twice, so units switch often. "Exit" is left out:
        // it ends the program, and there is nothing to test after that.
        const char *targets[] = {
            "txtWeight",   "txtHeight", "txtAge",    "cmdCalc",   "cmdTHR",     "KDWButton1",
            "optInch",     "optMetric", "optInch",   "optMetric", "KDWButton2", "KLinkLabel1",
            "KLinkLabel2", "cmdAbout",  "cmdWhatIs", "LblResult", "Frame1",     "Label2"};
        for (const char *name : targets)
            m_clickTargets << m_window.findChild<QWidget *>(QLatin1String(name));
    }

    const QList<QWidget *> &clickTargets() const { return m_clickTargets; }

    Step next() {
        const int kind = pick(100);
        if (kind < 15)
            return click();
        return key();
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    QWidget *focus() const {
        QWidget *w = m_window.focusWidget();
        return w ? w : &m_window;
    }

    Step click() {
        QWidget *target = m_clickTargets[pick(static_cast<int>(m_clickTargets.size()))];
        const QPoint at(pick(target->width()), pick(target->height()));
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
        const QString name = target->objectName();
        return {"click " + name.toStdString(),
                name == QLatin1String("cmdCalc") || name == QLatin1String("cmdTHR")};
    }

    Qt::KeyboardModifiers modifiers() {
        // Mostly none; sometimes Shift, Ctrl or Alt, as with Enter, where
        // they do not count.
        switch (pick(8)) {
        case 0:
            return Qt::ShiftModifier;
        case 1:
            return Qt::ControlModifier;
        case 2:
            return Qt::AltModifier;
        default:
            return Qt::NoModifier;
        }
    }

    Step key() {
        QWidget *w = focus();
        const std::string where = " in " + w->objectName().toStdString();
        const int kind = pick(100);
        if (kind < 30) {
            const char c = static_cast<char>('0' + pick(10));
            QTest::keyClick(w, c);
            return {std::string("key ") + c + where};
        }
        if (kind < 38) {
            QTest::keyClick(w, '.');
            return {"key ." + where};
        }
        if (kind < 46) {
            const char c = static_cast<char>((pick(2) ? 'a' : 'A') + pick(26));
            QTest::keyClick(w, c);
            return {std::string("key ") + c + where};
        }
        if (kind < 50) {
            const char punctuation[] = ",-+;e/*";
            const char c = punctuation[pick(sizeof punctuation - 1)];
            QTest::keyClick(w, c);
            return {std::string("key '") + c + "'" + where};
        }
        if (kind < 58) {
            QTest::keyClick(w, Qt::Key_Backspace);
            return {"Backspace" + where};
        }
        if (kind < 70) {
            // Enter presses the focused push button, and on "Exit" would end
            // the program, as Space would below.
            if (w->objectName() == QLatin1String("cmdExit")) {
                QTest::keyClick(w, Qt::Key_Tab);
                return {"Tab instead of Enter" + where};
            }
            const Qt::Key enter = pick(4) ? Qt::Key_Return : Qt::Key_Enter;
            const Qt::KeyboardModifiers mods = modifiers();
            switch (pick(10)) {
            case 0: // a press without its release, as when a box took it
                QTest::keyPress(w, enter, mods);
                return {"Enter press" + where, w->objectName() == QLatin1String("cmdCalc") ||
                                                   w->objectName() == QLatin1String("cmdTHR")};
            case 1: // a release without its press
                QTest::keyRelease(w, enter, mods);
                return {"Enter release" + where, true};
            default:
                QTest::keyClick(w, enter, mods);
                return {"Enter" + where, true};
            }
        }
        if (kind < 80) {
            const bool back = pick(3) == 0;
            QTest::keyClick(w, back ? Qt::Key_Backtab : Qt::Key_Tab,
                            back ? Qt::ShiftModifier : Qt::NoModifier);
            return {(back ? "Shift+Tab" : "Tab") + where};
        }
        if (kind < 88) {
            const Qt::Key keys[] = {Qt::Key_Left,   Qt::Key_Right, Qt::Key_Home, Qt::Key_End,
                                    Qt::Key_Delete, Qt::Key_Up,    Qt::Key_Down, Qt::Key_Escape};
            const Qt::Key k = keys[pick(std::size(keys))];
            const Qt::KeyboardModifiers mods = pick(3) ? Qt::NoModifier : Qt::ShiftModifier;
            QTest::keyClick(w, k, mods);
            return {"control key " + std::to_string(k) + where};
        }
        if (kind < 95) {
            // Ctrl+letter arrives as a control character and is discarded by
            // the boxes: no copy, paste, cut, undo or select-all.
            const char letters[] = "cvxzay";
            const char c = letters[pick(sizeof letters - 1)];
            QTest::keyClick(w, c, Qt::ControlModifier);
            return {std::string("Ctrl+") + c + where};
        }
        // Space clicks the focused push button or selects the focused option.
        // On "Exit" it would end the program, after which there is nothing
        // left to test; that step moves the focus on instead.
        if (w->objectName() == QLatin1String("cmdExit")) {
            QTest::keyClick(w, Qt::Key_Tab);
            return {"Tab instead of Space" + where};
        }
        QTest::keyClick(w, Qt::Key_Space);
        return {"Space" + where, w->objectName() == QLatin1String("cmdCalc") ||
                                     w->objectName() == QLatin1String("cmdTHR")};
    }

    frmMain &m_window;
    std::mt19937 m_random;
    QList<QWidget *> m_clickTargets;
};

// Thousands of random keys (digits, letters, punctuation, Enter presses and
// releases with and without modifiers, Tab, Backspace, editing and Ctrl
// keys), clicks on the controls and unit switches, from a fixed seed. The
// About and description windows they open are closed at once.
TEST_F(RobustnessTest, RandomInputKeepsTheWindowConsistent) {
    constexpr std::uint32_t kSeed = 20240617;
    constexpr int kSteps = 5000;
    const auto onlyOf = [](QStringView text, QStringView allowed) {
        return std::all_of(text.begin(), text.end(), [&](QChar c) { return allowed.contains(c); });
    };
    const QStringView digits = u"0123456789";
    const QStringView digitsAndPoint = u"0123456789.";
    // "<prefix><integer>", with one decimal where allowed.
    const auto isCaption = [&](QStringView text, QStringView prefix, bool oneDecimal) {
        if (!text.startsWith(prefix))
            return false;
        QStringView number = text.mid(prefix.size());
        if (number.startsWith(u'-'))
            number = number.mid(1);
        const qsizetype point = number.indexOf(u'.');
        if (point < 0)
            return !number.isEmpty() && onlyOf(number, digits);
        return oneDecimal && point > 0 && point == number.size() - 2 &&
               onlyOf(number.left(point), digits) && onlyOf(number.mid(point + 1), digits);
    };
    const QStringList knownUrls = {bmi::mainwindow::donationUrl(),
                                   child<KLinkLabel>("KLinkLabel1")->URL(),
                                   child<KLinkLabel>("KLinkLabel2")->URL()};

    // Letters on the clipboard: a Ctrl+V that got through would show.
    QGuiApplication::clipboard()->setText(QStringLiteral("abc-1"));
    bmi::test::ModalWatcher closer([](QWidget *w) {
        if (auto *close = w->findChild<QPushButton *>(QStringLiteral("cmdExit")))
            QTest::mouseClick(close, Qt::LeftButton);
        else
            w->close();
    });

    RandomInput input(*window, kSeed);
    for (QWidget *target : input.clickTargets())
        ASSERT_NE(target, nullptr);

    int calculations = 0;
    int unitSwitches = 0;
    for (int i = 0; i < kSteps; ++i) {
        const QString bmiBefore = bmiResult()->text();
        const QString thrBefore = thrResult()->text();
        const bool metricBefore = optMetric()->isChecked();
        const std::size_t boxesBefore = seams.boxes.size();

        const Step step = input.next();
        const std::string where = "step " + std::to_string(i) + " (" + step.description + ")";

        ASSERT_TRUE(window->isVisible()) << where;
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr) << where << ": a window stayed open";
        ASSERT_TRUE(onlyOf(weight()->text(), digitsAndPoint)) << where;
        ASSERT_TRUE(onlyOf(height()->text(), digitsAndPoint)) << where;
        ASSERT_TRUE(onlyOf(age()->text(), digits)) << where;

        const QString bmiNow = bmiResult()->text();
        const QString thrNow = thrResult()->text();
        ASSERT_TRUE(bmiNow.isEmpty() || isCaption(bmiNow, u"Your BMI: ", true))
            << where << ": " << bmiNow.toStdString();
        ASSERT_TRUE(thrNow.isEmpty() || isCaption(thrNow, u"Your THR: ", false))
            << where << ": " << thrNow.toStdString();
        const bool metric = optMetric()->isChecked();
        unitSwitches += metric != metricBefore;

        // A caption that changed to a result is the result of the boxes as
        // they are now, and only a calculation sets one.
        const auto units = metric ? bmi::calc::Units::Metric : bmi::calc::Units::Imperial;
        if (bmiNow != bmiBefore && !bmiNow.isEmpty()) {
            ASSERT_TRUE(step.mayCalculate) << where;
            const auto expected = bmi::calc::calculateBmi(
                weight()->text().toStdString(), height()->text().toStdString(), units, ".");
            ASSERT_EQ(bmiNow.toStdString(), expected.caption) << where;
            ++calculations;
        }
        if (thrNow != thrBefore && !thrNow.isEmpty()) {
            ASSERT_TRUE(step.mayCalculate) << where;
            ASSERT_EQ(thrNow.toStdString(),
                      bmi::calc::calculateThr(age()->text().toStdString()).caption)
                << where;
            ++calculations;
        }
        // An error box leaves both results as they were.
        if (seams.boxes.size() != boxesBefore) {
            ASSERT_EQ(seams.boxes.size(), boxesBefore + 1) << where;
            ASSERT_TRUE(seams.boxes.back().text.endsWith(kErrorEnding)) << where;
            ASSERT_EQ(bmiNow, bmiBefore) << where;
            ASSERT_EQ(thrNow, thrBefore) << where;
            ++calculations;
        }

        ASSERT_TRUE(settle()) << where << ": the timers never settled";
        ASSERT_EQ(calc()->isEnabled(), !weight()->text().isEmpty() && !height()->text().isEmpty())
            << where;
        ASSERT_EQ(thr()->isEnabled(), !age()->text().isEmpty()) << where;
    }
    for (const QString &url : seams.urls)
        EXPECT_TRUE(knownUrls.contains(url)) << url.toStdString();
    // The walk went where it should: calculations ran, units switched, the
    // link and donation clicks and the windows that opened were handled.
    EXPECT_GT(calculations, 0);
    EXPECT_GT(unitSwitches, 0);
    EXPECT_FALSE(seams.urls.isEmpty());
    EXPECT_FALSE(closer.shown.isEmpty());
}

} // namespace
