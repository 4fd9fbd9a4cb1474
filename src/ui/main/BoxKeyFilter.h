#pragma once

#include "calc/InputRules.h"

#include <QObject>

class QKeyEvent;
class QLineEdit;
class QPushButton;
class QWidget;

namespace bmi::mainwindow {

// The main window's key preview: it sees the keys of the window and of every
// control the window has when the filter is made, keeps from the three boxes
// the presses the input rules discard, and runs a box's calculation on the
// release of Enter. The rules themselves are calc/InputRules' own; this only
// turns Qt's key events into their terms. It neither enables the buttons nor
// calculates: it asks the button's state and emits the request.
class BoxKeyFilter : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QLineEdit *weight = nullptr;
        QLineEdit *height = nullptr;
        QLineEdit *age = nullptr;
        QPushButton *calculateBmi = nullptr;
        QPushButton *calculateThr = nullptr;
    };

    // A child of `window`, installed on it and on each of its controls.
    BoxKeyFilter(QWidget *window, const Controls &controls);

signals:
    // Enter released in a box whose calculation may run.
    void calculateBmi();
    void calculateThr();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // True when the press is to be kept from `box`.
    bool discards(QLineEdit *box, const QKeyEvent &event) const;
    void enterReleased();

    QWidget *m_window = nullptr;
    Controls m_controls;
    bmi::calc::EnterRelease m_enter;
};

} // namespace bmi::mainwindow
