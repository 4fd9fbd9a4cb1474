/*
 * Converts between the shared font object and QFont, carrying face, size, weight and styles both
 * ways; charset takes no part and stays 0 in the fonts made here.
 */
#include "platform/StdFont.h"

#include "platform/FontFaces.h"

namespace bmi::platform {

QFont StdFont::toQFont() const {
    QFont font(drawnFace(name));
    font.setPointSizeF(size);
    // Qt takes weights from 1 to 1000, so a stored 0 is drawn as 1 and 1200 as 1000.
    font.setWeight(static_cast<QFont::Weight>(qBound(1, weight, 1000)));
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikethrough);
    return font;
}

FontRef makeFont(const QString &name, double size, int weight) {
    auto font = std::make_shared<StdFont>();
    font->name = name;
    font->size = size;
    font->weight = weight;
    return font;
}

FontRef makeFont(const QFont &font) {
    auto made = std::make_shared<StdFont>();
    made->name = font.family();
    if (font.pointSizeF() > 0)
        made->size = font.pointSizeF();
    made->weight = static_cast<int>(font.weight());
    made->italic = font.italic();
    made->underline = font.underline();
    made->strikethrough = font.strikeOut();
    return made;
}

} // namespace bmi::platform
