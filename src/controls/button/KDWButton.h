#pragma once

#include "controls/button/ButtonLayout.h"
#include "controls/button/ButtonPropertySet.h"
#include "controls/button/ButtonStateMachine.h"
#include "platform/OleColor.h"
#include "platform/PropertyBag.h"

#include <QImage>
#include <QWidget>

#include <cstdint>

class KDWButtonAccessible;

// The program's own push button (Kelvane_Inc_BMI_Calculator.KDWButton): it
// draws its face, border, caption and an optional picture itself, shows a
// hover look and a pressed look, and raises Click, MouseEnter and
// MouseLeave. Its press, hover and key rules are its own, not QPushButton's.
//
// The widget turns Qt events into calls on the plain classes that hold the
// rules (ButtonStateMachine, ButtonLayout, the persisted set) and paints the
// state into a backing image, its device context, which paintEvent shows.
// Drawing is true colour: there is no halftone palette.
class KDWButton : public QWidget,
                  public bmi::controls::ButtonProperties,
                  private bmi::controls::ButtonHost {
    Q_OBJECT
public:
    // A control whose container supplies the ambient font, display name and
    // user mode. Until InitProperties or ReadProperties runs every property
    // is zero, empty or absent.
    explicit KDWButton(const bmi::platform::AmbientProperties &ambient, QWidget *parent = nullptr);
    explicit KDWButton(QWidget *parent = nullptr);
    ~KDWButton() override;

    // A designer places a new instance.
    void InitProperties();
    // The instance is loaded from, or saved into, its container's bag.
    void ReadProperties(const bmi::platform::PropertyBag &bag);
    void WriteProperties(bmi::platform::PropertyBag &bag) const;

    const bmi::platform::AmbientProperties &ambient() const { return m_ambient; }
    void setAmbient(const bmi::platform::AmbientProperties &ambient) { m_ambient = ambient; }

    // The public properties. Setting one stores it, repaints (Caption, Font,
    // ButtonPicture and PictureOrientation lay out first) and emits
    // propertyChanged with its name. Enabled also enables the widget: a
    // disabled control takes no mouse or keyboard input.
    bmi::platform::FontRef Font() const override { return m_surfaceFont; }
    void setFont(bmi::platform::FontRef font) override;
    // The font as the persisted set loads it: no layout, no repaint.
    void assignSurfaceFont(bmi::platform::FontRef font) override {
        m_surfaceFont = std::move(font);
    }
    QString Caption() const override { return m_Caption; }
    void setCaption(const QString &caption) override;
    bool Enabled() const override { return m_Enabled; }
    void setEnabled(bool enabled) override;
    bool ShowFocus() const override { return m_ShowFocus; }
    void setShowFocus(bool showFocus) override;
    bmi::platform::OleColor TextColor() const override { return m_TextColor; }
    void setTextColor(bmi::platform::OleColor color) override;
    bmi::platform::OleColor HoverColor() const override { return m_HoverColor; }
    void setHoverColor(bmi::platform::OleColor color) override;
    bmi::platform::OleColor BackColor() const override { return m_surfaceBackColor; }
    void setBackColor(bmi::platform::OleColor color) override;
    std::int32_t ButtonBorderStyle() const override { return m_ButtonBorderStyle; }
    void setButtonBorderStyle(std::int32_t style) override;
    bmi::platform::PictureRef ButtonPicture() const override { return m_ButtonPicture; }
    void setButtonPicture(bmi::platform::PictureRef picture) override;
    bmi::platform::OleColor PictureMaskColor() const override { return m_PictureMaskColor; }
    void setPictureMaskColor(bmi::platform::OleColor color) override;
    std::int32_t PictureOrientation() const override { return m_PictureOrientation; }
    void setPictureOrientation(std::int32_t orientation) override;

    // The control's device context as the last paint left it.
    const QImage &surface() const { return m_surface; }
    const bmi::controls::ButtonLayout &contentLayout() const { return m_layout; }
    const bmi::controls::ButtonStateMachine &state() const { return m_state; }
    // How many times the control has painted itself.
    int paintCount() const { return m_paintCount; }

signals:
    void Click();
    void MouseEnter();
    void MouseLeave();
    // The container's stored state is out of date.
    void propertyChanged(const QString &propertyName);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    friend class KDWButtonAccessible;

    // ButtonHost
    void ReleaseCapture() override;
    bool DoEvents() override;
    void SetCapture() override;
    void Repaint() override { handlePaint(); }
    void RaiseEvent(bmi::controls::ButtonEvent event) override;

    void ensureSurface();
    // Geometry from the size, then LayoutContent, then the paint.
    void handleResize();
    void LayoutContent();
    // Clears and draws the whole control; a failing step is skipped.
    void handlePaint();
    void DrawNormalFace();
    void DrawHoverFace();
    void DrawPressedFace();
    void DrawDisabledFace();
    void DrawButtonPicture();
    void drawStyleEdge();
    void drawEdge(unsigned edge, unsigned flags);
    void captionPass(bmi::platform::OleColor color, int x, int y);

    QFont surfaceFont() const;
    QPalette systemColors() const;
    QColor translate(bmi::platform::OleColor color) const;
    void changed(const char *propertyName);

    bmi::controls::ButtonLayout m_layout;
    bmi::controls::ButtonStateMachine m_state{*this, m_layout};
    QString m_Caption;
    bool m_Enabled = false;
    bool m_ShowFocus = false;
    bmi::platform::OleColor m_TextColor = 0;
    bmi::platform::OleColor m_HoverColor = 0;
    std::int32_t m_ButtonBorderStyle = 0;
    bmi::platform::PictureRef m_ButtonPicture;
    bmi::platform::OleColor m_PictureMaskColor = 0;
    std::int32_t m_PictureOrientation = 0;

    // The surface's own state: what the container gave it, its font and
    // background colour, and its device context.
    bmi::platform::AmbientProperties m_ambient;
    bmi::platform::FontRef m_surfaceFont;
    bmi::platform::OleColor m_surfaceBackColor = bmi::controls::kDefaultBackColor;
    QImage m_surface;
    int m_paintCount = 0;
};
