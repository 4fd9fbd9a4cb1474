/*
 * Drives one tray icon from a single record, which goes whole to NotifyArea on each add, modify
 * and delete. The source window has to be set first: that creates the hook whose handle the record
 * carries, and without a hook removing or changing the icon throws error 91. Clicks return as
 * mouse moves on the hook, pass through the decoder and leave as signals, a left double click by
 * way of its own handler. When the host goes, the hook's other signal leads to the icon's removal
 * and a hidden window's return.
 */
#include "tray/clsSysTray.h"

#include "platform/Seams.h"
#include "platform/Twips.h"
#include "tray/NotifyArea.h"
#include "tray/TrayHook.h"

#include <QWidget>

using bmi::tray::NotifyArea;
using bmi::tray::NotifyIconData;
using bmi::tray::NotifyMessage;
using bmi::tray::TrayAction;
using bmi::tray::TrayHook;

namespace {

constexpr std::uint32_t kIconId = 1;
constexpr const char *kObjectNotSet = "Object variable or With block variable not set";
constexpr const char *kNameInUse = "There is already a control with the name 'pichook'";

} // namespace

clsSysTray::clsSysTray(QObject *parent) : QObject(parent) {
    m_defaultDblClk = true;
    m_record.cbSize = NotifyIconData::kSize;
    m_record.uID = kIconId;
    m_record.uFlags = bmi::tray::kNifMessage | bmi::tray::kNifIcon | bmi::tray::kNifTip;
    // Has to be the mouse-move number, since TrayHook::sendMessage drops every other message.
    m_record.uCallbackMessage = bmi::tray::kWmMouseMove;
    // Icon() reads this same field, still 0 here, so the record starts without a picture.
    m_record.hIcon = static_cast<std::uint32_t>(Icon());
    m_record.setTip(QString());
    // The first minimise wants to know where the window can go.
    NotifyArea::followHost();
}

void clsSysTray::setSourceWindow(QWidget *vData) {
    m_sourceWindow = vData;
    CreateHook();
}

QWidget *clsSysTray::SourceWindow() const {
    return m_sourceWindow;
}

void clsSysTray::CreateHook() {
    try {
        QWidget *window = requireSource();
        // Setting the same window again ends here: the catch below swallows error 727, and the
        // present hook, its picture and the record stay as they are.
        if (window->findChild<QObject *>(QStringLiteral("pichook"), Qt::FindDirectChildrenOnly))
            throw Error(kErrNameInUse, kNameInUse);
        // The old hook still belongs to its old window and may live on, so its signals are cut off
        // before m_hook moves to the new one.
        if (m_hook)
            disconnect(m_hook, nullptr, this, nullptr);
        m_hook = new TrayHook(window);
        connect(m_hook, &TrayHook::MouseMove, this, &clsSysTray::pichookMouseMove);
        connect(m_hook, &TrayHook::hostGone, this, &clsSysTray::pichookHostGone);
        m_hook->hide();
        m_hook->setPicture(bmi::tray::windowIconPicture(window));
        m_record.hWnd = m_hook->hWnd();
    } catch (const Error &e) {
        // What remains is error 91 from a null window, which is shown as a message and then ends
        // the program instead of reaching the caller.
        if (e.number() == kErrNameInUse)
            return;
        bmi::platform::showMessageBox({nullptr,
                                       QStringLiteral("Run-time Error '%1':\r\n\r\n%2")
                                           .arg(e.number())
                                           .arg(QString::fromUtf8(e.what())),
                                       QStringLiteral("Error"),
                                       bmi::platform::MessageIcon::Critical});
        bmi::platform::endProgram();
    }
}

void clsSysTray::ChangeToolTip(const QString &cNewTip) {
    m_toolTip = cNewTip;
    m_record.setTip(cNewTip);
    // The tip is stored and sent before the source is checked, so without a window the caller gets
    // error 91 but ToolTip() already returns the new text.
    NotifyArea::shellNotifyIcon(NotifyMessage::Modify, m_record);
    QWidget *window = requireSource();
    if (window->isMinimized())
        window->setWindowTitle(cNewTip);
}

void clsSysTray::RemoveFromSysTray() {
    m_record.cbSize = NotifyIconData::kSize;
    m_record.hWnd = requireHook()->hWnd();
    m_record.uID = kIconId;
    NotifyArea::shellNotifyIcon(NotifyMessage::Delete, m_record);
}

void clsSysTray::IconInSysTray() {
    NotifyArea::shellNotifyIcon(NotifyMessage::Add, m_record);
}

void clsSysTray::MinToSysTray() {
    if (NotifyArea::hostKind() == bmi::tray::TrayHostKind::None) {
        // Called for its check alone: a missing window throws error 91 with or without a host.
        requireSource();
        return;
    }
    IconInSysTray();
    // Hiding the window also takes its task-bar entry away.
    requireSource()->hide();
}

void clsSysTray::ChangeIcon(const bmi::platform::PropertyValue &toNewIcon) {
    // A null picture still passes, because get_if tests which type is held and not its value; the
    // handle then becomes 0.
    const auto *picture = std::get_if<bmi::platform::PictureRef>(&toNewIcon);
    if (!picture)
        throw Error(kErrTypeMismatch, "Type mismatch");
    TrayHook *hook = requireHook();
    // The hook takes the picture first, as pictureHandle() reads it from there.
    hook->setPicture(*picture);
    m_record.hIcon = hook->pictureHandle();
    NotifyArea::shellNotifyIcon(NotifyMessage::Modify, m_record);
}

void clsSysTray::pichookMouseMove(double x, double) {
    const std::int32_t code = bmi::tray::notificationCode(x, bmi::platform::kTwipsPerPixel);
    m_decoder.decode(code, [this](TrayAction action) {
        switch (action) {
        case TrayAction::LButtonDown:
            emit LButtonDown();
            break;
        case TrayAction::LButtonUp:
            emit LButtonUp();
            break;
        case TrayAction::LButtonDblClk:
            HandleLButtonDblClk();
            break;
        case TrayAction::RButtonDown:
            emit RButtonDown();
            break;
        case TrayAction::RButtonUp:
            emit RButtonUp();
            break;
        case TrayAction::RButtonDblClk:
            emit RButtonDblClk();
            break;
        case TrayAction::None:
            break;
        }
    });
}

void clsSysTray::pichookHostGone(std::uint32_t uID) {
    // A window destroyed in the meantime has cleared the QPointer, and there is nothing left to
    // bring back.
    if (uID != kIconId || !m_sourceWindow)
        return;
    RemoveFromSysTray();
    // A window hidden there would be out of reach: it comes back minimised
    // in the task bar, as when there was no area to go to.
    if (m_sourceWindow->isHidden())
        m_sourceWindow->showMinimized();
}

void clsSysTray::HandleLButtonDblClk() {
    if (m_defaultDblClk) {
        QWidget *window = requireSource();
        // Done before show(), which would otherwise bring the window up still minimised. The other
        // state flags are kept, and a window that was maximised returns at normal size.
        window->setWindowState(window->windowState() &
                               ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
        // Showing the window brings its task-bar entry back with it.
        window->show();
        window->raise();
        window->activateWindow();
        RemoveFromSysTray();
    }
    // Sent in both modes. With the default on, listeners find the window shown and the icon's
    // removal already requested; with it off, nothing has changed yet.
    emit LButtonDblClk();
}

QWidget *clsSysTray::requireSource() const {
    // Null covers both a window that was not set and one destroyed since, as the QPointer clears
    // itself.
    if (!m_sourceWindow)
        throw Error(kErrObjectNotSet, kObjectNotSet);
    return m_sourceWindow;
}

TrayHook *clsSysTray::requireHook() const {
    if (!m_hook)
        throw Error(kErrObjectNotSet, kObjectNotSet);
    return m_hook;
}
