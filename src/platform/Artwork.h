#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The program's pictures as the screens ask for them. Every picture has a
// variant drawn at twice the size beside it ("banner@2x.png" next to
// "banner.png"); where a screen has more than one device pixel per pixel, that
// variant is loaded and marked with its ratio, so layout keeps the size of the
// plain picture. It neither scales pictures nor draws them.
namespace bmi::platform {

// The picture at `path`, or its "@2x" variant where `devicePixelRatio` is
// above 1 and the variant exists. Null when neither can be read.
QPixmap loadArtwork(const QString &path, qreal devicePixelRatio);
// The same for the highest device pixel ratio of the screens.
QPixmap loadArtwork(const QString &path);

// The name of the "@2x" variant of `path`: "a/b@2x.png" for "a/b.png".
QString doubleSizePath(const QString &path);

// The program's icon for the window frames, the task bar and the
// notification area: 32 x 32 pixels, and its 64 x 64 variant besides where
// `devicePixelRatio` is above 1.
QIcon programIcon(qreal devicePixelRatio);
// The same for the highest device pixel ratio of the screens.
QIcon programIcon();

} // namespace bmi::platform
