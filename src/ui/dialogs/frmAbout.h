#pragma once

#include "ui/dialogs/SecondaryWindow.h"

class QLabel;
class QPushButton;

// The About window: the maker's name, the program's version caption, the
// terms of use and an advertisement with a link to a download page. It has
// no title bar; "CLOSE" ends it. It keeps no state: the version caption is
// built afresh each time the window is created.
class frmAbout : public bmi::dialogs::SecondaryWindow {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

private:
    void buildControls();
    void formLoad();

    QLabel *m_Label2 = nullptr;
    QPushButton *m_cmdExit = nullptr;
};
