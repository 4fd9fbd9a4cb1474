#include "controls/button/ButtonModel.h"

namespace bmi::controls {

using platform::OleColor;

ButtonModel::ButtonModel(Host &host, platform::AmbientProperties ambient)
    : m_host(host), m_ambient(std::move(ambient)) {
    m_surface.font = m_ambient.font;
    m_surface.backColor = m_ambient.backColor;
}

void ButtonModel::InitProperties() {
    bmi::controls::InitProperties(*this, m_ambient);
}

void ButtonModel::ReadProperties(const platform::PropertyBag &bag) {
    bmi::controls::ReadProperties(*this, bag, m_ambient);
}

void ButtonModel::WriteProperties(platform::PropertyBag &bag) const {
    bmi::controls::WriteProperties(*this, bag, m_ambient);
}

void ButtonModel::Resize() {
    handleResize();
}

ButtonLook ButtonModel::paintLook() {
    // A designer shows the hover look.
    if (!m_ambient.userMode)
        m_state.setHovered(true);
    if (!m_Enabled)
        return ButtonLook::Disabled;
    if (m_state.isPressed())
        return ButtonLook::Pressed;
    if (m_state.isHovered())
        return ButtonLook::Hover;
    return ButtonLook::Normal;
}

void ButtonModel::changed(const char *propertyName) {
    m_host.PropertyChanged(QLatin1String(propertyName));
}

void ButtonModel::setFont(platform::FontRef font) {
    assignSurfaceFont(std::move(font));
    handleResize();
    changed("Font");
}

void ButtonModel::assignSurfaceFont(platform::FontRef font) {
    m_surface.font = std::move(font);
    m_host.setSurfaceFont(m_surface.font);
}

void ButtonModel::setCaption(const QString &caption) {
    m_Caption = caption;
    handleResize();
    changed("Caption");
}

void ButtonModel::setEnabled(bool enabled) {
    // A disabled surface takes no mouse or keyboard input.
    m_host.setSurfaceEnabled(enabled);
    m_Enabled = enabled;
    m_host.Repaint();
    changed("Enabled");
}

void ButtonModel::setShowFocus(bool showFocus) {
    m_ShowFocus = showFocus;
    if (!showFocus)
        m_state.clearFocus();
    m_host.Repaint();
    changed("ShowFocus");
}

void ButtonModel::setTextColor(OleColor color) {
    m_TextColor = color;
    m_host.Repaint();
    changed("TextColor");
}

void ButtonModel::setHoverColor(OleColor color) {
    m_HoverColor = color;
    m_host.Repaint();
    changed("HoverColor");
}

void ButtonModel::setBackColor(OleColor color) {
    m_surface.backColor = color;
    m_host.Repaint();
    changed("BackColor");
}

void ButtonModel::setButtonBorderStyle(std::int32_t style) {
    m_ButtonBorderStyle = style;
    m_host.Repaint();
    changed("ButtonBorderStyle");
}

void ButtonModel::setButtonPicture(platform::PictureRef picture) {
    m_ButtonPicture = std::move(picture);
    handleResize();
    changed("ButtonPicture");
}

void ButtonModel::setPictureMaskColor(OleColor color) {
    m_PictureMaskColor = color;
    m_host.Repaint();
    changed("PictureMaskColor");
}

void ButtonModel::setPictureOrientation(std::int32_t orientation) {
    m_PictureOrientation = orientation;
    handleResize();
    changed("PictureOrientation");
}

void ButtonModel::handleResize() {
    const QSizeF size = m_host.surfaceSizeTwips();
    m_layout.setControlSize(size.width(), size.height());
    LayoutContent();
    m_host.Repaint();
}

void ButtonModel::LayoutContent() {
    const QSize extent =
        m_Caption.isEmpty() ? QSize(0, 0) : m_host.textExtent(m_surface.font, m_Caption);
    std::optional<QSize> himetric;
    if (m_ButtonPicture)
        himetric = QSize(m_ButtonPicture->widthHimetric(), m_ButtonPicture->heightHimetric());
    m_layout.LayoutContent(extent, himetric, m_PictureOrientation);
}

} // namespace bmi::controls
