/*
 * Lays out a fixed-size window from rectangles in twips and wires its boxes, timers, buttons and
 * key filter to handlers that pass the box texts to the calc functions and show the caption or
 * failure that comes back. The constructor builds the controls first, connects them next and loads
 * last, ending with the saved units. Typing starts a short timer whose tick sets the matching
 * Calculate button's state. The calculation reads the selected unit option, while m_appliedUnits
 * records what the labels show; a queued check brings the two together when an option is selected
 * without a click.
 */
#include "ui/main/frmMain.h"

#include "calc/Calculator.h"
#include "calc/HealthContext.h"
#include "calc/InputRules.h"
#include "controls/button/KDWButton.h"
#include "controls/linklabel/KLinkLabel.h"
#include "external/tooltip/TipServerCtl.h"
#include "platform/Artwork.h"
#include "platform/OleColor.h"
#include "platform/PropertyBag.h"
#include "platform/Seams.h"
#include "platform/Twips.h"
#include "settings/UnitChoice.h"
#include "tray/NativeMinimise.h"
#include "tray/TrayHook.h"
#include "tray/clsSysTray.h"
#include "ui/dialogs/frmAD.h"
#include "ui/dialogs/frmAbout.h"
#include "ui/dialogs/frmDescribe.h"
#include "ui/form/FormBuilder.h"
#include "ui/form/VersionCaption.h"
#include "ui/main/BoxKeyFilter.h"
#include "ui/main/DonationUrl.h"
#include "ui/main/ResultLabel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <limits>

using namespace bmi::form;
using bmi::mainwindow::ResultLabel;

namespace {

// A twip is 1/1440 inch, so at 96 dots per inch 15 twips make a pixel: 5385 by 5805 twips is 359
// by 387 pixels.
constexpr int kClientWidthTwips = 5385;
constexpr int kClientHeightTwips = 5805;
// Starting a running QTimer restarts its wait, so several changes within 5 ms, such as the
// clearing of both BMI boxes, end in a single tick.
constexpr int kTimerIntervalMs = 5;

// The two unit systems: how the store keeps each and how it labels the units.
struct UnitLabels {
    bmi::calc::Units units;
    // The store has its own enum for the unit system; pairing it with the calculator's here lets a
    // click be saved without a conversion.
    bmi::settings::UnitSystem saved;
    const char *heightCaption;
    const char *heightTip;
    const char *weightCaption;
    const char *weightTip;
};

using Calc = bmi::calc::Units;
using Saved = bmi::settings::UnitSystem;
constexpr UnitLabels kImperial = {
    Calc::Imperial, Saved::Imperial, "inches:", "Inches", "pounds:", "Pounds"};
constexpr UnitLabels kMetric = {
    Calc::Metric, Saved::Metric, "CM:", "Centimeters", "KG:", "Kilograms"};
constexpr UnitLabels kUnitLabels[] = {kImperial, kMetric};

// Any value but Metric gets the imperial labels, the same fallback that unitOption uses, so labels
// and selected option agree.
const UnitLabels &unitLabels(bmi::calc::Units units) {
    return units == bmi::calc::Units::Metric ? kMetric : kImperial;
}

// Makes one of the three number boxes. It checks nothing itself: the key filter judges the key
// presses, and the calculation judges the whole text, pasted text included.
QLineEdit *inputBox(QWidget *parent, const char *name, QRect twips, const QString &accessibleName) {
    auto *box = place<QLineEdit>(parent, name, twips);
    box->setAlignment(Qt::AlignCenter);
    box->setFont(windowFont());
    setColor(box, QPalette::Text, bmi::platform::rgbColor(0, 0, 0));
    // Text arrives only as typed characters, which the filter sees.
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    // No length limit: QLineEdit's default of 32767 would silently cut a
    // longer paste, and the calculation must see what the box was given.
    box->setMaxLength(std::numeric_limits<int>::max());
    box->setAccessibleName(accessibleName);
    return box;
}

ResultLabel *resultLabel(QWidget *parent, const char *name, QRect twips,
                         const QString &description) {
    auto *l = label<ResultLabel>(parent, name, twips, QString(), LabelLayout::OneLine);
    l->setFont(windowFont(true));
    // The high byte is blue in this colour order, so 0xC00000 means blue 192 with no red or green.
    setColor(l, QPalette::WindowText, 0xC00000); // dark blue
    // The caption is the accessible name; the description tells the two
    // results apart.
    l->setAccessibleDescription(description);
    return l;
}

// Both calculations report failures here and then return, so the result shown before the failed
// attempt stays in its label. The title is passed with its length, so the conversion does not
// depend on a terminating null.
void showCalculatorError(QWidget *parent, bmi::calc::Failure failure) {
    bmi::platform::showMessageBox(
        {parent, QString::fromStdString(bmi::calc::errorText(failure)),
         QString::fromUtf8(bmi::calc::kErrorTitle.data(),
                           static_cast<int>(bmi::calc::kErrorTitle.size())),
         bmi::platform::MessageIcon::Critical});
}

} // namespace

frmMain::frmMain(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmMain"));
    // The design-time caption; the load sets the version caption.
    setWindowTitle(QStringLiteral("Kelvane Inc. BMI Calculator"));
    // CustomizeWindowHint switches off Qt's default title-bar set, leaving just the parts listed.
    // There is no maximise button, in keeping with the fixed size set below.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFont(windowFont());
    setFixedSize(bmi::platform::twipsToPixels(kClientWidthTwips),
                 bmi::platform::twipsToPixels(kClientHeightTwips));
    setWindowIcon(bmi::platform::programIcon());

    // The window's saved design, read (and its picture decoded) once for
    // every control that keeps its values there.
    const auto design = bmi::platform::SavedDesign::load(QStringLiteral(":/designs/frmMain.json"));
    // Sets the control pointers, which are null until now; the tab chain, the connections and the
    // key filter below all use them.
    buildControls(design);
    setTabOrderChain();

    m_Timer1 = new QTimer(this);
    m_Timer1->setObjectName(QStringLiteral("Timer1"));
    m_Timer1->setInterval(kTimerIntervalMs);
    m_Timer2 = new QTimer(this);
    m_Timer2->setObjectName(QStringLiteral("Timer2"));
    m_Timer2->setInterval(kTimerIntervalMs);
    connect(m_Timer1, &QTimer::timeout, this, &frmMain::timer1Tick);
    connect(m_Timer2, &QTimer::timeout, this, &frmMain::timer2Tick);
    // A timer runs only while its boxes have changed since its last tick, so
    // an idle window wakes nothing; each tick still sets the state itself.
    connect(m_txtWeight, &QLineEdit::textChanged, m_Timer1, qOverload<>(&QTimer::start));
    connect(m_txtHeight, &QLineEdit::textChanged, m_Timer1, qOverload<>(&QTimer::start));
    connect(m_txtAge, &QLineEdit::textChanged, m_Timer2, qOverload<>(&QTimer::start));
    // One first tick for each timer, so that the buttons' state is also set from the boxes as they
    // are at start-up, before anyone types.
    m_Timer1->start();
    m_Timer2->start();

    connect(m_cmdCalc, &QPushButton::clicked, this, &frmMain::cmdCalcClick);
    connect(m_cmdTHR, &QPushButton::clicked, this, &frmMain::cmdThrClick);
    connect(m_cmdClear, &QPushButton::clicked, this, &frmMain::ClearBmiBoxes);
    // Exit takes the same path as the title bar's close button, so closeEvent runs for both.
    connect(m_cmdExit, &QPushButton::clicked, this, &QWidget::close);
    connect(m_cmdAbout, &QPushButton::clicked, this, &frmMain::cmdAboutClick);
    connect(m_cmdWhatIs, &QPushButton::clicked, this, &frmMain::cmdWhatIsClick);
    for (const UnitLabels &system : kUnitLabels) {
        QRadioButton *option = unitOption(system.units);
        // Qt emits clicked for a user's click but not for setChecked(), so the restore at start-up
        // does not come through here and saves nothing.
        connect(option, &QRadioButton::clicked, this,
                [this, units = system.units] { unitOptionClick(units); });
        // An option can also be selected without a click: a screen reader's
        // Toggle action only checks it. Looked at once the event that checked
        // it is through (a click's own handler has run by then), the units
        // shown and saved follow the selected option, so a calculation never
        // works in units the labels do not show.
        connect(option, &QRadioButton::toggled, this, [this, units = system.units](bool checked) {
            // A switch toggles both options, one off and one on; only the one switched on has
            // units to apply.
            if (!checked)
                return;
            // Queued with the window as context, so the call is dropped if the window is destroyed
            // before it runs.
            QMetaObject::invokeMethod(
                this,
                [this, units] {
                    // After a click on Metrics, the click handler has already set m_appliedUnits
                    // to Metric and nothing more happens. After a mere check it still holds
                    // Imperial, so the choice is saved and applied now. The isChecked() test drops
                    // a selection that was changed again in the meantime.
                    if (unitOption(units)->isChecked() && m_appliedUnits != units)
                        unitOptionClick(units);
                },
                Qt::QueuedConnection);
        });
    }
    connect(m_KDWButton2, &KDWButton::Click, this, &frmMain::KDWButton2Click);

    // Key preview: the window sees the keys of every control first.
    auto *keys = new bmi::mainwindow::BoxKeyFilter(
        this, {m_txtWeight, m_txtHeight, m_txtAge, m_cmdCalc, m_cmdTHR});
    // Enter in a box runs the same handlers as the buttons, so results and errors appear alike
    // either way.
    connect(keys, &bmi::mainwindow::BoxKeyFilter::calculateBmi, this, &frmMain::cmdCalcClick);
    connect(keys, &bmi::mainwindow::BoxKeyFilter::calculateThr, this, &frmMain::cmdThrClick);
    // Minimised where only the native window hears of it, the window still
    // goes to the notification area (see changeEvent).
    new bmi::tray::NativeMinimise(this);

    // The tab chain starts at the BMI button, so the weight box has to be given the focus
    // explicitly to be the place where typing begins.
    m_txtWeight->setFocus();
    centreOnScreen(this);

    // Comes last because the load selects an option, relabels the units and empties the boxes,
    // which needs the controls and their connections in place.
    formLoad(design);
}

// Defined here and not in the header, where clsSysTray is only declared: the unique_ptr needs the
// complete type to delete it.
frmMain::~frmMain() = default;

// Builds the controls from the outside in, since each needs its parent first. Rectangles are x, y,
// width and height in twips, measured within the parent, so moving a frame moves everything inside
// it.
void frmMain::buildControls(const bmi::platform::SavedDesign &design) {
    // Slightly larger than the client area, by 30 twips in width and 90 in height, so its
    // background reaches past the right and bottom edges.
    QFrame *picture1 = panel(this, "Picture1", {0, 0, 5415, 5895});
    picture1->setAutoFillBackground(true);
    setColor(picture1, QPalette::WindowText,
             bmi::platform::systemColor(bmi::platform::ColorWindowText));

    auto *frame1 = place<QGroupBox>(picture1, "Frame1", {120, 0, 5155, 3855});

    image(frame1, "Image1", {120, 150, 4950, 450}, QStringLiteral(":/images/banner.png"),
          QStringLiteral("Kelvane Inc. BMI/THR Calculator"));

    m_KLinkLabel2 = linkLabel(frame1, "KLinkLabel2", {120, 645, 1575, 195}, design);
    m_KLinkLabel1 = linkLabel(frame1, "KLinkLabel1", {3330, 645, 1710, 195}, design);

    QFrame *picture2 = panel(frame1, "Picture2", {50, 840, 5055, 2535});

    auto *frame3 =
        place<QGroupBox>(picture2, "Frame3", {60, 80, 4935, 1320}, QStringLiteral(" BMI "));
    frame3->setFont(windowFont(true));

    // Holds both unit options and nothing else. Qt makes radio buttons with the same parent
    // exclude each other, so giving the two different parents would let both be selected.
    auto *picture7 = place<QFrame>(frame3, "Picture7", {120, 240, 2450, 300});
    picture7->setFrameStyle(QFrame::Box | QFrame::Plain);
    picture7->setLineWidth(1);
    const auto white = bmi::platform::rgbColor(255, 255, 255);
    setBackColor(picture7, white);

    m_optInch = place<QRadioButton>(picture7, "optInch", {50, 55, 1455, 195},
                                    QStringLiteral("Inches/Pnds."));
    // Checked before the toggled connections exist, so nothing is queued or saved. It matches the
    // imperial captions given to the unit labels below, until restoreUnits applies the stored
    // choice.
    m_optInch->setChecked(true);
    m_optInch->setToolTip(QStringLiteral("American units of measure."));
    m_optMetric =
        place<QRadioButton>(picture7, "optMetric", {1470, 55, 975, 195}, QStringLiteral("Metrics"));
    m_optMetric->setToolTip(QStringLiteral("For our European friends."));
    for (QRadioButton *opt : {m_optInch, m_optMetric}) {
        opt->setFont(windowFont());
        setBackColor(opt, white);
    }

    constexpr auto oneLine = LabelLayout::OneLine;
    label(frame3, "Lbl1", {120, 600, 1725, 195}, QStringLiteral("Enter your weight in"), oneLine);
    m_lblWUnits =
        label(frame3, "lblWUnits", {1920, 600, 735, 255}, QStringLiteral("pounds:"), oneLine);
    m_txtWeight = inputBox(frame3, "txtWeight", {2640, 590, 615, 285}, QStringLiteral("Weight"));
    label(frame3, "Lbl2", {120, 960, 1705, 195}, QStringLiteral("Enter your height in"), oneLine);
    m_lblHUnits =
        label(frame3, "lblHUnits", {1920, 960, 735, 255}, QStringLiteral("inches:"), oneLine);
    m_txtHeight = inputBox(frame3, "txtHeight", {2640, 930, 615, 285}, QStringLiteral("Height"));

    QFrame *picture6 = panel(frame3, "Picture6", {3300, 120, 1565, 375});
    m_cmdClear = button(picture6, "KDWButton1", {80, 80, 1455, 255}, QStringLiteral("Clear"),
                        QStringLiteral("Click to reset the boxes."));

    m_LblResult =
        resultLabel(frame3, "LblResult", {3360, 600, 1455, 255}, QStringLiteral("BMI result"));

    QFrame *picture5 = panel(frame3, "Picture5", {3360, 840, 1485, 375});
    m_cmdCalc = button(picture5, "cmdCalc", {0, 80, 1455, 285}, QStringLiteral("Calculate"),
                       QStringLiteral("Click to display your Body Mass Index result."));
    // Disabled until timer1Tick finds the boxes ready; this also keeps Enter from calculating,
    // since the key filter passes the button's enabled state to the rules.
    m_cmdCalc->setEnabled(false);
    // Both calculation buttons are captioned "Calculate", so their accessible names are what tells
    // them apart in a screen reader.
    m_cmdCalc->setAccessibleName(QStringLiteral("Calculate BMI"));

    auto *frame2 = place<QGroupBox>(picture2, "Frame2", {60, 1560, 4935, 975},
                                    QStringLiteral(" Target Heart Rate (Beats Per Minute) "));
    frame2->setFont(windowFont(true));
    label(frame2, "Label1", {120, 600, 1455, 195}, QStringLiteral("Enter your Age:"), oneLine);
    m_txtAge = inputBox(frame2, "txtAge", {2640, 570, 615, 285}, QStringLiteral("Age"));
    m_LblTHR = resultLabel(frame2, "LblTHR", {3360, 240, 1455, 255}, QStringLiteral("THR result"));
    QFrame *picture4 = panel(frame2, "Picture4", {3360, 500, 1485, 375});
    m_cmdTHR = button(picture4, "cmdTHR", {0, 80, 1455, 285}, QStringLiteral("Calculate"),
                      QStringLiteral("Click to display your Target Heart Rate."));
    m_cmdTHR->setEnabled(false);
    m_cmdTHR->setAccessibleName(QStringLiteral("Calculate THR"));

    QFrame *picture3 = panel(frame1, "Picture3", {30, 3370, 5105, 450});
    m_cmdWhatIs =
        button(picture3, "cmdWhatIs", {80, 120, 1575, 255}, QStringLiteral("What is a BMI?"),
               QStringLiteral("Click to see a description of what a BMI is."));
    m_cmdAbout = button(picture3, "cmdAbout", {1750, 120, 1575, 255}, QStringLiteral("About"),
                        QStringLiteral("Click to view information about this program."));
    m_cmdExit = button(picture3, "cmdExit", {3470, 120, 1575, 255}, QStringLiteral("Exit"),
                       QStringLiteral("Click to Exit this program."));

    // The donation button, loaded from the window's saved design.
    bmi::platform::AmbientProperties ambient;
    ambient.font = bmi::platform::makeFont(QStringLiteral("Verdana"), 8.25);
    ambient.displayName = QStringLiteral("KDWButton2");
    m_KDWButton2 = place<KDWButton>(picture1, "KDWButton2", {1560, 4080, 2250, 750}, ambient);
    // The same design object serves the link labels and, during the load, the tooltip server, each
    // reading its own values by control name.
    m_KDWButton2->ReadProperties(design.bag(QStringLiteral("KDWButton2")));
    m_KDWButton2->setAccessibleName(QStringLiteral("Donate"));

    QLabel *label2 = label(picture1, "Label2", {120, 4920, 5055, 855},
                           QStringLiteral("If you use this calculator often, please consider a "
                                          "donation of any size. It helps us keep improving this "
                                          "program and writing new ones."));
    label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

void frmMain::setTabOrderChain() {
    const QList<QWidget *> chain = {m_cmdCalc, m_txtWeight,  m_txtHeight, m_txtAge,
                                    m_cmdTHR,  m_KDWButton2, m_cmdWhatIs, m_cmdAbout,
                                    m_cmdExit, m_cmdClear,   m_optInch,   m_optMetric};
    // setTabOrder(a, b) puts b right after a, so the pairs must be linked from front to back.
    // Starting at 1 gives each widget its predecessor: twelve widgets make eleven calls.
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void frmMain::formLoad(const bmi::platform::SavedDesign &design) {
    // 1. The window caption.
    setWindowTitle(bmi::form::versionCaption());
    // 2.-5. The notification-area icon: this window, its icon, the caption as tip.
    gSysTray = std::make_unique<clsSysTray>();
    // The icon object exists only from this step on, which is why changeEvent tests the pointer
    // before using it.
    gSysTray->setSourceWindow(this);
    gSysTray->ChangeIcon(bmi::tray::windowIconPicture(this));
    gSysTray->ChangeToolTip(bmi::form::versionCaption());
    // 6. The tooltip server, once, with its saved values.
    m_TipServerCtl1 = TipServerCtl::fromDesign(this, design.bag(QStringLiteral("TipServerCtl1")));
    m_TipServerCtl1->invoke(TipServerCtl::kDispIdInformation, {QStringLiteral("Information")});
    // 7. The saved unit system; this stays the last step.
    restoreUnits();
}

void frmMain::restoreUnits() {
    // The selection shows the labels with their tool tips but saves nothing:
    // only a person's choice is written.
    const UnitLabels &system =
        bmi::settings::UnitChoice::read() == Saved::Metric ? kMetric : kImperial;
    // If Metric was saved, this fires toggled and queues a check. applyUnits then sets
    // m_appliedUnits to Metric before that check can run, so it finds the two equal and saves
    // nothing. If Imperial was saved, the option is already checked and no signal comes. Hence
    // applyUnits must follow directly and not be left to the signal.
    unitOption(system.units)->setChecked(true);
    applyUnits(system.units);
}

QRadioButton *frmMain::unitOption(bmi::calc::Units units) const {
    return units == bmi::calc::Units::Metric ? m_optMetric : m_optInch;
}

// A click on the option already selected also comes here: it saves the same choice again and
// clears the BMI boxes.
void frmMain::unitOptionClick(bmi::calc::Units units) {
    bmi::settings::UnitChoice::save(unitLabels(units).saved);
    applyUnits(units);
}

void frmMain::applyUnits(bmi::calc::Units units) {
    // Recorded before the labels change, and for the restore as well as for clicks; the queued
    // check in the constructor compares against it.
    m_appliedUnits = units;
    const UnitLabels &system = unitLabels(units);
    m_lblHUnits->setText(QLatin1String(system.heightCaption));
    m_lblHUnits->setToolTip(QLatin1String(system.heightTip));
    m_lblWUnits->setText(QLatin1String(system.weightCaption));
    m_lblWUnits->setToolTip(QLatin1String(system.weightTip));
    // Numbers typed for the old units would be misread in the new ones: a height of 70 inches
    // would be taken as 70 centimetres.
    ClearBmiBoxes();
}

// Emptying a filled box emits textChanged, which starts Timer1, and its tick then sets the BMI
// button's state. A box that is already empty emits nothing.
void frmMain::ClearBmiBoxes() {
    m_txtWeight->setText(QString());
    m_txtHeight->setText(QString());
    m_LblResult->setText(QString());
    // The tip explains the result beside it, so it must go when the result goes.
    m_LblResult->setToolTip(QString());
}

void frmMain::cmdCalcClick() {
    const auto units =
        m_optMetric->isChecked() ? bmi::calc::Units::Metric : bmi::calc::Units::Imperial;
    const std::string height = m_txtHeight->text().toStdString();
    // The default locale's decimal sign, a comma in German for example. The same sign, height text
    // and units go to bmiContext below, so the tip is worked out from the input that gave the
    // result.
    const std::string separator = QLocale().decimalPoint().toStdString();
    const auto result =
        bmi::calc::calculateBmi(m_txtWeight->text().toStdString(), height, units, separator);
    if (!result.ok()) {
        showCalculatorError(this, result.failure);
        return;
    }
    m_LblResult->setText(QString::fromStdString(result.caption));
    m_LblResult->setToolTip(
        QString::fromStdString(bmi::calc::bmiContext(result, height, units, separator)));
}

// Works like cmdCalcClick on the age box alone. It passes neither units nor a decimal sign, so a
// change of units leaves the THR result valid and in place.
void frmMain::cmdThrClick() {
    const std::string age = m_txtAge->text().toStdString();
    const auto result = bmi::calc::calculateThr(age);
    if (!result.ok()) {
        showCalculatorError(this, result.failure);
        return;
    }
    m_LblTHR->setText(QString::fromStdString(result.caption));
    m_LblTHR->setToolTip(QString::fromStdString(bmi::calc::thrContext(age)));
}

void frmMain::KDWButton2Click() {
    bmi::platform::openUrl(bmi::mainwindow::donationUrl());
}

// Looks only at whether the boxes are empty; text that is no usable number can still enable the
// button, and the calculation reports it. Stopping the timer makes this one tick per burst of
// changes.
void frmMain::timer1Tick() {
    m_cmdCalc->setEnabled(
        bmi::calc::bmiReady(m_txtWeight->text().isEmpty(), m_txtHeight->text().isEmpty()));
    m_Timer1->stop();
}

// Has its own timer, so typing an age does not re-evaluate the BMI button, nor the other way
// round.
void frmMain::timer2Tick() {
    m_cmdTHR->setEnabled(bmi::calc::thrReady(m_txtAge->text().isEmpty()));
    m_Timer2->stop();
}

// exec() returns only once the dialog is closed, so the dialog can live on the stack with this
// window as its parent.
void frmMain::cmdAboutClick() {
    bmi::platform::beep();
    frmAbout about(this);
    about.exec();
}

void frmMain::cmdWhatIsClick() {
    frmDescribe describe(this);
    describe.exec();
}

// The close waits inside exec(), which runs its own event loop, until the last dialog is
// dismissed; only then is the event accepted. The inner block destroys the dialog before that.
void frmMain::closeEvent(QCloseEvent *event) {
    bmi::platform::beep();
    hide();
    // The last window of the run; once it is gone nothing is left open and
    // the program ends. It has no owner, so it keeps its own task-bar entry
    // while the main window is hidden.
    {
        frmAD ad;
        ad.exec();
    }
    event->accept();
}

// Restoring the window is a WindowStateChange too, so isMinimized() singles out the way down. The
// base class handles the event first, whatever its type.
void frmMain::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    // Minimised, the window goes to the notification area; the icon brings it back.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && gSysTray)
        gSysTray->MinToSysTray();
}
