#pragma once

#include "controls/button/ButtonLayout.h"
#include "controls/button/ButtonPropertySet.h"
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

// Which face a paint draws; the first that applies wins.
enum class ButtonLook { Disabled, Pressed, Hover, Normal };

// The custom-drawn button without a screen: its properties and what each
// write does, its persisted set, its geometry and layout, and its hover,
// press and focus rules. It draws and measures nothing; its host measures
// the caption, repaints, raises the events, hears of changed properties and
// keeps the surface's enabled state and font as the properties say.
class ButtonModel final : public ButtonProperties {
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

    // What the surface holds beside the members: its font and background.
    struct Surface {
        platform::FontRef font;
        platform::OleColor backColor = kDefaultBackColor;
    };

    // Until InitProperties or ReadProperties runs every property is zero,
    // empty or absent; the surface starts with the container's font and
    // background colour.
    ButtonModel(Host &host, platform::AmbientProperties ambient);

    const platform::AmbientProperties &ambient() const { return m_ambient; }
    void setAmbient(const platform::AmbientProperties &ambient) { m_ambient = ambient; }

    // A designer places a new instance.
    void InitProperties();
    // The instance is loaded from, or saved into, its container's bag.
    void ReadProperties(const platform::PropertyBag &bag);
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

    // The public properties. Setting one stores it, repaints (Caption, Font,
    // ButtonPicture and PictureOrientation lay out first) and signals its
    // name; Enabled and Font also set the surface's own.
    platform::FontRef Font() const override { return m_surface.font; }
    void setFont(platform::FontRef font) override;
    // The font as the persisted set loads it: no layout, no repaint.
    void assignSurfaceFont(platform::FontRef font) override;
    QString Caption() const override { return m_Caption; }
    void setCaption(const QString &caption) override;
    bool Enabled() const override { return m_Enabled; }
    void setEnabled(bool enabled) override;
    bool ShowFocus() const override { return m_ShowFocus; }
    void setShowFocus(bool showFocus) override;
    platform::OleColor TextColor() const override { return m_TextColor; }
    void setTextColor(platform::OleColor color) override;
    platform::OleColor HoverColor() const override { return m_HoverColor; }
    void setHoverColor(platform::OleColor color) override;
    platform::OleColor BackColor() const override { return m_surface.backColor; }
    void setBackColor(platform::OleColor color) override;
    std::int32_t ButtonBorderStyle() const override { return m_ButtonBorderStyle; }
    void setButtonBorderStyle(std::int32_t style) override;
    platform::PictureRef ButtonPicture() const override { return m_ButtonPicture; }
    void setButtonPicture(platform::PictureRef picture) override;
    platform::OleColor PictureMaskColor() const override { return m_PictureMaskColor; }
    void setPictureMaskColor(platform::OleColor color) override;
    std::int32_t PictureOrientation() const override { return m_PictureOrientation; }
    void setPictureOrientation(std::int32_t orientation) override;

    const ButtonLayout &layout() const { return m_layout; }
    const ButtonStateMachine &state() const { return m_state; }
    const Surface &surface() const { return m_surface; }

private:
    // Geometry from the surface's size, then LayoutContent, then the paint.
    void handleResize();
    void LayoutContent();
    void changed(const char *propertyName);

    Host &m_host;
    platform::AmbientProperties m_ambient;
    ButtonLayout m_layout;
    ButtonStateMachine m_state{m_host, m_layout};
    QString m_Caption;
    bool m_Enabled = false;
    bool m_ShowFocus = false;
    platform::OleColor m_TextColor = 0;
    platform::OleColor m_HoverColor = 0;
    std::int32_t m_ButtonBorderStyle = 0;
    platform::PictureRef m_ButtonPicture;
    platform::OleColor m_PictureMaskColor = 0;
    std::int32_t m_PictureOrientation = 0;
    Surface m_surface;
};

} // namespace bmi::controls
