/*
 * Turns stored colour numbers into drawable colours and back. The flag bit decides whether a
 * number is taken apart into red, green and blue or used as an index into palette roles; the
 * one-argument form supplies the application palette, and the way back yields plain colours only.
 */
#include "platform/OleColor.h"

#include <QGuiApplication>

namespace bmi::platform {

QColor translateOleColor(OleColor color, const QPalette &palette) {
    // Red sits in the lowest byte: 0x000080FF gives red 255, green 128, blue 0.
    if ((color & kSystemColorFlag) == 0)
        return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                      static_cast<int>((color >> 16) & 0xFF));
    // Only the low byte selects the role, so 0x8000000F is index 15, the button face.
    switch (static_cast<int>(color & 0xFF)) {
    case 4: // menu
        return palette.color(QPalette::Window);
    case ColorWindow:
        return palette.color(QPalette::Base);
    case 7: // menu text
    case ColorWindowText:
        return palette.color(QPalette::WindowText);
    case ColorHighlight:
        return palette.color(QPalette::Highlight);
    case ColorHighlightText:
        return palette.color(QPalette::HighlightedText);
    case ColorButtonFace:
        return palette.color(QPalette::Button);
    case ColorButtonShadow:
        return palette.color(QPalette::Dark);
    case ColorGrayText:
        return palette.color(QPalette::Disabled, QPalette::Text);
    case ColorButtonText:
        return palette.color(QPalette::ButtonText);
    case Color3DHighlight:
        return palette.color(QPalette::Light);
    case Color3DDarkShadow:
        return palette.color(QPalette::Shadow);
    case Color3DLight:
        return palette.color(QPalette::Midlight);
    case 23: // tool-tip text
        return palette.color(QPalette::ToolTipText);
    case 24: // tool-tip background
        return palette.color(QPalette::ToolTipBase);
    default:
        // An index with no case of its own still gets a usable colour.
        return palette.color(QPalette::Window);
    }
}

QColor translateOleColor(OleColor color) {
    return translateOleColor(color, QGuiApplication::palette());
}

OleColor toOleColor(const QColor &color) {
    // Alpha is dropped, and a translated system colour comes back as fixed RGB that no longer
    // follows the palette.
    return rgbColor(color.red(), color.green(), color.blue());
}

} // namespace bmi::platform
