// What both custom controls have from UserControl, one table over both.
#include "controls/UserControl.h"
#include "controls/button/KDWButton.h"
#include "controls/linklabel/KLinkLabel.h"
#include "support/Pointer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace bmi::platform;
using bmi::controls::UserControl;

namespace {

// One kind of custom control, made loaded on a window of 200 x 100 pixels
// with the point (20, 6) inside it and (190, 90) outside.
struct ControlKind {
    const char *name;
    // Returns a control owned by the window. Its handlers keep a reference to events, so the list
    // has to outlive the window.
    std::function<UserControl *(QWidget *window, QStringList &events)> make;
    // The downcasts in the table are valid because a kind is asked just about the control its own
    // make returned.
    std::function<bool(const UserControl *)> hovered;
    // What the control raises when its hover ends.
    QStringList hoverEnded;
};

const ControlKind kKinds[] = {
    {"KDWButton",
     [](QWidget *window, QStringList &events) -> UserControl * {
         AmbientProperties ambient;
         ambient.font = makeFont(QStringLiteral("DejaVu Sans"), 9);
         ambient.displayName = QStringLiteral("KDWButton1");
         auto *button = new KDWButton(ambient, window);
         button->setGeometry(10, 10, 150, 50);
         button->InitProperties();
         // The three signals go into one list, so a comparison with it also catches an unexpected
         // or repeated one.
         QObject::connect(button, &KDWButton::MouseEnter, button,
                          [&events] { events << "MouseEnter"; });
         QObject::connect(button, &KDWButton::MouseLeave, button,
                          [&events] { events << "MouseLeave"; });
         QObject::connect(button, &KDWButton::Click, button, [&events] { events << "Click"; });
         return button;
     },
     [](const UserControl *c) { return static_cast<const KDWButton *>(c)->state().isHovered(); },
     {"MouseLeave"}},
    {"KLinkLabel",
     [](QWidget *window, QStringList &) -> UserControl * {
         auto *label = new KLinkLabel(window);
         label->setGeometry(10, 10, 105, 13);
         label->ReadProperties(PropertyBag{},
                               KLinkLabel::ambientOf(window, QStringLiteral("KLinkLabel1")));
         label->setFont(makeFont(QStringLiteral("DejaVu Sans"), 8.25));
         label->setBackColor(0xFFFFFF);
         // The two text colours must differ, or hovering would change nothing visible and the test
         // would stop at its check of the hover look.
         label->setNormTextColor(0x800000);
         label->setHoverTextColor(0xFF0000);
         label->setCaption(QStringLiteral("Email Kelvane Inc."));
         return label;
     },
     [](const UserControl *c) { return static_cast<const KLinkLabel *>(c)->model().isHovered(); },
     {}},
};

// With no pointer grab, no move comes to end the hover in these cases: each
// must end it, and the look with it, whatever the control.
TEST(UserControl, TheHoverEndsWhenThePointerLeavesOrTheControlStopsTakingIt) {
    struct Way {
        const char *name;
        // act ends the hover in one way; undo then brings window and control back to a state whose
        // surface can be compared with the normal look.
        std::function<void(QWidget &window, UserControl &control, QWidget &other)> act, undo;
    };
    const Way ways[] = {
        {"a Leave with the pointer still inside the control's rectangle, as when another "
         "window comes up over it",
         [](QWidget &, UserControl &c, QWidget &) {
             // Puts the pointer inside first, so that the Leave itself, and not the pointer's
             // position, has to end the hover.
             bmi::test::movePointer(&c, QPoint(20, 6));
             QEvent leave(QEvent::Leave);
             QApplication::sendEvent(&c, &leave);
         },
         [](QWidget &window, UserControl &, QWidget &) {
             bmi::test::movePointer(&window, QPoint(190, 90));
         }},
        {"disabling it", [](QWidget &, UserControl &c, QWidget &) { c.setEnabled(false); },
         [](QWidget &, UserControl &c, QWidget &) { c.setEnabled(true); }},
        {"hiding it", [](QWidget &, UserControl &c, QWidget &) { c.hide(); },
         [](QWidget &, UserControl &c, QWidget &) { c.show(); }},
        {"hiding its window", [](QWidget &window, UserControl &, QWidget &) { window.hide(); },
         [](QWidget &window, UserControl &, QWidget &) {
             window.show();
             EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
         }},
        {"its window losing the activation while the pointer is elsewhere",
         [](QWidget &, UserControl &, QWidget &other) {
             // The other window takes the activation while no mouse event is sent to the control.
             other.show();
             other.activateWindow();
             EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
         },
         [](QWidget &window, UserControl &, QWidget &other) {
             other.hide();
             window.activateWindow();
             EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
         }},
    };
    for (const ControlKind &kind : kKinds) {
        // Two kinds and five ways make ten runs. Windows and control are built anew in each, so no
        // hover or activation carries over.
        for (const Way &way : ways) {
            // Adds the kind and the way to a failure message, since all runs share the same
            // checks.
            SCOPED_TRACE(std::string(kind.name) + ": " + way.name);
            QStringList events;
            // Declared after events, so it is destroyed first and takes the control with it while
            // the list still exists.
            QWidget window;
            window.resize(200, 100);
            UserControl *control = kind.make(&window, events);
            QWidget other;
            other.resize(50, 50);
            window.show();
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            // Qt sees the pointer away from the control.
            bmi::test::movePointer(&window, QPoint(190, 90));
            // Taken with the window active and the pointer away, the state that undo has to
            // restore. copy() keeps these pixels apart from later drawing.
            const QImage normal = control->surface().copy();

            // The move comes straight to the control, so Qt does not count
            // the pointer as over it: only the control's own hover says so.
            QMouseEvent move(QEvent::MouseMove, QPointF(20, 6),
                             control->mapToGlobal(QPointF(20, 6)), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(control, &move);
            // The hover and its look must be there to begin with, or the checks after act would
            // pass without testing anything.
            ASSERT_TRUE(kind.hovered(control));
            ASSERT_NE(control->surface(), normal) << "the hover look shows";
            // Drops the events of the way in, such as MouseEnter, so the list holds what act
            // causes: exactly one MouseLeave for the button, nothing for the link.
            events.clear();

            way.act(window, *control, other);
            EXPECT_FALSE(kind.hovered(control));
            EXPECT_EQ(events, kind.hoverEnded);
            // Has to come before the surface is compared, since a disabled or hidden control need
            // not show its normal look. The hover must not return with it.
            way.undo(window, *control, other);
            EXPECT_EQ(control->surface(), normal) << "the normal look, not the hover";
            // A control left as the mouse grabber would go on receiving mouse events meant for
            // other widgets.
            EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        }
    }
}

} // namespace
