#pragma once

#include "platform/PropertyBag.h"
#include "tray/NotificationDecoder.h"
#include "tray/NotifyIconData.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <stdexcept>

class QWidget;

namespace bmi::tray {
class TrayHook;
}

// Puts one window's icon into the notification area and takes it out again.
// It keeps the icon record (picture handle and tip), hides its source window
// when sent to the tray and, by default, brings the window back on a left
// double click. The notifications reach it through the invisible control
// `pichook` that it adds to the source window; it passes the mouse-button
// actions on as events without arguments. It removes nothing when released:
// the icon leaves only through RemoveFromSysTray, or with the notification
// area itself, which brings a window hidden there back to the task bar.
class clsSysTray : public QObject {
    Q_OBJECT
public:
    // A run-time error that goes back to the caller.
    class Error : public std::runtime_error {
    public:
        Error(int number, const char *description)
            : std::runtime_error(description), m_number(number) {}
        int number() const { return m_number; }

    private:
        int m_number;
    };
    static constexpr int kErrTypeMismatch = 13;
    static constexpr int kErrObjectNotSet = 91;
    static constexpr int kErrNameInUse = 727;

    explicit clsSysTray(QObject *parent = nullptr);

    // The public members in interface order.
    void setToolTip(const QString &vData) { ChangeToolTip(vData); }
    // The whole text, even where the tip shows only its first 63 characters.
    const QString &ToolTip() const { return m_toolTip; }
    void setIcon(const bmi::platform::PropertyValue &vData) { ChangeIcon(vData); }
    // The record's picture handle; 0 before any icon.
    std::int32_t Icon() const { return static_cast<std::int32_t>(m_record.hIcon); }
    void setDefaultDblClk(bool vData) { m_defaultDblClk = vData; }
    bool DefaultDblClk() const { return m_defaultDblClk; }
    void setSourceWindow(QWidget *vData);
    QWidget *SourceWindow() const;
    void ChangeToolTip(const QString &cNewTip);
    void RemoveFromSysTray();
    void IconInSysTray();
    // Adds the icon and hides the window with its task-bar entry. Where no
    // tray host is running the window stays minimised in the task bar
    // instead: hidden, nothing could bring it back.
    void MinToSysTray();
    // `toNewIcon` must hold a picture (a null one clears it); anything else
    // throws a type mismatch before the hook or the record changes.
    void ChangeIcon(const bmi::platform::PropertyValue &toNewIcon);

    const bmi::tray::NotifyIconData &iconRecord() const { return m_record; }
    std::int32_t lastNotification() const { return m_decoder.lastNotification(); }

signals:
    void LButtonDblClk();
    void LButtonDown();
    void LButtonUp();
    void RButtonDblClk();
    void RButtonDown();
    void RButtonUp();

private:
    void CreateHook();
    void pichookMouseMove(double x, double y);
    void pichookHostGone(std::uint32_t uID);
    void HandleLButtonDblClk();
    QWidget *requireSource() const;
    bmi::tray::TrayHook *requireHook() const;

    bmi::tray::NotifyIconData m_record;
    QString m_toolTip;
    QPointer<QWidget> m_sourceWindow;
    bool m_defaultDblClk = true;
    QPointer<bmi::tray::TrayHook> m_hook;
    bmi::tray::NotificationDecoder m_decoder;
};
