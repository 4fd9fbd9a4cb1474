/*
 * Turns pointer positions into a hover state, and that state into surface attributes the host
 * paints. The three property methods expand one table, so a row added there reaches them all.
 * Resize supplies the bounds MouseMove tests; MouseMove and pointerGone both end in setHover,
 * which switches colour and underline together.
 */
#include "controls/linklabel/LinkLabelModel.h"

#include "platform/Seams.h"

#include <cmath>
#include <limits>

using namespace bmi::platform;

namespace bmi::controls {

namespace {

std::int32_t roundToInt32(double value) {
    const double r = std::nearbyint(value);
    // The negated test also catches NaN, which fails every comparison and would make the cast
    // below undefined.
    if (!(r >= std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (r > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(r);
}

} // namespace

void LinkLabelModel::InitProperties(const AmbientProperties &ambient) {
    BMI_LINK_LABEL_PROPERTIES(BMI_PROPERTY_INIT)
}

void LinkLabelModel::ReadProperties(const PropertyBag &bag, const AmbientProperties &ambient) {
    BMI_LINK_LABEL_PROPERTIES(BMI_PROPERTY_READ)
}

void LinkLabelModel::WriteProperties(PropertyBag &bag, const AmbientProperties &ambient) const {
    BMI_LINK_LABEL_PROPERTIES(BMI_PROPERTY_WRITE)
}

void LinkLabelModel::redrawFor(bmi::controls::Redraw redraw) {
    // A label has no layout of its own: it only repaints.
    if (redraw != bmi::controls::Redraw::None)
        m_host.Repaint();
}

void LinkLabelModel::changed(const char *propertyName) {
    m_host.PropertyChanged(QLatin1String(propertyName));
}

void LinkLabelModel::Resize(double widthTwips, double heightTwips) {
    m_height = roundToInt32(heightTwips);
    m_width = roundToInt32(widthTwips);
}

void LinkLabelModel::MouseMove(double x, double y) {
    m_host.ReleaseCapture();
    // Until the first Resize both bounds are 0, so only the point (0, 0) counts as over.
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
    // Repaint draws from m_surface at once, so both attributes must be set before it.
    m_surface.fontUnderline = over ? m_HoverUnderline : m_NormUnderline;
    m_surface.textColor = over ? m_HoverTextColor : m_NormTextColor;
    m_host.Repaint();
}

void LinkLabelModel::Click() const {
    openUrl(m_URL);
}

} // namespace bmi::controls
