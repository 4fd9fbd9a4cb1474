#pragma once

#include "controls/UserControl.h"
#include "controls/linklabel/LinkLabelModel.h"

#include <QImage>

// The hyperlink label: a one-line caption that, when clicked, hands its URL
// to the desktop, drawn in its hover colour and underline while the pointer
// is over it, with a hand pointer over its whole area. The rules live in
// LinkLabelModel; this widget turns Qt events into its calls and paints the
// surface the model describes. It takes no keyboard focus and raises no
// events of its own. Disabled, it takes no mouse input but looks the same.
class KLinkLabel : public bmi::controls::UserControl, private bmi::controls::LinkLabelModel::Host {
    Q_OBJECT
public:
    explicit KLinkLabel(QWidget *parent = nullptr);
    ~KLinkLabel() override;

    bmi::controls::LinkLabelModel &model() { return m_model; }
    const bmi::controls::LinkLabelModel &model() const { return m_model; }

    // The properties, as the model has them: BackColor(), setBackColor()
    // and so on for every row of the model's table. Writing Enabled or Font
    // here is writing the property, which sets Qt's enabled state and font
    // as well; QWidget::setEnabled and QWidget::setFont on the label write
    // the property in turn.
    BMI_LINK_LABEL_PROPERTIES(BMI_PROPERTY_FORWARD)
    using QWidget::setFont;

    void InitProperties(const bmi::platform::AmbientProperties &ambient) {
        m_model.InitProperties(ambient);
    }
    void ReadProperties(const bmi::platform::PropertyBag &bag,
                        const bmi::platform::AmbientProperties &ambient) {
        m_model.ReadProperties(bag, ambient);
    }
    void WriteProperties(bmi::platform::PropertyBag &bag,
                         const bmi::platform::AmbientProperties &ambient) const {
        m_model.WriteProperties(bag, ambient);
    }

    // What a click does: the URL to the desktop.
    void Click() const { m_model.Click(); }

    // The ambient properties a container offers: its font, colours and the
    // instance's name.
    static bmi::platform::AmbientProperties ambientOf(const QWidget *container,
                                                      const QString &instanceName);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

    // UserControl
    bool enabledProperty() const override { return m_model.Enabled(); }
    bmi::platform::FontRef fontProperty() const override { return m_model.Font(); }
    void paintSurface() override;
    void pointerGone() override { m_model.pointerGone(); }
    void writeEnabled(bool enabled) override { m_model.setEnabled(enabled); }
    void writeFont(bmi::platform::FontRef font) override { m_model.setFont(font); }

private:
    // LinkLabelModel::Host
    void Repaint() override { requestPaint(); }
    void PropertyChanged(const QString &name) override;
    void setSurfaceEnabled(bool enabled) override { applyEnabled(enabled); }
    void setSurfaceFont(const bmi::platform::FontRef &font) override { applyFont(font); }
    void SetCapture() override;
    void ReleaseCapture() override;

    bmi::controls::LinkLabelModel m_model;
    bool m_leftPressed = false;
};
