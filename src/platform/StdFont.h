#pragma once

#include <QFont>
#include <QString>

#include <memory>

// A font object shared by reference: a control given a font keeps the same
// object, and a change made to it is seen by every holder.
namespace bmi::platform {

struct StdFont {
    QString name = QStringLiteral("MS Sans Serif");
    double size = 8.25; // points
    int weight = 400;   // 100..900, 400 regular, 700 bold
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    int charset = 0;

    QFont toQFont() const;
    bool operator==(const StdFont &) const = default;
};

using FontRef = std::shared_ptr<StdFont>;

FontRef makeFont(const QString &name, double size, int weight = 400);
// A new font object with a Qt font's face, size, weight and styles; a font
// sized in pixels gets the default 8.25 points.
FontRef makeFont(const QFont &font);

} // namespace bmi::platform
