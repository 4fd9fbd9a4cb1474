#pragma once

#include <QWidget>

#include <memory>
#include <optional>

class KDWButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class TipServerCtl;
class KLinkLabel;
class clsSysTray;
namespace bmi::platform {
class SavedDesign;
}
namespace bmi::mainwindow {
class ResultLabel;
}
namespace bmi::calc {
enum class Units;
}

// The main window: the BMI and THR groups, the unit options, the links, the
// donation button and the three navigation buttons. It builds them, runs
// what its buttons and keys ask for and shows the results. The rules live in
// calc/; the boxes' key filter (BoxKeyFilter), the saved unit choice
// (settings/UnitChoice) and the following of a minimising only the native
// window hears of (tray/NativeMinimise) are other rooms' jobs, which it only
// sets up and calls. Every child carries its control name as objectName.
class frmMain : public QWidget {
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // Empties the weight and height boxes and the BMI result; the age box,
    // the THR result and the focus stay.
    void ClearBmiBoxes();

    // The notification-area icon object, for the window's whole life once
    // the window has loaded.
    const clsSysTray *sysTray() const { return gSysTray.get(); }

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildControls(const bmi::platform::SavedDesign &design);
    void setTabOrderChain();
    void formLoad(const bmi::platform::SavedDesign &design);

    void cmdCalcClick();
    void cmdThrClick();
    void cmdAboutClick();
    void cmdWhatIsClick();
    void KDWButton2Click();
    void timer1Tick();
    void timer2Tick();

    // The click of either unit option: save the choice, then applyUnits. The
    // start-up restore selects one and applies it without saving.
    void unitOptionClick(bmi::calc::Units units);
    // Relabels the units and clears the BMI boxes.
    void applyUnits(bmi::calc::Units units);
    QRadioButton *unitOption(bmi::calc::Units units) const;
    void restoreUnits();

    QLineEdit *m_txtWeight = nullptr;
    QLineEdit *m_txtHeight = nullptr;
    QLineEdit *m_txtAge = nullptr;
    QPushButton *m_cmdCalc = nullptr;
    QPushButton *m_cmdTHR = nullptr;
    QPushButton *m_cmdClear = nullptr; // KDWButton1
    QPushButton *m_cmdWhatIs = nullptr;
    QPushButton *m_cmdAbout = nullptr;
    QPushButton *m_cmdExit = nullptr;
    KDWButton *m_KDWButton2 = nullptr; // the donation button
    QRadioButton *m_optInch = nullptr;
    QRadioButton *m_optMetric = nullptr;
    QLabel *m_lblWUnits = nullptr;
    QLabel *m_lblHUnits = nullptr;
    bmi::mainwindow::ResultLabel *m_LblResult = nullptr;
    bmi::mainwindow::ResultLabel *m_LblTHR = nullptr;
    QTimer *m_Timer1 = nullptr;
    QTimer *m_Timer2 = nullptr;
    TipServerCtl *m_TipServerCtl1 = nullptr;
    KLinkLabel *m_KLinkLabel1 = nullptr;
    KLinkLabel *m_KLinkLabel2 = nullptr;
    // The window's notification-area icon, for the window's whole life.
    std::unique_ptr<clsSysTray> gSysTray;

    // The unit system the labels show.
    std::optional<bmi::calc::Units> m_appliedUnits;
};
