/*
 * Gives each hook a number that stands in for a window handle and keeps a process-wide map from
 * those numbers to the living hooks. The constructor enters a hook and the destructor takes it
 * out, so fromHandle answers null for a hook that has gone. A message sent to a hook comes out as
 * a MouseMove signal.
 */
#include "tray/TrayHook.h"

#include "platform/Twips.h"
#include "tray/NotifyIconData.h"

#include <QIcon>

#include <map>

namespace bmi::tray {

namespace {

std::map<std::uint32_t, TrayHook *> &hooks() {
    static std::map<std::uint32_t, TrayHook *> registry;
    return registry;
}

std::uint32_t nextHandle() {
    static std::uint32_t counter = 0x00010000;
    // Counts on from the last number even after a hook is destroyed; the first handle is
    // 0x00010002.
    counter += 2;
    return counter;
}

} // namespace

TrayHook::TrayHook(QWidget *window) : QWidget(window), m_hWnd(nextHandle()) {
    setObjectName(QStringLiteral("pichook"));
    setAttribute(Qt::WA_DontShowOnScreen);
    hide();
    hooks()[m_hWnd] = this;
}

TrayHook::~TrayHook() {
    hooks().erase(m_hWnd);
}

TrayHook *TrayHook::fromHandle(std::uint32_t hWnd) {
    const auto it = hooks().find(hWnd);
    return it == hooks().end() ? nullptr : it->second;
}

void TrayHook::sendMessage(std::uint32_t message, std::int32_t lParam) {
    if (message != static_cast<std::uint32_t>(kWmMouseMove))
        return;
    // Sign-extended from 16 bits: lParam 515 gives x 515 and y 0, while 0xFFFF gives x -1.
    const auto x = static_cast<std::int16_t>(lParam & 0xFFFF);
    const auto y = static_cast<std::int16_t>((lParam >> 16) & 0xFFFF);
    emit MouseMove(double(x) * platform::kTwipsPerPixel, double(y) * platform::kTwipsPerPixel);
}

platform::PictureRef windowIconPicture(const QWidget *window) {
    constexpr int kIconPixels = 32;
    QImage image;
    if (window) {
        const QIcon icon = window->windowIcon();
        if (!icon.isNull())
            image = icon.pixmap(QSize(kIconPixels, kIconPixels), 1.0).toImage();
    }
    return std::make_shared<platform::StdPicture>(platform::PictureType::Icon, std::move(image));
}

} // namespace bmi::tray
