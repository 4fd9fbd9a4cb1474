/*
 * Carries size and property changes through layout to a repaint, and picks the face to draw from
 * the enabled, pressed and hovered state. Initialising, reading and writing expand one property
 * table, so its row order and columns govern all three.
 */
#include "controls/button/ButtonModel.h"

namespace bmi::controls {

ButtonModel::ButtonModel(Host &host, platform::AmbientProperties ambient)
    : m_host(host), m_ambient(std::move(ambient)) {}

void ButtonModel::InitProperties() {
    // The table's columns refer to this local by name, so the expansion below needs it in scope.
    const platform::AmbientProperties &ambient = m_ambient;
    BMI_BUTTON_PROPERTIES(BMI_PROPERTY_INIT)
}

void ButtonModel::ReadProperties(const platform::PropertyBag &bag) {
    const platform::AmbientProperties &ambient = m_ambient;
    BMI_BUTTON_PROPERTIES(BMI_PROPERTY_READ)
}

void ButtonModel::WriteProperties(platform::PropertyBag &bag) const {
    const platform::AmbientProperties &ambient = m_ambient;
    BMI_BUTTON_PROPERTIES(BMI_PROPERTY_WRITE)
}

void ButtonModel::Resize() {
    handleResize();
}

ButtonLook ButtonModel::paintLook() {
    // A designer shows the hover look.
    if (!m_ambient.userMode)
        m_state.setHovered(true);
    // Tested before the rest, so a disabled control in a designer draws as disabled although its
    // hover flag was just set.
    if (!m_Enabled)
        return ButtonLook::Disabled;
    if (m_state.isPressed())
        return ButtonLook::Pressed;
    if (m_state.isHovered())
        return ButtonLook::Hover;
    return ButtonLook::Normal;
}

void ButtonModel::redrawFor(Redraw redraw) {
    switch (redraw) {
    case Redraw::None:
        break;
    case Redraw::Repaint:
        m_host.Repaint();
        break;
    case Redraw::LayOut:
        handleResize();
        break;
    }
}

void ButtonModel::changed(const char *propertyName) {
    m_host.PropertyChanged(QLatin1String(propertyName));
}

void ButtonModel::handleResize() {
    const QSizeF size = m_host.surfaceSizeTwips();
    // The client rectangle must be current before LayoutContent centres in it.
    m_layout.setControlSize(size.width(), size.height());
    LayoutContent();
    m_host.Repaint();
}

void ButtonModel::LayoutContent() {
    // An empty caption is not measured; its zero width also removes the gap beside the picture.
    const QSize extent = m_Caption.isEmpty() ? QSize(0, 0) : m_host.textExtent(m_Font, m_Caption);
    std::optional<QSize> himetric;
    if (m_ButtonPicture)
        himetric = QSize(m_ButtonPicture->widthHimetric(), m_ButtonPicture->heightHimetric());
    m_layout.LayoutContent(extent, himetric, m_PictureOrientation);
}

} // namespace bmi::controls
