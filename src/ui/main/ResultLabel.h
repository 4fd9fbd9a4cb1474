#pragma once

#include <QLabel>

namespace bmi::mainwindow {

// A result caption of the main window. Screen readers hear the caption
// alone: nothing while it is empty, where a plain label would borrow the
// title of the frame it sits in. A change of text is announced as a change
// of name by QLabel itself, as long as the label has no accessible name of
// its own; so give it a description, never a name. It shows text only; what
// the text is, is the window's business.
class ResultLabel : public QLabel {
    Q_OBJECT
public:
    explicit ResultLabel(QWidget *parent = nullptr);
};

} // namespace bmi::mainwindow
