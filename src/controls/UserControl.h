#pragma once

#include "platform/StdFont.h"

#include <QImage>
#include <QWidget>

namespace bmi::controls {

// The surface a custom control's model draws on, as a widget: a backing
// image at the screen's density, Qt's enabled state and font kept as the
// control's properties, and word of the pointer being gone. It never grabs
// the pointer, and knows nothing of what the control draws or of its rules.
class UserControl : public QWidget {
    Q_OBJECT
public:
    // The device context with the control drawn as it stands, at the device
    // pixel ratio of its last paint.
    const QImage &surface() const;
    // How many times the control has painted its surface.
    int paintCount() const { return m_paintCount; }

signals:
    // The container's stored state is out of date.
    void propertyChanged(const QString &name);

protected:
    explicit UserControl(QWidget *parent);

    // Draws the whole control onto surfaceToPaint() and ends with
    // surfacePainted().
    virtual void paintSurface() = 0;
    // What the control's model asks for when its look changes: drawn at once
    // while the control is visible. A control not on the screen (one whose
    // saved design is being read, before its window is first shown) draws
    // once when it is next painted or its surface is read, not at every
    // property.
    void requestPaint();
    // The control's Enabled and Font properties.
    virtual bool enabledProperty() const = 0;
    virtual platform::FontRef fontProperty() const = 0;
    // Ends the hover as a move outside the control would.
    virtual void pointerGone() = 0;
    // Write the properties, as a QWidget::setEnabled or QWidget::setFont
    // called on the control does.
    virtual void writeEnabled(bool enabled) = 0;
    virtual void writeFont(platform::FontRef font) = 0;

    // The model changed the surface's own state: Qt follows without telling
    // the control again.
    void applyEnabled(bool enabled);
    void applyFont(const platform::FontRef &font);

    // The backing image at the widget's size (at least one pixel each way)
    // times `ratio` device pixels a pixel; its pixels are whatever the last
    // paint left.
    QImage &surfaceToPaint(qreal ratio);
    // One paint done: counted, and shown at the next paintEvent.
    void surfacePainted();

    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;

private:
    QImage m_surface;
    int m_paintCount = 0;
    bool m_paintPending = false;
    bool m_applying = false;
};

} // namespace bmi::controls
