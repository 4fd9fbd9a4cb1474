#pragma once

#include "platform/PropertyBag.h"

#include <QDialog>
#include <QSize>
#include <QString>

class TipServerCtl;

namespace bmi::dialogs {

// What the About, description and promotional windows share: a fixed client
// area given in twips, centred on the screen, the default font, the
// tooltip server made from the window's saved design, and no closing on
// Escape (none of them has a cancel button). Each is shown modally with
// exec(), created for one showing and destroyed after it.
class SecondaryWindow : public QDialog {
    Q_OBJECT
public:
    enum class Border {
        // Caption, program icon and a close box only.
        FixedSingle,
        // No title bar at all: a raised dialog frame drawn by the window
        // itself around the client area.
        DialogFrameNoTitle,
    };

protected:
    SecondaryWindow(QWidget *parent, const char *name, QSize clientTwips, Border border);

    // Where the window's controls go: the whole window, or the area inside
    // the drawn frame.
    QWidget *client() const { return m_client; }

    // The saved design of this window's user controls (resource
    // ":/designs/<name>.json").
    const bmi::platform::SavedDesign &savedDesign() const { return m_design; }
    // The one call each window makes on its tooltip server while it loads;
    // the server, `TipServerCtl1`, is made from the saved design first.
    void callTipServer();

    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Border m_border;
    QWidget *m_client = nullptr;
    bmi::platform::SavedDesign m_design;
    TipServerCtl *m_TipServerCtl1 = nullptr;
};

// Closes every window of the program, hidden ones included, each in turn;
// a window that refuses to close is passed over and the rest still close.
void unloadAllWindows();

} // namespace bmi::dialogs
