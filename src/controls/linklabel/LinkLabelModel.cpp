#include "controls/linklabel/LinkLabelModel.h"

#include "platform/Seams.h"

#include <cmath>
#include <limits>

using namespace bmi::platform;

namespace {

std::int32_t roundToInt32(double value) {
    const double r = std::nearbyint(value);
    if (!(r >= std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (r > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(r);
}

// Colours travel through the saved set as signed 32-bit integers, so system
// colours (top bit set) come back as negative numbers.
PropertyValue colorValue(OleColor color) {
    return static_cast<std::int32_t>(color);
}

std::optional<OleColor> toColor(const PropertyValue &value) {
    if (const auto n = toInt32(value))
        return static_cast<OleColor>(*n);
    return std::nullopt;
}

} // namespace

void LinkLabelModel::setBackColor(OleColor NewColor) {
    m_backColor = NewColor;
    m_surface.backColor = NewColor;
    m_host.Repaint();
    m_host.PropertyChanged(QStringLiteral("BackColor"));
}

void LinkLabelModel::setNormTextColor(OleColor NewColor) {
    m_normTextColor = NewColor;
    m_surface.textColor = NewColor;
    m_host.Repaint();
    m_host.PropertyChanged(QStringLiteral("NormTextColor"));
}

void LinkLabelModel::setHoverTextColor(OleColor NewColor) {
    m_hoverTextColor = NewColor;
    m_host.Repaint();
    m_host.PropertyChanged(QStringLiteral("HoverTextColor"));
}

void LinkLabelModel::setNormUnderline(bool val) {
    m_normUnderline = val;
    m_surface.fontUnderline = val;
    m_host.Repaint();
    m_host.PropertyChanged(QStringLiteral("NormUnderline"));
}

void LinkLabelModel::setHoverUnderline(bool val) {
    m_hoverUnderline = val;
    m_host.Repaint();
    m_host.PropertyChanged(QStringLiteral("HoverUnderline"));
}

void LinkLabelModel::setFont(FontRef NewFont) {
    m_font = std::move(NewFont);
    m_surface.font = m_font;
    m_host.setSurfaceFont(m_font);
    m_host.Repaint();
    m_host.PropertyChanged(QStringLiteral("Font"));
}

void LinkLabelModel::setCaption(const QString &val) {
    m_caption = val;
    m_host.Repaint();
    m_host.PropertyChanged(QStringLiteral("Caption"));
}

void LinkLabelModel::setURL(const QString &val) {
    m_url = val;
    m_host.PropertyChanged(QStringLiteral("URL"));
}

void LinkLabelModel::setEnabled(bool val) {
    m_enabled = val;
    m_surface.enabled = val;
    m_host.setSurfaceEnabled(val);
    m_host.PropertyChanged(QStringLiteral("Enabled"));
}

void LinkLabelModel::InitProperties(const AmbientProperties &ambient) {
    setFont(ambient.font);
    setBackColor(ambient.backColor);
    setNormTextColor(ambient.foreColor);
    setHoverTextColor(ambient.foreColor);
    setURL(kDefaultUrl);
    setEnabled(true);
    setCaption(ambient.displayName);
    setNormUnderline(false);
    setHoverUnderline(true);
}

void LinkLabelModel::ReadProperties(const PropertyBag &bag, const AmbientProperties &ambient) {
    if (const auto font = toFont(bag.readProperty(QStringLiteral("Font"), ambient.font)))
        setFont(*font);
    if (const auto c =
            toColor(bag.readProperty(QStringLiteral("BackColor"), colorValue(ambient.backColor))))
        setBackColor(*c);
    if (const auto c = toColor(
            bag.readProperty(QStringLiteral("NormTextColor"), colorValue(ambient.foreColor))))
        setNormTextColor(*c);
    if (const auto c = toColor(
            bag.readProperty(QStringLiteral("HoverTextColor"), colorValue(ambient.foreColor))))
        setHoverTextColor(*c);
    if (const auto s = toText(bag.readProperty(QStringLiteral("URL"), kDefaultUrl)))
        setURL(*s);
    if (const auto b = toBool(bag.readProperty(QStringLiteral("Enabled"), true)))
        setEnabled(*b);
    if (const auto s = toText(bag.readProperty(QStringLiteral("Caption"), kDefaultCaption)))
        setCaption(*s);
    if (const auto b = toBool(bag.readProperty(QStringLiteral("NormUnderline"), false)))
        setNormUnderline(*b);
    if (const auto b = toBool(bag.readProperty(QStringLiteral("HoverUnderline"), true)))
        setHoverUnderline(*b);
}

void LinkLabelModel::WriteProperties(PropertyBag &bag, const AmbientProperties &ambient) const {
    // The font is always stored: a null default never equals it.
    bag.writeProperty(QStringLiteral("Font"), m_font, FontRef{});
    bag.writeProperty(QStringLiteral("BackColor"), colorValue(m_backColor),
                      colorValue(ambient.backColor));
    bag.writeProperty(QStringLiteral("NormTextColor"), colorValue(m_normTextColor),
                      colorValue(ambient.foreColor));
    bag.writeProperty(QStringLiteral("HoverTextColor"), colorValue(m_hoverTextColor),
                      colorValue(ambient.foreColor));
    bag.writeProperty(QStringLiteral("URL"), m_url, kDefaultUrl);
    bag.writeProperty(QStringLiteral("Enabled"), m_enabled, true);
    bag.writeProperty(QStringLiteral("Caption"), m_caption, kDefaultCaption);
    bag.writeProperty(QStringLiteral("NormUnderline"), m_normUnderline, false);
    bag.writeProperty(QStringLiteral("HoverUnderline"), m_hoverUnderline, true);
}

void LinkLabelModel::Resize(double widthTwips, double heightTwips) {
    m_height = roundToInt32(heightTwips);
    m_width = roundToInt32(widthTwips);
}

void LinkLabelModel::MouseMove(double x, double y) {
    m_host.ReleaseCapture();
    const bool over = x >= 0 && y >= 0 && x <= m_width && y <= m_height;
    if (over)
        m_host.SetCapture();
    setHover(over);
}

void LinkLabelModel::pointerGone() {
    setHover(false);
}

void LinkLabelModel::setHover(bool over) {
    if (over == m_isHovered)
        return;
    m_isHovered = over;
    m_surface.fontUnderline = over ? m_hoverUnderline : m_normUnderline;
    m_surface.textColor = over ? m_hoverTextColor : m_normTextColor;
    m_host.Repaint();
}

void LinkLabelModel::Click() const {
    openUrl(m_url);
}
