#pragma once

#include "ui/dialogs/DialogControls.h"
#include "ui/dialogs/SecondaryWindow.h"

class QPushButton;

// The promotional window, the last window of every run: thanks for using
// the program, and the maker's web accelerator (upper half) and wireless
// toolkit (lower half), each with a banner, a picture and a button that open
// its download page. "CLOSE" closes every window of the program. Its
// pictures are read when the window is created.
class frmAD : public bmi::dialogs::SecondaryWindow {
    Q_OBJECT
public:
    explicit frmAD(QWidget *parent = nullptr);

private:
    void buildControls();

    // The one click handler of each control array, given the member's index.
    void Command1Click(int index);
    void Image1Click(int index);
    void cmdExitClick();

    bmi::dialogs::ControlArray<QLabel> m_Image2{"Image2"};
    bmi::dialogs::ControlArray<bmi::dialogs::ClickableImage> m_Image1{"Image1"};
    bmi::dialogs::ControlArray<QLabel> m_Label2{"Label2"};
    bmi::dialogs::ControlArray<QLabel> m_Label3{"Label3"};
    bmi::dialogs::ControlArray<QWidget> m_Picture1{"Picture1"};
    bmi::dialogs::ControlArray<QPushButton> m_Command1{"Command1"};
    QPushButton *m_cmdExit = nullptr;
};
