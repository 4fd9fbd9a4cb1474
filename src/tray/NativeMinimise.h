#pragma once

#include <QObject>

class QWidget;

namespace bmi::tray {

// Passes a minimising that only the native window heard of on to its widget,
// so the widget's own change of state follows (and with it a window that goes
// to the notification area when minimised). On Wayland the title bar Qt draws
// asks the compositor to minimise, which never answers with a minimised state
// (its next answer even takes the state back): the native window's own change
// of state is the only word of it. Where the window system does tell the
// widget, nothing changes: the widget is minimised already by the time this
// looks. It restores nothing and knows nothing of the tray.
class NativeMinimise : public QObject {
    Q_OBJECT
public:
    // A child of `window`, a top-level widget, which it follows from its
    // first show on, when the native window exists.
    explicit NativeMinimise(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();

    QWidget *m_window = nullptr;
};

} // namespace bmi::tray
