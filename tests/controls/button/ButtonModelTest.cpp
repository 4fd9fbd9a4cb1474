/*
 * Drives the button model against a host that records its calls, and compares the recorded
 * sequence with the expected one. A property write may pass a value to the surface and may measure
 * the caption again; then it repaints and at last signals the property by name, so a receiver of
 * the signal finds the new look already asked for.
 */
#include "controls/button/ButtonModel.h"
#include "RecordingButtonHost.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

using namespace bmi::controls;
using namespace bmi::platform;

namespace {

using RecordingHost = bmi::test::RecordingButtonHost;

// The measure step marks a new layout: Font, Caption, ButtonPicture and PictureOrientation can
// move the content, while the other properties only need a repaint. The null picture equals the
// value already set and still runs the full sequence.
TEST(ButtonModel, EachPropertyWriteSetsTheSurfaceLaysOutRepaintsAndSignalsInOrder) {
    using Write = std::function<void(ButtonModel &)>;
    struct Row {
        const char *property;
        Write write;
        QStringList calls;
    };
    const Row rows[] = {
        {"Font",
         [](auto &m) { m.setFont(makeFont(QStringLiteral("Tahoma"), 10)); },
         {"surface font=Tahoma", "measure", "paint", "notify:Font"}},
        {"Caption",
         [](auto &m) { m.setCaption(QStringLiteral("Pay")); },
         {"measure", "paint", "notify:Caption"}},
        {"Enabled",
         [](auto &m) { m.setEnabled(false); },
         {"surface enabled=0", "paint", "notify:Enabled"}},
        {"ShowFocus", [](auto &m) { m.setShowFocus(true); }, {"paint", "notify:ShowFocus"}},
        {"TextColor", [](auto &m) { m.setTextColor(0xFF); }, {"paint", "notify:TextColor"}},
        {"HoverColor", [](auto &m) { m.setHoverColor(0xFF); }, {"paint", "notify:HoverColor"}},
        {"BackColor", [](auto &m) { m.setBackColor(0xFF); }, {"paint", "notify:BackColor"}},
        {"ButtonBorderStyle",
         [](auto &m) { m.setButtonBorderStyle(2); },
         {"paint", "notify:ButtonBorderStyle"}},
        {"ButtonPicture",
         [](auto &m) { m.setButtonPicture(nullptr); },
         {"measure", "paint", "notify:ButtonPicture"}},
        {"PictureMaskColor",
         [](auto &m) { m.setPictureMaskColor(0); },
         {"paint", "notify:PictureMaskColor"}},
        {"PictureOrientation",
         [](auto &m) { m.setPictureOrientation(2); },
         {"measure", "paint", "notify:PictureOrientation"}},
    };
    for (const Row &r : rows) {
        RecordingHost host;
        AmbientProperties ambient;
        ambient.displayName = QStringLiteral("KDWButton1");
        ButtonModel model(host, ambient);
        model.InitProperties();
        // InitProperties goes through the setters too, so its calls are dropped before the write
        // under test.
        host.calls.clear();
        r.write(model);
        EXPECT_EQ(host.calls, r.calls) << r.property;
    }
}

TEST(ButtonModel, TheLayoutTakesTheSurfacesSizeAndTheMeasuredCaption) {
    RecordingHost host;
    ButtonModel model(host, AmbientProperties{});
    model.setCaption(QStringLiteral("Donate"));
    EXPECT_EQ(model.layout().clientRect(), (PixelRect{0, 0, 150, 50}));
    // The recording host measures this caption as 42 x 13, so it lands at (54, 18).
    EXPECT_EQ(model.layout().captionX(), (150 - 42) / 2);
    EXPECT_EQ(model.layout().captionY(), (50 - 13) / 2);
}

} // namespace
