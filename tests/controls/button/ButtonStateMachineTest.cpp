/*
 * Tests the button's input rules without a window: a recording host stands in for the control, and
 * its calls are compared in order. A mouse move releases the capture, lets pending events run and
 * only then tests the hover, so the state may change in the middle of the call; duringDoEvents is
 * there to cause that. A press that ends in a mouse or key release leads to MouseLeave and then
 * Click, while moving off cancels it. Positions are in twips, within a control of 2250 x 750.
 */
#include "controls/button/ButtonStateMachine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace bmi::controls;

namespace {

using Calls = std::vector<std::string>;

// Records what the rules ask of the control, in order.
class RecordingHost : public ButtonHost {
public:
    Calls calls;
    // Runs once inside the next DoEvents, playing the part of input that arrives while a move is
    // waiting.
    std::function<void()> duringDoEvents;
    // What DoEvents answers; false means that the control went away meanwhile and the machine must
    // stop at once.
    bool controlSurvives = true;

    void ReleaseCapture() override { calls.push_back("release"); }
    bool DoEvents() override {
        calls.push_back("doevents");
        if (duringDoEvents) {
            // The callback may call MouseMove and so enter DoEvents again; it is moved out first
            // so that the nested call does not run it a second time.
            auto f = std::move(duringDoEvents);
            f();
        }
        return controlSurvives;
    }
    void SetCapture() override { calls.push_back("capture"); }
    void Repaint() override { calls.push_back("paint"); }
    void RaiseEvent(ButtonEvent event) override {
        // Event names start with a capital and host requests do not, which keeps the two apart in
        // the expected lists.
        switch (event) {
        case ButtonEvent::Click:
            calls.push_back("Click");
            break;
        case ButtonEvent::MouseEnter:
            calls.push_back("MouseEnter");
            break;
        case ButtonEvent::MouseLeave:
            calls.push_back("MouseLeave");
            break;
        }
    }
};

// A 150 x 50 pixel control: 2250 x 750 twips.
class ButtonStateMachineTest : public ::testing::Test {
protected:
    ButtonStateMachineTest() { layout.setControlSize(2250, 750); }

    // Brings the machine to a state through its own inputs, then forgets the
    // calls that took.
    void start(bool hovered, bool pressed, bool hasFocus) {
        if (hovered)
            machine.MouseMove(0, 10, 10);
        // A press needs no hover, so a test may ask for pressed without hovered, the state that a
        // key leaves.
        if (pressed)
            machine.MouseDown(kLeftButton, 10, 10);
        if (hasFocus)
            machine.GotFocus(true);
        host.calls.clear();
        host.duringDoEvents = nullptr;
    }

    ButtonLayout layout;
    RecordingHost host;
    // Built from the two members above, so it must stay below them: members are constructed in the
    // order of their declaration.
    ButtonStateMachine machine{host, layout};
};

TEST_F(ButtonStateMachineTest, EachInputMovesTheStateAndRaisesItsEvents) {
    using Input = std::function<void(ButtonStateMachine &)>;
    struct Row {
        const char *name;
        bool hovered, pressed, hasFocus; // before
        Input input;
        bool hoveredAfter, pressedAfter, hasFocusAfter;
        Calls calls;
    };
    // At 15 twips to the pixel, 2300 lies 50 twips past the right edge, while 2250 and 750 still
    // count as inside. The capture is given up before pending events run and taken again only when
    // the pointer turns out to be inside. A release that ends a press repaints twice and raises
    // MouseLeave before Click, even if the control was not hovered. pointerGone ends a press only
    // together with a hover.
    const Row rows[] = {
        {"moving onto the control hovers it and keeps the capture",
         false,
         false,
         false,
         [](auto &m) { m.MouseMove(0, 100, 100); },
         true,
         false,
         false,
         {"release", "doevents", "capture", "paint", "MouseEnter"}},
        {"moving onto it with a button held presses it too",
         false,
         false,
         false,
         [](auto &m) { m.MouseMove(kRightButton, 100, 100); },
         true,
         true,
         false,
         {"release", "doevents", "capture", "paint", "MouseEnter"}},
        {"moving off drops hover and press and the capture",
         true,
         true,
         false,
         [](auto &m) { m.MouseMove(kLeftButton, 2300, 100); },
         false,
         false,
         false,
         {"release", "doevents", "paint", "MouseLeave"}},
        {"moving within repaints nothing",
         true,
         false,
         false,
         [](auto &m) { m.MouseMove(0, 200, 300); },
         true,
         false,
         false,
         {"release", "doevents", "capture"}},
        {"moving outside while not hovered does nothing more",
         false,
         false,
         false,
         [](auto &m) { m.MouseMove(0, -1, 300); },
         false,
         false,
         false,
         {"release", "doevents"}},
        {"the right and bottom edges count as inside",
         false,
         false,
         false,
         [](auto &m) { m.MouseMove(0, 2250, 750); },
         true,
         false,
         false,
         {"release", "doevents", "capture", "paint", "MouseEnter"}},
        {"one twip past the bottom edge is outside",
         false,
         false,
         false,
         [](auto &m) { m.MouseMove(0, 0, 751); },
         false,
         false,
         false,
         {"release", "doevents"}},
        {"the pointer gone while hovered ends hover and press as a move off does",
         true,
         true,
         false,
         [](auto &m) { m.pointerGone(); },
         false,
         false,
         false,
         {"paint", "MouseLeave"}},
        {"the pointer gone while not hovered does nothing",
         false,
         true,
         false,
         [](auto &m) { m.pointerGone(); },
         false,
         true,
         false,
         {}},
        {"any button down presses",
         false,
         false,
         false,
         [](auto &m) { m.MouseDown(kMiddleButton, 5000, 5000); },
         false,
         true,
         false,
         {"paint"}},
        {"a double click presses",
         true,
         false,
         false,
         [](auto &m) { m.DblClick(); },
         true,
         true,
         false,
         {"paint"}},
        {"Space down presses",
         false,
         false,
         false,
         [](auto &m) { m.KeyDown(kSpaceKey); },
         false,
         true,
         false,
         {"paint"}},
        {"Enter down does nothing",
         false,
         false,
         false,
         [](auto &m) { m.KeyDown(13); },
         false,
         false,
         false,
         {}},
        {"a release after a press leaves and clicks",
         true,
         true,
         false,
         [](auto &m) { m.MouseUp(kRightButton, 0, 0); },
         false,
         false,
         false,
         {"paint", "paint", "MouseLeave", "Click"}},
        {"a release with no press only repaints",
         true,
         false,
         false,
         [](auto &m) { m.MouseUp(kLeftButton, 0, 0); },
         true,
         false,
         false,
         {"paint"}},
        {"any key up after a press leaves and clicks",
         false,
         true,
         false,
         [](auto &m) { m.KeyUp('A'); },
         false,
         false,
         false,
         {"paint", "paint", "MouseLeave", "Click"}},
        {"any key up with no press only repaints",
         false,
         false,
         false,
         [](auto &m) { m.KeyUp(13); },
         false,
         false,
         false,
         {"paint"}},
        {"focus arriving with ShowFocus shows the rectangle",
         false,
         false,
         false,
         [](auto &m) { m.GotFocus(true); },
         false,
         false,
         true,
         {"paint"}},
        {"focus arriving without ShowFocus draws nothing",
         false,
         false,
         false,
         [](auto &m) { m.GotFocus(false); },
         false,
         false,
         false,
         {}},
        {"focus leaving with ShowFocus removes the rectangle",
         false,
         false,
         true,
         [](auto &m) { m.LostFocus(true); },
         false,
         false,
         false,
         {"paint"}},
        {"focus leaving without ShowFocus draws nothing",
         false,
         false,
         true,
         [](auto &m) { m.LostFocus(false); },
         false,
         false,
         true,
         {}},
    };
    for (const Row &r : rows) {
        RecordingHost rowHost;
        // Each row has its own machine, since a state left by one row would falsify the next; the
        // layout can be shared because no row changes it.
        ButtonStateMachine m(rowHost, layout);
        if (r.hovered)
            m.MouseMove(0, 10, 10);
        if (r.pressed)
            m.MouseDown(kLeftButton, 10, 10);
        if (r.hasFocus)
            m.GotFocus(true);
        rowHost.calls.clear();

        r.input(m);
        EXPECT_EQ(m.isHovered(), r.hoveredAfter) << r.name;
        EXPECT_EQ(m.isPressed(), r.pressedAfter) << r.name;
        EXPECT_EQ(m.hasFocus(), r.hasFocusAfter) << r.name;
        EXPECT_EQ(rowHost.calls, r.calls) << r.name;
    }
}

// The move to x = 3000 drops the press together with the hover, so the release finds nothing
// pressed and the last entry is its lone repaint, with no Click.
TEST_F(ButtonStateMachineTest, DraggingOffAndReleasingThereDoesNotClick) {
    machine.MouseMove(0, 100, 100);
    machine.MouseDown(kLeftButton, 100, 100);
    machine.MouseMove(kLeftButton, 3000, 100);
    machine.MouseUp(kLeftButton, 3000, 100);
    EXPECT_EQ(host.calls, (Calls{"release", "doevents", "capture", "paint", "MouseEnter", "paint",
                                 "release", "doevents", "paint", "MouseLeave", "paint"}));
}

// Moving off cleared the press, and no new MouseDown arrives; the button argument of the second
// move sets it again.
TEST_F(ButtonStateMachineTest, DraggingBackOnWithTheButtonHeldPressesAgainAndClicks) {
    start(true, true, false);
    machine.MouseMove(kLeftButton, 3000, 100);
    machine.MouseMove(kLeftButton, 100, 100);
    EXPECT_TRUE(machine.isPressed());
    EXPECT_TRUE(machine.isHovered());
    host.calls.clear();
    machine.MouseUp(kLeftButton, 100, 100);
    EXPECT_EQ(host.calls, (Calls{"paint", "paint", "MouseLeave", "Click"}));
}

// The double click takes the place of the second MouseDown, so DblClick has to press for the
// second release to click.
TEST_F(ButtonStateMachineTest, DoubleClickClicksTwice) {
    start(true, false, false);
    machine.MouseDown(kLeftButton, 1, 1);
    machine.MouseUp(kLeftButton, 1, 1);
    machine.DblClick();
    machine.MouseUp(kLeftButton, 1, 1);
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "Click"), 2);
}

// The machine does not care which key pressed it. The release of B ends the press and clicks, and
// the later release of Space finds no press and only repaints.
TEST_F(ButtonStateMachineTest, HoldingSpaceAndReleasingAnotherKeyClicksAtThatRelease) {
    machine.KeyDown(kSpaceKey);
    machine.KeyDown(kSpaceKey); // the key repeats while held
    machine.KeyDown('B');
    host.calls.clear();
    machine.KeyUp('B');
    EXPECT_EQ(host.calls, (Calls{"paint", "paint", "MouseLeave", "Click"}));
    host.calls.clear();
    machine.KeyUp(kSpaceKey);
    EXPECT_EQ(host.calls, (Calls{"paint"})) << "already released";
}

// A click drops the hover although the pointer has not moved away, so a move of a single twip is
// enough to raise MouseEnter again.
TEST_F(ButtonStateMachineTest, AfterAClickTheNextMoveInsideEntersAgain) {
    start(true, true, false);
    machine.MouseUp(kLeftButton, 10, 10);
    EXPECT_FALSE(machine.isHovered());
    host.calls.clear();
    machine.MouseMove(0, 11, 10);
    EXPECT_EQ(host.calls, (Calls{"release", "doevents", "capture", "paint", "MouseEnter"}));
}

TEST_F(ButtonStateMachineTest, TheHoverStepsUseTheStateThatPendingEventsLeave) {
    // The release of a press arrives while the move waits for pending
    // events: it clicks and drops the hover, so the move that follows finds
    // the pointer newly inside with the button held.
    start(true, true, false);
    host.duringDoEvents = [this] { machine.MouseUp(kLeftButton, 10, 10); };
    machine.MouseMove(kLeftButton, 20, 20);
    // The two repaints, MouseLeave and Click after doevents come from the nested MouseUp. The
    // outer move then goes on with the hover already gone, and its held button sets the press
    // again.
    EXPECT_EQ(host.calls, (Calls{"release", "doevents", "paint", "paint", "MouseLeave", "Click",
                                 "capture", "paint", "MouseEnter"}));
    EXPECT_TRUE(machine.isHovered());
    EXPECT_TRUE(machine.isPressed());
}

// Without a capture no later move would come to correct a hover that an
// older position brought back.
TEST_F(ButtonStateMachineTest, AMoveThatANewerPointerReportOvertookChangesNothing) {
    struct Row {
        const char *name;
        std::function<void(ButtonStateMachine &)> newer;
    };
    const Row rows[] = {
        {"the pointer gone", [](auto &m) { m.pointerGone(); }},
        {"a move outside", [](auto &m) { m.MouseMove(0, 3000, 100); }},
    };
    for (const Row &r : rows) {
        RecordingHost rowHost;
        ButtonStateMachine m(rowHost, layout);
        m.MouseMove(0, 10, 10);
        // The newer report runs inside the older move's DoEvents. When that returns, the older
        // move, whose point lies inside, must notice that it is outdated and stop.
        rowHost.duringDoEvents = [&] { r.newer(m); };
        m.MouseMove(0, 20, 20);
        EXPECT_FALSE(m.isHovered()) << r.name;
        // MouseLeave as the last call shows that the older move added no capture, repaint or
        // MouseEnter after it.
        EXPECT_EQ(rowHost.calls.back(), "MouseLeave") << r.name;
    }
}

TEST_F(ButtonStateMachineTest, TheHoverTestReadsTheSizeAfterPendingEvents) {
    // 3000 twips are outside the old width of 2250 but inside the new 4500, so a size read before
    // DoEvents would miss the hover.
    host.duringDoEvents = [this] { layout.setControlSize(4500, 750); };
    machine.MouseMove(0, 3000, 100);
    EXPECT_TRUE(machine.isHovered());
}

TEST_F(ButtonStateMachineTest, NothingHappensAfterTheControlWentAwayDuringPendingEvents) {
    host.controlSurvives = false;
    machine.MouseMove(0, 100, 100);
    // Neither a capture nor a repaint follows doevents, since both would reach a control that is
    // gone; the machine's own state stays unchanged as well.
    EXPECT_EQ(host.calls, (Calls{"release", "doevents"}));
    EXPECT_FALSE(machine.isHovered());
}

TEST_F(ButtonStateMachineTest, ClearingTheFocusDropsTheRectangle) {
    start(false, false, true);
    // Takes no ShowFocus argument: the flag is dropped whatever the property says, unlike
    // LostFocus(false), which keeps it.
    machine.clearFocus();
    EXPECT_FALSE(machine.hasFocus());
    // ShowFocus turned on again while focused shows nothing until the focus
    // comes back.
    machine.LostFocus(true);
    machine.GotFocus(true);
    EXPECT_TRUE(machine.hasFocus());
}

} // namespace
