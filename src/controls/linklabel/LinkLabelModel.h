#pragma once

#include "platform/MakerValues.h"
#include "platform/OleColor.h"
#include "platform/PropertyBag.h"
#include "platform/StdFont.h"

#include <QString>

#include <cstdint>

// The hyperlink label without a screen: its nine properties and what each
// write does, the saved set, the recorded size, the hover rule and the click.
// It keeps the drawing surface's attributes (colours, underline, font,
// enabled) but draws nothing; the host repaints, hears of changed
// properties, keeps the surface's enabled state and font as the properties
// say, and serves the mouse capture. Positions and sizes are in twips.
class LinkLabelModel {
public:
    // The maker's home page: the default URL of every label.
    static inline const QString kDefaultUrl = QString::fromLatin1(bmi::maker::kHomePage);
    // The caption a saved set without one loads.
    static inline const QString kDefaultCaption = QStringLiteral("URL Label");

    // What the drawing surface holds; paint reads only this.
    struct Surface {
        bmi::platform::OleColor backColor =
            bmi::platform::systemColor(bmi::platform::ColorButtonFace);
        bmi::platform::OleColor textColor =
            bmi::platform::systemColor(bmi::platform::ColorButtonText);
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

    // The properties in interface order. Every write stores, then does its own
    // surface, repaint and notify steps.
    bmi::platform::OleColor BackColor() const { return m_backColor; }
    void setBackColor(bmi::platform::OleColor NewColor);
    bmi::platform::OleColor NormTextColor() const { return m_normTextColor; }
    void setNormTextColor(bmi::platform::OleColor NewColor);
    bmi::platform::OleColor HoverTextColor() const { return m_hoverTextColor; }
    void setHoverTextColor(bmi::platform::OleColor NewColor);
    bool NormUnderline() const { return m_normUnderline; }
    void setNormUnderline(bool val);
    bool HoverUnderline() const { return m_hoverUnderline; }
    void setHoverUnderline(bool val);
    const bmi::platform::FontRef &Font() const { return m_font; }
    void setFont(bmi::platform::FontRef NewFont);
    const QString &Caption() const { return m_caption; }
    void setCaption(const QString &val);
    const QString &URL() const { return m_url; }
    void setURL(const QString &val);
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool val);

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

    Host &m_host;

    bmi::platform::OleColor m_backColor =
        bmi::platform::systemColor(bmi::platform::ColorButtonFace);
    bmi::platform::OleColor m_normTextColor =
        bmi::platform::systemColor(bmi::platform::ColorButtonText);
    bmi::platform::OleColor m_hoverTextColor =
        bmi::platform::systemColor(bmi::platform::ColorButtonText);
    bool m_normUnderline = false;
    bool m_hoverUnderline = false;
    bmi::platform::FontRef m_font;
    QString m_caption;
    QString m_url;
    bool m_enabled = true;

    std::int32_t m_height = 0;
    std::int32_t m_width = 0;
    bool m_isHovered = false;

    Surface m_surface;
};
