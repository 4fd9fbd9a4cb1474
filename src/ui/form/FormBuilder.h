#pragma once

#include "platform/Artwork.h"
#include "platform/OleColor.h"
#include "platform/Twips.h"

#include <QFont>
#include <QLabel>
#include <QRect>
#include <QString>
#include <QWidget>

#include <utility>

class KLinkLabel;
class QFrame;
class QPushButton;
class QScreen;
namespace bmi::platform {
class SavedDesign;
}

// What every window of the program is built from: a control placed by its
// twips and named after its control name, borderless panels, labels, push
// buttons, pictures and link labels, fonts and colours, and the centring of
// a window on its screen. It makes controls and sets what their design
// says; what a control does when used is its window's business.
namespace bmi::form {

// A font by face, size in points and style; a face that is not installed is
// drawn in the fallback chosen for it.
QFont designFont(const QString &face, double points, bool bold = false, bool italic = false);

// The font every window of the program is designed in, Verdana 8.25 pt, and
// so the font of each control that names none of its own.
QFont windowFont(bool bold = false);

// A child of `parent` named `name` at `twips` (left, top, width, height).
template <typename W, typename... Args>
W *place(QWidget *parent, const char *name, QRect twips, Args &&...args) {
    auto *w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(QLatin1String(name));
    w->setGeometry(bmi::platform::twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    return w;
}

// A borderless container.
QFrame *panel(QWidget *parent, const char *name, QRect twips);

enum class LabelLayout {
    // One line, centred in the height of the box.
    OneLine,
    // Wrapped at word boundaries within the box, from its top.
    Wrapped,
};

// Gives a label what label() gives it: the window's font, plain text, the
// layout, and no focus.
void setUpLabel(QLabel *label, LabelLayout layout);

// A label (a QLabel or a class derived from it) in the window's font that
// never takes the focus. Its text is plain text.
template <typename W = QLabel>
W *label(QWidget *parent, const char *name, QRect twips, const QString &text,
         LabelLayout layout = LabelLayout::Wrapped) {
    auto *l = place<W>(parent, name, twips);
    l->setText(text);
    setUpLabel(l, layout);
    return l;
}

// A push button with its caption, tool tip and font. Enter presses it while
// it has the focus, as Space does.
QPushButton *button(QWidget *parent, const char *name, QRect twips, const QString &caption,
                    const QString &toolTip, const QFont &font = windowFont());

// An image control (a QLabel or a class derived from it) showing `picture`
// from its top-left corner, unscaled, with a name for screen readers.
template <typename W = QLabel>
W *image(QWidget *parent, const char *name, QRect twips, const QString &picture,
         const QString &accessibleName) {
    auto *w = place<W>(parent, name, twips);
    // At the screen's density; layout keeps the picture's own size.
    w->setPixmap(bmi::platform::loadArtwork(picture));
    w->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    w->setAccessibleName(accessibleName);
    return w;
}

// A hyperlink label with the values saved for it in its window's design.
KLinkLabel *linkLabel(QWidget *parent, const char *name, QRect twips,
                      const bmi::platform::SavedDesign &design);

// Sets one colour role of a control's palette; a system colour is looked up
// in the control's palette.
void setColor(QWidget *w, QPalette::ColorRole role, bmi::platform::OleColor color);

// Fills a control's background, and the inside of its boxes and option
// marks, with `color`.
void setBackColor(QWidget *w, bmi::platform::OleColor color);

// Centres the window, frame and title bar included, on the available area
// of `screen` (the primary screen when null); a window taller or wider than
// that area starts at its top or left edge instead, so its title bar stays
// on the screen. Where the frame is drawn by a
// window manager its size is known only once the window has been framed, so
// the window is centred again as it is shown and framed, until its frame has
// been counted or it is hidden; a later move by the user is left alone.
void centreOnScreen(QWidget *window, const QScreen *screen = nullptr);

} // namespace bmi::form
