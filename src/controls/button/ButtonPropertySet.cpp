/*
 * Moves the button's property set between a control and a property bag, and gives a new control
 * its starting values. InitProperties fills a control without a bag, ReadProperties passes each
 * key through readKey to the control, and WriteProperties hands the values back to the bag.
 * Reading and writing must agree on key names and, apart from ButtonPicture, on defaults, because
 * a value left out on writing comes back as the read default.
 */
#include "controls/button/ButtonPropertySet.h"

#include "controls/button/ButtonLayout.h"

#include <optional>

namespace bmi::controls {

using platform::AmbientProperties;
using platform::OleColor;
using platform::PropertyBag;
using platform::PropertyValue;

namespace {

// Colours are stored as signed 32-bit integers.
std::int32_t stored(OleColor color) {
    // The bits stay the same, so system colours turn negative: 0x80000012 becomes -2147483630.
    return static_cast<std::int32_t>(color);
}
// The inverse of stored: -2147483633 gives 0x8000000F again.
OleColor color(std::int32_t value) {
    return static_cast<OleColor>(value);
}

// Reads one key; applies it only when it converts.
template <typename Convert, typename Apply>
void readKey(const PropertyBag &bag, const char *name, const PropertyValue &defaultValue,
             Convert convert, Apply apply) {
    // The test asks whether the conversion gave a result, not what the result is, so a stored
    // colour of 0 is still applied.
    if (const auto value = convert(bag.readProperty(QLatin1String(name), defaultValue)))
        apply(*value);
}

} // namespace

void InitProperties(ButtonProperties &control, const AmbientProperties &ambient) {
    control.setFont(ambient.font);
    control.setCaption(ambient.displayName);
    control.setEnabled(true);
    control.setShowFocus(false);
    control.setTextColor(kDefaultTextColor);
    control.setHoverColor(kDefaultHoverColor);
    control.setBackColor(kDefaultBackColor);
    control.setButtonBorderStyle(BorderNone);
    control.setButtonPicture(nullptr);
    control.setPictureMaskColor(kDefaultMaskColor);
    control.setPictureOrientation(PictureTop);
}

void ReadProperties(ButtonProperties &control, const PropertyBag &bag,
                    const AmbientProperties &ambient) {
    using namespace platform;
    // Passes a failed integer conversion on as an empty optional, so readKey leaves the colour
    // alone.
    auto toColor = [](const PropertyValue &v) -> std::optional<OleColor> {
        if (const auto i = toInt32(v))
            return color(*i);
        return std::nullopt;
    };
    // Font comes first, so the setters that follow run with the loaded font already on the
    // surface.
    readKey(bag, "Font", ambient.font, toFont,
            [&](const FontRef &f) { control.assignSurfaceFont(f); });
    readKey(bag, "Caption", ambient.displayName, toText,
            [&](const QString &s) { control.setCaption(s); });
    readKey(bag, "Enabled", true, toBool, [&](bool b) { control.setEnabled(b); });
    readKey(bag, "ShowFocus", false, toBool, [&](bool b) { control.setShowFocus(b); });
    readKey(bag, "TextColor", stored(kDefaultTextColor), toColor,
            [&](OleColor c) { control.setTextColor(c); });
    readKey(bag, "HoverColor", stored(kDefaultHoverColor), toColor,
            [&](OleColor c) { control.setHoverColor(c); });
    readKey(bag, "BackColor", stored(kDefaultBackColor), toColor,
            [&](OleColor c) { control.setBackColor(c); });
    // The braces give the default the same integer type that WriteProperties uses for this key.
    readKey(bag, "ButtonBorderStyle", std::int32_t{BorderNone}, toInt32,
            [&](std::int32_t v) { control.setButtonBorderStyle(v); });
    // A missing key reads as an absent picture, not as the integer that serves as the write
    // default.
    readKey(bag, "ButtonPicture", PictureRef{}, toPicture,
            [&](const PictureRef &p) { control.setButtonPicture(p); });
    readKey(bag, "PictureMaskColor", stored(kDefaultMaskColor), toColor,
            [&](OleColor c) { control.setPictureMaskColor(c); });
    readKey(bag, "PictureOrientation", std::int32_t{PictureTop}, toInt32,
            [&](std::int32_t v) { control.setPictureOrientation(v); });
}

void WriteProperties(const ButtonProperties &control, PropertyBag &bag,
                     const AmbientProperties &ambient) {
    using namespace platform;
    // A font equal to the ambient one is left out, so a later read takes whatever font the
    // container then supplies.
    bag.writeProperty(QStringLiteral("Font"), control.Font(), ambient.font);
    // Likewise, a caption equal to the display name follows a rename: saved as Button1 under that
    // name, it reads back as Button2 once the control is called Button2.
    bag.writeProperty(QStringLiteral("Caption"), control.Caption(), ambient.displayName);
    bag.writeProperty(QStringLiteral("Enabled"), control.Enabled(), true);
    bag.writeProperty(QStringLiteral("ShowFocus"), control.ShowFocus(), false);
    // Value and default both go through stored, so the bag compares two signed integers.
    bag.writeProperty(QStringLiteral("TextColor"), stored(control.TextColor()),
                      stored(kDefaultTextColor));
    bag.writeProperty(QStringLiteral("HoverColor"), stored(control.HoverColor()),
                      stored(kDefaultHoverColor));
    bag.writeProperty(QStringLiteral("BackColor"), stored(control.BackColor()),
                      stored(kDefaultBackColor));
    bag.writeProperty(QStringLiteral("ButtonBorderStyle"), control.ButtonBorderStyle(),
                      std::int32_t{BorderNone});
    bag.writeProperty(QStringLiteral("ButtonPicture"), control.ButtonPicture(),
                      kButtonPictureWriteDefault);
    bag.writeProperty(QStringLiteral("PictureMaskColor"), stored(control.PictureMaskColor()),
                      stored(kDefaultMaskColor));
    bag.writeProperty(QStringLiteral("PictureOrientation"), control.PictureOrientation(),
                      std::int32_t{PictureTop});
}

} // namespace bmi::controls
