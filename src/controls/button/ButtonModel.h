#pragma once

#include "controls/PropertyTable.h"
#include "controls/button/ButtonLayout.h"
#include "controls/button/ButtonStateMachine.h"
#include "platform/OleColor.h"
#include "platform/PropertyBag.h"
#include "platform/StdFont.h"
#include "platform/StdPicture.h"

#include <QSize>
#include <QSizeF>
#include <QString>

#include <cstdint>

namespace bmi::controls {

// The defaults of the custom-drawn button's persisted set.
inline constexpr platform::OleColor kDefaultTextColor = 0x80000012u;  // button text
inline constexpr platform::OleColor kDefaultHoverColor = 0x8000000Du; // highlight
inline constexpr platform::OleColor kDefaultBackColor = 0x8000000Fu;  // button face
inline constexpr platform::OleColor kDefaultMaskColor = 0x000000FFu;  // pure red
// ButtonPicture is read and set as no picture when nothing else is given.
inline const platform::PictureRef kNoPicture;
// ButtonPicture is written with this integer as its default, which no
// picture equals, so a set picture is always stored.
inline constexpr std::int32_t kButtonPictureWriteDefault = 1;

} // namespace bmi::controls

// The custom-drawn button's properties, in the order of its persisted set,
// which is also the order a new instance sets them in. The columns are those
// of PropertyTable.h. Font and BackColor stand for the surface's own font
// and background, which the container's ambient ones start as; every other
// property is zero, empty or absent until it is first set. A new instance
// takes the read defaults; the font is read straight onto the surface,
// without a layout.
// clang-format off
#define BMI_BUTTON_PROPERTIES(P)                                                                                                                                                               \
   /* name                type                       param        unloaded             initial              read default         write default               load     redraw   surface */       \
    P(Font,               bmi::platform::FontRef,    font,        m_ambient.font,      ambient.font,        ambient.font,        ambient.font,               Surface, LayOut,  surfaceFont)    \
    P(Caption,            QString,                   caption,     QString(),           ambient.displayName, ambient.displayName, ambient.displayName,        Setter,  LayOut,  keepSurface)    \
    P(Enabled,            bool,                      enabled,     false,               true,                true,                true,                       Setter,  Repaint, surfaceEnabled) \
    P(ShowFocus,          bool,                      showFocus,   false,               false,               false,               false,                      Setter,  Repaint, focusShown)     \
    P(TextColor,          bmi::platform::OleColor,   color,       0,                   kDefaultTextColor,   kDefaultTextColor,   kDefaultTextColor,          Setter,  Repaint, keepSurface)    \
    P(HoverColor,         bmi::platform::OleColor,   color,       0,                   kDefaultHoverColor,  kDefaultHoverColor,  kDefaultHoverColor,         Setter,  Repaint, keepSurface)    \
    P(BackColor,          bmi::platform::OleColor,   color,       m_ambient.backColor, kDefaultBackColor,   kDefaultBackColor,   kDefaultBackColor,          Setter,  Repaint, keepSurface)    \
    P(ButtonBorderStyle,  std::int32_t,              style,       0,                   BorderNone,          BorderNone,          BorderNone,                 Setter,  Repaint, keepSurface)    \
    P(ButtonPicture,      bmi::platform::PictureRef, picture,     nullptr,             kNoPicture,          kNoPicture,          kButtonPictureWriteDefault, Setter,  LayOut,  keepSurface)    \
    P(PictureMaskColor,   bmi::platform::OleColor,   color,       0,                   kDefaultMaskColor,   kDefaultMaskColor,   kDefaultMaskColor,          Setter,  Repaint, keepSurface)    \
    P(PictureOrientation, std::int32_t,              orientation, 0,                   PictureTop,          PictureTop,          PictureTop,                 Setter,  LayOut,  keepSurface)
// clang-format on

namespace bmi::controls {

// Which face a paint draws; the first that applies wins.
enum class ButtonLook { Disabled, Pressed, Hover, Normal };

// The custom-drawn button without a screen: its properties and what each
// write does, its persisted set, its geometry and layout, and its hover,
// press and focus rules. It draws and measures nothing; its host measures
// the caption, repaints, raises the events, hears of changed properties and
// keeps the surface's enabled state and font as the properties say.
class ButtonModel final : private PropertyTableSupport {
public:
    class Host : public ButtonHost {
    public:
        // The surface's size in twips, as it is now.
        virtual QSizeF surfaceSizeTwips() const = 0;
        // The caption's extent in `font` on the surface's device context.
        virtual QSize textExtent(const platform::FontRef &font, const QString &text) const = 0;
        // Tells the container that the named property changed.
        virtual void PropertyChanged(const QString &name) = 0;
        virtual void setSurfaceEnabled(bool enabled) = 0;
        virtual void setSurfaceFont(const platform::FontRef &font) = 0;

    protected:
        ~Host() = default;
    };

    // Until InitProperties or ReadProperties runs every property is zero,
    // empty or absent; the surface starts with the container's font and
    // background colour.
    ButtonModel(Host &host, platform::AmbientProperties ambient);

    const platform::AmbientProperties &ambient() const { return m_ambient; }
    void setAmbient(const platform::AmbientProperties &ambient) { m_ambient = ambient; }

    // A designer places a new instance: every property through its setter,
    // in table order.
    void InitProperties();
    // Reads every key in table order with its read default and applies it;
    // a key whose stored value cannot be converted is skipped and its
    // property keeps its value.
    void ReadProperties(const platform::PropertyBag &bag);
    // Writes every key in table order with its write default; the bag leaves
    // out what equals the default.
    void WriteProperties(platform::PropertyBag &bag) const;

    // The host's events. Positions are twips from the control's top-left
    // corner.
    void Resize();
    void MouseMove(int button, double x, double y) { m_state.MouseMove(button, x, y); }
    void MouseDown(int button, double x, double y) { m_state.MouseDown(button, x, y); }
    void MouseUp(int button, double x, double y) { m_state.MouseUp(button, x, y); }
    void DblClick() { m_state.DblClick(); }
    void KeyDown(int keyCode) { m_state.KeyDown(keyCode); }
    void KeyUp(int keyCode) { m_state.KeyUp(keyCode); }
    void GotFocus() { m_state.GotFocus(m_ShowFocus); }
    void LostFocus() { m_state.LostFocus(m_ShowFocus); }
    // The pointer is gone with no move to report it.
    void pointerGone() { m_state.pointerGone(); }

    // The face the paint draws. In a designer (not in user mode) the hover
    // flag is set first, as the paint does.
    ButtonLook paintLook();

    // The public properties: Font(), setFont() and so on for every row of
    // the table. Setting one stores it, repaints (Caption, Font,
    // ButtonPicture and PictureOrientation lay out first) and signals its
    // name; Enabled and Font also set the surface's own.
    BMI_BUTTON_PROPERTIES(BMI_PROPERTY_ACCESSORS)

    const ButtonLayout &layout() const { return m_layout; }
    const ButtonStateMachine &state() const { return m_state; }

private:
    // Geometry from the surface's size, then LayoutContent, then the paint.
    void handleResize();
    void LayoutContent();
    void redrawFor(Redraw redraw);
    void changed(const char *propertyName);

    // The surface's share of the writes.
    void surfaceFont(const platform::FontRef &font) { m_host.setSurfaceFont(font); }
    // A disabled surface takes no mouse or keyboard input.
    void surfaceEnabled(bool enabled) { m_host.setSurfaceEnabled(enabled); }
    // ShowFocus turned off takes the focus rectangle away.
    void focusShown(bool shown) {
        if (!shown)
            m_state.clearFocus();
    }

    Host &m_host;
    platform::AmbientProperties m_ambient;
    ButtonLayout m_layout;
    ButtonStateMachine m_state{m_host, m_layout};
    BMI_BUTTON_PROPERTIES(BMI_PROPERTY_STORAGE)
};

} // namespace bmi::controls
