#pragma once

#include "controls/UserControl.h"
#include "controls/button/ButtonModel.h"
#include "platform/OleColor.h"
#include "platform/PropertyBag.h"

#include <QImage>

#include <cstdint>

class KDWButtonAccessible;

// The program's own push button (Kelvane_Inc_BMI_Calculator.KDWButton): it
// draws its face, border, caption and an optional picture itself, shows a
// hover look and a pressed look, and raises Click, MouseEnter and
// MouseLeave. Its rules live in ButtonModel, not in QPushButton; this widget
// turns Qt events into the model's calls and paints the model's state.
class KDWButton : public bmi::controls::UserControl, private bmi::controls::ButtonModel::Host {
    Q_OBJECT
public:
    // A control whose container supplies the ambient font, display name and
    // user mode. Until InitProperties or ReadProperties runs every property
    // is zero, empty or absent, and the control is disabled.
    explicit KDWButton(const bmi::platform::AmbientProperties &ambient, QWidget *parent = nullptr);
    explicit KDWButton(QWidget *parent = nullptr);
    ~KDWButton() override;

    bmi::controls::ButtonModel &model() { return m_model; }
    const bmi::controls::ButtonModel &model() const { return m_model; }

    void InitProperties() { m_model.InitProperties(); }
    void ReadProperties(const bmi::platform::PropertyBag &bag) { m_model.ReadProperties(bag); }
    void WriteProperties(bmi::platform::PropertyBag &bag) const { m_model.WriteProperties(bag); }
    const bmi::platform::AmbientProperties &ambient() const { return m_model.ambient(); }
    void setAmbient(const bmi::platform::AmbientProperties &ambient) {
        m_model.setAmbient(ambient);
    }

    // The public properties, as the model has them: Caption(),
    // setCaption() and so on for every row of the model's table. Writing
    // Enabled or Font here is writing the property, which sets Qt's enabled
    // state and font as well; QWidget::setEnabled and QWidget::setFont on
    // the control write the property in turn.
    BMI_BUTTON_PROPERTIES(BMI_PROPERTY_FORWARD)
    using QWidget::setFont;

    const bmi::controls::ButtonLayout &contentLayout() const { return m_model.layout(); }
    const bmi::controls::ButtonStateMachine &state() const { return m_model.state(); }

signals:
    void Click();
    void MouseEnter();
    void MouseLeave();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

    // UserControl
    bool enabledProperty() const override { return m_model.Enabled(); }
    bmi::platform::FontRef fontProperty() const override { return m_model.Font(); }
    void paintSurface() override;
    void pointerGone() override { m_model.pointerGone(); }
    void writeEnabled(bool enabled) override { m_model.setEnabled(enabled); }
    void writeFont(bmi::platform::FontRef font) override { m_model.setFont(font); }

private:
    friend class KDWButtonAccessible;

    // ButtonModel::Host
    void ReleaseCapture() override;
    bool DoEvents() override;
    void SetCapture() override;
    void Repaint() override { requestPaint(); }
    void RaiseEvent(bmi::controls::ButtonEvent event) override;
    QSizeF surfaceSizeTwips() const override;
    QSize textExtent(const bmi::platform::FontRef &font, const QString &text) const override;
    void PropertyChanged(const QString &name) override { emit propertyChanged(name); }
    void setSurfaceEnabled(bool enabled) override { applyEnabled(enabled); }
    void setSurfaceFont(const bmi::platform::FontRef &font) override { applyFont(font); }

    // The faces, drawn onto the surface in control pixels.
    void DrawNormalFace(QImage &dc);
    void DrawHoverFace(QImage &dc);
    void DrawPressedFace(QImage &dc);
    void DrawDisabledFace(QImage &dc);
    void DrawButtonPicture(QImage &dc);
    void drawStyleEdge(QImage &dc);
    void drawEdge(QImage &dc, unsigned edge, unsigned flags);
    void captionPass(QImage &dc, bmi::platform::OleColor color, int x, int y);

    QFont captionFont(const bmi::platform::FontRef &font) const;
    QPalette systemColors() const;
    QColor translate(bmi::platform::OleColor color) const;

    bmi::controls::ButtonModel m_model;
    // Text is measured on a device context of its own, so the layout does
    // not depend on the surface's pixels.
    QImage m_measuringDc{1, 1, QImage::Format_RGB32};
};
