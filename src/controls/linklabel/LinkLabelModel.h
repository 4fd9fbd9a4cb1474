#pragma once

#include "controls/PropertyTable.h"
#include "maker/MakerValues.h"
#include "platform/OleColor.h"
#include "platform/PropertyBag.h"
#include "platform/StdFont.h"

#include <QString>

#include <cstdint>

// The hyperlink label's properties, in the order of its saved set, which is
// also the order a new instance sets them in. The columns are those of
// PropertyTable.h. A new instance takes the container's name as caption,
// not the saved set's default; the font is always saved.
// clang-format off
#define BMI_LINK_LABEL_PROPERTIES(P)                                                                                                                                              \
   /* name            type                     param     unloaded            initial              read default       write default             load    redraw   surface */         \
    P(Font,           bmi::platform::FontRef,  NewFont,  nullptr,            ambient.font,        ambient.font,      bmi::platform::FontRef(), Setter, Repaint, surfaceFont)      \
    P(BackColor,      bmi::platform::OleColor, NewColor, kUnloadedBackColor, ambient.backColor,   ambient.backColor, ambient.backColor,        Setter, Repaint, surfaceBackColor) \
    P(NormTextColor,  bmi::platform::OleColor, NewColor, kUnloadedTextColor, ambient.foreColor,   ambient.foreColor, ambient.foreColor,        Setter, Repaint, surfaceTextColor) \
    P(HoverTextColor, bmi::platform::OleColor, NewColor, kUnloadedTextColor, ambient.foreColor,   ambient.foreColor, ambient.foreColor,        Setter, Repaint, keepSurface)      \
    P(URL,            QString,                 val,      QString(),          kDefaultUrl,         kDefaultUrl,       kDefaultUrl,              Setter, None,    keepSurface)      \
    P(Enabled,        bool,                    val,      true,               true,                true,              true,                     Setter, None,    surfaceEnabled)   \
    P(Caption,        QString,                 val,      QString(),          ambient.displayName, kDefaultCaption,   kDefaultCaption,          Setter, Repaint, keepSurface)      \
    P(NormUnderline,  bool,                    val,      false,              false,               false,             false,                    Setter, Repaint, surfaceUnderline) \
    P(HoverUnderline, bool,                    val,      false,              true,                true,              true,                     Setter, Repaint, keepSurface)
// clang-format on

namespace bmi::controls {

// The hyperlink label without a screen: its nine properties and what each
// write does, the saved set, the recorded size, the hover rule and the click.
// It keeps the drawing surface's attributes (colours, underline, font,
// enabled) but draws nothing; the host repaints, hears of changed
// properties, keeps the surface's enabled state and font as the properties
// say, and serves the mouse capture. Positions and sizes are in twips.
class LinkLabelModel : private bmi::controls::PropertyTableSupport {
public:
    // The maker's home page: the default URL of every label.
    static inline const QString kDefaultUrl = QString::fromLatin1(bmi::maker::kHomePage);
    // The caption a saved set without one loads.
    static inline const QString kDefaultCaption = QStringLiteral("URL Label");
    // The colours of a label not loaded yet: the surface's own.
    static constexpr bmi::platform::OleColor kUnloadedBackColor =
        bmi::platform::systemColor(bmi::platform::ColorButtonFace);
    static constexpr bmi::platform::OleColor kUnloadedTextColor =
        bmi::platform::systemColor(bmi::platform::ColorButtonText);

    // What the drawing surface holds; paint reads only this.
    struct Surface {
        bmi::platform::OleColor backColor = kUnloadedBackColor;
        bmi::platform::OleColor textColor = kUnloadedTextColor;
        // Applies to the caption only; the shared font object is left as it is.
        bool fontUnderline = false;
        bmi::platform::FontRef font;
        bool enabled = true;
    };

    class Host {
    public:
        // Runs the paint routine at once, from the current surface.
        virtual void Repaint() = 0;
        // Tells the container that the named property changed.
        virtual void PropertyChanged(const QString &name) = 0;
        // The surface's own enabled state and font follow the properties.
        virtual void setSurfaceEnabled(bool enabled) = 0;
        virtual void setSurfaceFont(const bmi::platform::FontRef &font) = 0;
        virtual void SetCapture() = 0;
        virtual void ReleaseCapture() = 0;

    protected:
        ~Host() = default;
    };

    explicit LinkLabelModel(Host &host) : m_host(host) {}

    // The properties: BackColor(), setBackColor() and so on for every row
    // of the table. Every write does its surface step, stores, then repaints
    // and notifies as its row says.
    BMI_LINK_LABEL_PROPERTIES(BMI_PROPERTY_ACCESSORS)

    // A label first placed on a window: the container's font and colours, the
    // maker's home page, the instance name as caption.
    void InitProperties(const bmi::platform::AmbientProperties &ambient);
    // Each key through its write, in table order; a value that cannot be read
    // leaves its property as it was.
    void ReadProperties(const bmi::platform::PropertyBag &bag,
                        const bmi::platform::AmbientProperties &ambient);
    void WriteProperties(bmi::platform::PropertyBag &bag,
                         const bmi::platform::AmbientProperties &ambient) const;

    // Records the size, rounded to whole twips with halves to even.
    void Resize(double widthTwips, double heightTwips);
    std::int32_t recordedWidth() const { return m_width; }
    std::int32_t recordedHeight() const { return m_height; }

    // The pointer at (x, y) relative to the label. The far edges count as
    // inside.
    void MouseMove(double x, double y);
    // The pointer is gone from the label with no move to report it (it left,
    // or the label was hidden or disabled): the hover ends as a move outside
    // ends it.
    void pointerGone();
    bool isHovered() const { return m_isHovered; }

    // Hands the URL to the desktop; what happens then is not looked at.
    void Click() const;

    const Surface &surface() const { return m_surface; }

private:
    // Switches the look between hover and normal and repaints, when the
    // hover changes.
    void setHover(bool over);
    void redrawFor(bmi::controls::Redraw redraw);
    void changed(const char *propertyName);

    // The surface's share of the writes.
    void surfaceBackColor(bmi::platform::OleColor color) { m_surface.backColor = color; }
    void surfaceTextColor(bmi::platform::OleColor color) { m_surface.textColor = color; }
    void surfaceUnderline(bool underline) { m_surface.fontUnderline = underline; }
    void surfaceFont(const bmi::platform::FontRef &font) {
        m_surface.font = font;
        m_host.setSurfaceFont(font);
    }
    void surfaceEnabled(bool enabled) {
        m_surface.enabled = enabled;
        m_host.setSurfaceEnabled(enabled);
    }

    Host &m_host;
    BMI_LINK_LABEL_PROPERTIES(BMI_PROPERTY_STORAGE)

    std::int32_t m_height = 0;
    std::int32_t m_width = 0;
    bool m_isHovered = false;

    Surface m_surface;
};

} // namespace bmi::controls
