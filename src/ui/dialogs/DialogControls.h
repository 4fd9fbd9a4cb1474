#pragma once

#include "platform/OleColor.h"

#include <QFont>
#include <QLabel>
#include <QPoint>
#include <QWidget>

#include <map>
#include <optional>

// The plain controls the secondary windows have beyond Qt's own: drawn
// lines, frames without a caption, images that take a click, and control
// arrays. Where they go and how they look is set by the form builder and
// the windows.
namespace bmi::dialogs {

// A one-pixel line between two points given in twips; horizontal or vertical.
// The end point is not drawn. A system colour is looked up when painted.
class LineControl : public QWidget {
    Q_OBJECT
public:
    LineControl(QWidget *parent, const char *name, QPoint fromTwips, QPoint toTwips,
                bmi::platform::OleColor color);

    bmi::platform::OleColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bmi::platform::OleColor m_color;
};

// A frame without a caption: an etched rectangle whose top edge sits half a
// line of its font below its top, where a caption would be centred. Children
// are placed relative to the frame's own top-left corner.
class CaptionlessFrame : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The frame's own font, which sets where its top edge is drawn; the
    // controls inside keep the window's font. Unset, the widget's font.
    void setFrameFont(const QFont &font);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QFont> m_frameFont;
};

// An image that reports a click: a left-button press and release that both
// land on it. A double click is one click: its second press starts none.
// Shows its picture at the top-left corner, unscaled.
class ClickableImage : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
};

// Controls that share one name and one handler, told apart by their index.
// Every member carries the array's name as objectName and its index in the
// property "index".
template <typename W> class ControlArray {
public:
    explicit ControlArray(const char *name) : m_name(name) {}

    W *add(int index, W *control) {
        control->setObjectName(QLatin1String(m_name));
        control->setProperty("index", index);
        m_members[index] = control;
        return control;
    }
    W *operator()(int index) const {
        auto it = m_members.find(index);
        return it == m_members.end() ? nullptr : it->second;
    }
    // Connects `signal` of every member to `handler(index)`.
    template <typename Signal, typename Handler>
    void connectEach(QObject *context, Signal signal, Handler handler) const {
        for (const auto &[index, control] : m_members)
            QObject::connect(control, signal, context,
                             [handler, index = index] { handler(index); });
    }
    const std::map<int, W *> &members() const { return m_members; }

private:
    const char *m_name;
    std::map<int, W *> m_members;
};

} // namespace bmi::dialogs
