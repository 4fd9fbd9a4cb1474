#pragma once

#include "controls/linklabel/LinkLabelModel.h"

#include <QImage>
#include <QWidget>

#include <memory>

// The hyperlink label: a one-line caption that, when clicked, hands its URL
// to the desktop, drawn in its hover colour and underline while the pointer
// is over it, with a hand pointer over its whole area. The rules live in
// LinkLabelModel; this widget turns Qt events into its calls and shows the
// drawing surface, a backing image painted at every repaint. It takes no
// keyboard focus and raises no events of its own. Disabled, it takes no mouse
// input but looks the same.
class KLinkLabel : public QWidget {
    Q_OBJECT
public:
    explicit KLinkLabel(QWidget *parent = nullptr);
    ~KLinkLabel() override;

    // The properties in interface order; each write goes through the model.
    bmi::platform::OleColor BackColor() const { return m_model.BackColor(); }
    void setBackColor(bmi::platform::OleColor NewColor) { m_model.setBackColor(NewColor); }
    bmi::platform::OleColor NormTextColor() const { return m_model.NormTextColor(); }
    void setNormTextColor(bmi::platform::OleColor NewColor) { m_model.setNormTextColor(NewColor); }
    bmi::platform::OleColor HoverTextColor() const { return m_model.HoverTextColor(); }
    void setHoverTextColor(bmi::platform::OleColor NewColor) {
        m_model.setHoverTextColor(NewColor);
    }
    bool NormUnderline() const { return m_model.NormUnderline(); }
    void setNormUnderline(bool val) { m_model.setNormUnderline(val); }
    bool HoverUnderline() const { return m_model.HoverUnderline(); }
    void setHoverUnderline(bool val) { m_model.setHoverUnderline(val); }
    const bmi::platform::FontRef &Font() const { return m_model.Font(); }
    // The caption font is the shared font object; QWidget's own font is not
    // used for drawing.
    using QWidget::setFont;
    void setFont(bmi::platform::FontRef NewFont) { m_model.setFont(std::move(NewFont)); }
    const QString &Caption() const { return m_model.Caption(); }
    void setCaption(const QString &val) { m_model.setCaption(val); }
    const QString &URL() const { return m_model.URL(); }
    void setURL(const QString &val) { m_model.setURL(val); }
    bool Enabled() const { return m_model.Enabled(); }
    // Hides QWidget::setEnabled so that the property and the widget agree.
    void setEnabled(bool val) { m_model.setEnabled(val); }

    void initProperties(const bmi::platform::AmbientProperties &ambient);
    void readProperties(const bmi::platform::PropertyBag &bag,
                        const bmi::platform::AmbientProperties &ambient);
    void writeProperties(bmi::platform::PropertyBag &bag,
                         const bmi::platform::AmbientProperties &ambient) const;

    // What a click does: the URL to the desktop.
    void click() const { m_model.click(); }

    const LinkLabelModel &model() const { return m_model; }
    // The drawing surface as last painted.
    const QImage &surfaceImage() const { return m_surfaceImage; }
    // How often the paint routine has run; for tests.
    int paintCount() const { return m_paintCount; }

    // The ambient properties a container offers: its font, colours and the
    // instance's name.
    static bmi::platform::AmbientProperties ambientOf(const QWidget *container,
                                                      const QString &instanceName);

signals:
    // The container's notice that a property changed and is to be saved.
    void propertyChanged(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    class Host;
    friend class Host;

    void paintSurface();
    void applySurface();

    std::unique_ptr<Host> m_host;
    LinkLabelModel m_model;
    QImage m_surfaceImage;
    int m_paintCount = 0;
    bool m_leftPressed = false;
};
