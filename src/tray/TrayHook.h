#pragma once

#include "platform/StdPicture.h"

#include <QWidget>

#include <cstdint>

class QIcon;

// The invisible control `pichook` that the tray class adds to its source
// window. It holds the icon's picture, which keeps the picture's handle valid
// while the notification area shows it, and it is the window the
// notification area reports to: a callback message that is a mouse move
// carries the mouse-message number as its x position, which the hook reports
// in twips, as a picture box in its default scale does.
namespace bmi::tray {

class TrayHook : public QWidget {
    Q_OBJECT
public:
    explicit TrayHook(QWidget *window);
    ~TrayHook() override;

    // Non-zero and unique among the hooks of this process.
    std::uint32_t hWnd() const { return m_hWnd; }
    static TrayHook *fromHandle(std::uint32_t hWnd);

    const platform::PictureRef &picture() const { return m_picture; }
    void setPicture(platform::PictureRef picture) { m_picture = std::move(picture); }
    // 0 without a picture.
    std::uint32_t pictureHandle() const { return m_picture ? m_picture->handle() : 0; }

    // A message sent to the hook's window. Message 512 is a mouse move: the
    // low 16 bits of lParam are its x and the high 16 its y, in pixels.
    void sendMessage(std::uint32_t message, std::int32_t lParam);

signals:
    // A mouse move over the hook, position in twips.
    void MouseMove(double x, double y);
    // The notification area that showed the hook's icon `uID` has gone, and
    // the icon with it.
    void hostGone(std::uint32_t uID);

private:
    std::uint32_t m_hWnd = 0;
    platform::PictureRef m_picture;
};

// A window's icon as a picture object: 32 x 32 pixels, of icon type.
platform::PictureRef windowIconPicture(const QWidget *window);

} // namespace bmi::tray
