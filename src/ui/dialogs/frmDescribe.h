#pragma once

#include "ui/dialogs/SecondaryWindow.h"

// The description window: four fixed texts on what the BMI and the target
// heart rate are, and "CLOSE". No logic beyond closing; no state.
class frmDescribe : public bmi::dialogs::SecondaryWindow {
    Q_OBJECT
public:
    explicit frmDescribe(QWidget *parent = nullptr);

private:
    void buildControls();
};
