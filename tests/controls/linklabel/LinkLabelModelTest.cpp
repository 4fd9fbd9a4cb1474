/*
 * Exercises LinkLabelModel without a window: a recording host takes the model's callbacks, turns
 * them into one ordered list of strings and copies the model's surface at each repaint. The tests
 * then compare that list, the copies and the model's getters with expected values, for property
 * writes, loading, saving, resizing, hovering and clicking. Tables whose rows must start from a
 * fresh state build a host and a model per row, while the hover steps share one model because each
 * step continues from the one before. A host must be given its model pointer before the first
 * repaint, which reads the surface through it.
 */
#include "controls/linklabel/LinkLabelModel.h"
#include "platform/Seams.h"
#include "support/QtPrinters.h"

#include <QJsonDocument>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace bmi::platform;
using bmi::controls::LinkLabelModel;

namespace {

class RecordingHost : public LinkLabelModel::Host {
public:
    // Repaints, notifications and capture calls share one list, so a comparison with an expected
    // list checks their relative order as well as their number.
    QStringList events;
    // The surface as each repaint found it.
    std::vector<LinkLabelModel::Surface> painted;
    // Set after construction, because the model takes the host in its constructor and so cannot
    // exist first. It is null until then, and Repaint dereferences it without a check.
    const LinkLabelModel *model = nullptr;

    void Repaint() override {
        events << QStringLiteral("repaint");
        // Stores a copy, so later writes to the model cannot change what this repaint saw.
        painted.push_back(model->surface());
    }
    void PropertyChanged(const QString &name) override {
        events << QStringLiteral("notify:") + name;
    }
    // The model's surface holds these too; the table checks it there.
    void setSurfaceEnabled(bool) override {}
    void setSurfaceFont(const FontRef &) override {}
    void SetCapture() override { events << QStringLiteral("capture"); }
    void ReleaseCapture() override { events << QStringLiteral("release"); }
};

class LinkLabelModelTest : public ::testing::Test {
protected:
    // Both members exist by the time this body runs, so the host can be pointed at the model here,
    // before a test makes its first call.
    LinkLabelModelTest() { host.model = &model; }

    // Drops what the setup calls recorded, so that the next comparison sees only the step under
    // test. The model and its state are left alone.
    void clearRecords() {
        host.events.clear();
        host.painted.clear();
    }

    // Each call hands out the same containerFont handle, which lets tests check that the model
    // holds that very font object.
    AmbientProperties ambient() const {
        AmbientProperties a;
        a.font = containerFont;
        a.displayName = QStringLiteral("KLinkLabel3");
        a.backColor = systemColor(ColorButtonFace);
        a.foreColor = systemColor(ColorButtonText);
        return a;
    }

    FontRef containerFont = makeFont(QStringLiteral("Verdana"), 8.25);
    RecordingHost host;
    // Must stay declared after host: members are initialised in declaration order and the model is
    // built with a reference to the host. Destruction runs in reverse, so the host also outlives
    // the model.
    LinkLabelModel model{host};
};

TEST_F(LinkLabelModelTest, EachPropertyWriteStoresSetsTheSurfaceRepaintsAndNotifiesInOrder) {
    const FontRef font = makeFont(QStringLiteral("Tahoma"), 10);
    using Surface = LinkLabelModel::Surface;
    // One property write and what must follow from it. The surface check is used twice: on the
    // final surface and on the copy taken at each repaint.
    struct Row {
        const char *property;
        std::function<void(LinkLabelModel &)> write;
        std::function<bool(const LinkLabelModel &)> stored;
        bool repaints;
        // What the surface holds once the write is done (and already at its
        // repaint).
        std::function<bool(const Surface &)> surface;
    };
    // The model is not hovered here, so the two hover rows expect a repaint and a notification but
    // an unchanged surface: the text colour stays the system one and no underline appears. Caption
    // and URL have nothing to check on the surface, so their check accepts whatever it holds.
    const Row rows[] = {
        {"BackColor", [](auto &m) { m.setBackColor(0x00FF00); },
         [](auto &m) { return m.BackColor() == 0x00FF00u; }, true,
         [](const Surface &s) { return s.backColor == 0x00FF00u; }},
        {"NormTextColor", [](auto &m) { m.setNormTextColor(0x800000); },
         [](auto &m) { return m.NormTextColor() == 0x800000u; }, true,
         [](const Surface &s) { return s.textColor == 0x800000u; }},
        {"HoverTextColor", [](auto &m) { m.setHoverTextColor(0xFF0000); },
         [](auto &m) { return m.HoverTextColor() == 0xFF0000u; }, true,
         [](const Surface &s) { return s.textColor == systemColor(ColorButtonText); }},
        {"NormUnderline", [](auto &m) { m.setNormUnderline(true); },
         [](auto &m) { return m.NormUnderline(); }, true,
         [](const Surface &s) { return s.fontUnderline; }},
        {"HoverUnderline", [](auto &m) { m.setHoverUnderline(true); },
         [](auto &m) { return m.HoverUnderline(); }, true,
         [](const Surface &s) { return !s.fontUnderline; }},
        {"Font", [&](auto &m) { m.setFont(font); }, [&](auto &m) { return m.Font() == font; }, true,
         [&](const Surface &s) { return s.font == font; }},
        {"Caption", [](auto &m) { m.setCaption(QStringLiteral("Shop")); },
         [](auto &m) { return m.Caption() == QStringLiteral("Shop"); }, true,
         [](const Surface &) { return true; }},
        {"URL", [](auto &m) { m.setURL(QStringLiteral("mailto:a@b.example")); },
         [](auto &m) { return m.URL() == QStringLiteral("mailto:a@b.example"); }, false,
         [](const Surface &) { return true; }},
        {"Enabled", [](auto &m) { m.setEnabled(false); }, [](auto &m) { return !m.Enabled(); },
         false, [](const Surface &s) { return !s.enabled; }},
    };
    for (const Row &r : rows) {
        // A new pair for each row keeps the other properties at their initial values and the event
        // list limited to this one write.
        RecordingHost rowHost;
        LinkLabelModel m(rowHost);
        rowHost.model = &m;
        r.write(m);
        QStringList expected;
        if (r.repaints)
            expected << QStringLiteral("repaint");
        // The repaint comes before the notification: writing Caption must give exactly "repaint",
        // "notify:Caption", and writing URL only "notify:URL".
        expected << QStringLiteral("notify:") + QLatin1String(r.property);
        EXPECT_EQ(rowHost.events, expected) << r.property;
        EXPECT_TRUE(r.stored(m)) << r.property;
        EXPECT_TRUE(r.surface(m.surface())) << r.property;
        // The check after the write would also pass if the surface were set after the repaint; the
        // copies catch that. For URL and Enabled there are no copies and the loop does nothing.
        for (const Surface &s : rowHost.painted)
            EXPECT_TRUE(r.surface(s)) << r.property << " repainted before the surface was set";
    }
}

TEST_F(LinkLabelModelTest, NewInstanceTakesTheContainersValuesAndItsOwnName) {
    model.InitProperties(ambient());
    EXPECT_EQ(model.Caption(), QStringLiteral("KLinkLabel3"));
    EXPECT_EQ(model.Font(), containerFont) << "the same font object, not a copy";
    EXPECT_EQ(model.BackColor(), systemColor(ColorButtonFace));
    EXPECT_EQ(model.NormTextColor(), systemColor(ColorButtonText));
    EXPECT_EQ(model.HoverTextColor(), systemColor(ColorButtonText));
    EXPECT_EQ(model.URL(), QStringLiteral("http://www.kelvane.example/"));
    EXPECT_TRUE(model.Enabled());
    EXPECT_FALSE(model.NormUnderline());
    EXPECT_TRUE(model.HoverUnderline());
    // HoverUnderline is on, but the pointer is not over the label, so NormUnderline decides the
    // look.
    EXPECT_FALSE(model.surface().fontUnderline);
    // Every value went through its write, in the order of the new-instance steps.
    const QStringList notified = host.events.filter(QStringLiteral("notify:"));
    // Compares the whole list, so a missing, repeated or misplaced notification fails. The
    // repaints in between were filtered out.
    EXPECT_EQ(notified,
              (QStringList{"notify:Font", "notify:BackColor", "notify:NormTextColor",
                           "notify:HoverTextColor", "notify:URL", "notify:Enabled",
                           "notify:Caption", "notify:NormUnderline", "notify:HoverUnderline"}));
}

TEST_F(LinkLabelModelTest, EmptySavedSetLoadsTheDefaults) {
    model.ReadProperties(PropertyBag{}, ambient());
    EXPECT_EQ(model.Caption(), QStringLiteral("URL Label")) << "not the instance name";
    EXPECT_EQ(model.Font(), containerFont);
    EXPECT_EQ(model.BackColor(), systemColor(ColorButtonFace));
    EXPECT_EQ(model.NormTextColor(), systemColor(ColorButtonText));
    EXPECT_EQ(model.HoverTextColor(), systemColor(ColorButtonText));
    EXPECT_EQ(model.URL(), LinkLabelModel::kDefaultUrl);
    EXPECT_TRUE(model.Enabled());
    EXPECT_FALSE(model.NormUnderline());
    EXPECT_TRUE(model.HoverUnderline());
    const QStringList notified = host.events.filter(QStringLiteral("notify:"));
    // The same nine notifications as for a new instance: a property absent from the saved set is
    // still written, with its default.
    EXPECT_EQ(notified,
              (QStringList{"notify:Font", "notify:BackColor", "notify:NormTextColor",
                           "notify:HoverTextColor", "notify:URL", "notify:Enabled",
                           "notify:Caption", "notify:NormUnderline", "notify:HoverUnderline"}));
}

TEST_F(LinkLabelModelTest, UnreadableValueLeavesItsPropertyAndLoadingGoesOn) {
    model.InitProperties(ambient());
    // The keys differ in letter case on purpose: "Caption" and "hovertextcolor" must both be
    // found. The text colour and the enabled flag hold words that cannot be read as their types,
    // and the font has only a size; the remaining entries must still load.
    const PropertyBag bag = PropertyBag::fromJson(QJsonDocument::fromJson(R"({
        "NORMTEXTCOLOR": "navy", "hovertextcolor": 255, "enabled": "perhaps",
        "Caption": "Next", "font": {"size": 9}, "normunderline": true})")
                                                      .object());
    model.ReadProperties(bag, ambient());
    EXPECT_EQ(model.NormTextColor(), systemColor(ColorButtonText)) << "left as it was";
    EXPECT_EQ(model.HoverTextColor(), 0xFFu);
    EXPECT_TRUE(model.Enabled());
    EXPECT_EQ(model.Caption(), QStringLiteral("Next"));
    EXPECT_EQ(model.Font(), containerFont);
    EXPECT_TRUE(model.NormUnderline());
}

TEST_F(LinkLabelModelTest, SaveLeavesOutOnlyValuesEqualToTheirDefaults) {
    struct Row {
        const char *change;
        std::function<void(LinkLabelModel &)> apply;
        QStringList keys; // beside "font", which is always there
    };
    // What counts is the value, not whether it was written: setting the default URL again adds no
    // key. An empty caption does differ from the default "URL Label" and must be saved, or loading
    // would bring that default back.
    const Row rows[] = {
        {"nothing", [](auto &) {}, {}},
        {"default caption", [](auto &m) { m.setCaption(QStringLiteral("URL Label")); }, {}},
        {"empty caption", [](auto &m) { m.setCaption(QString()); }, {"caption"}},
        {"home page URL",
         [](auto &m) { m.setURL(QStringLiteral("http://www.kelvane.example/")); },
         {}},
        {"mail URL",
         [](auto &m) { m.setURL(QStringLiteral("mailto:sales@kelvane.example")); },
         {"url"}},
        {"ambient text colour",
         [](auto &m) { m.setNormTextColor(systemColor(ColorButtonText)); },
         {}},
        {"own colours",
         [](auto &m) {
             m.setNormTextColor(0x800000);
             m.setHoverTextColor(0xFF0000);
             m.setBackColor(0xFFFFFF);
         },
         {"backcolor", "hovertextcolor", "normtextcolor"}},
        {"disabled", [](auto &m) { m.setEnabled(false); }, {"enabled"}},
        {"underlines swapped",
         [](auto &m) {
             m.setNormUnderline(true);
             m.setHoverUnderline(false);
         },
         {"hoverunderline", "normunderline"}},
    };
    for (const Row &r : rows) {
        RecordingHost rowHost;
        LinkLabelModel m(rowHost);
        rowHost.model = &m;
        m.ReadProperties(PropertyBag{}, ambient());
        r.apply(m);
        PropertyBag saved;
        // Gets the same ambient values as the load above, so colours still equal to the
        // container's are left out.
        m.WriteProperties(saved, ambient());
        QStringList keys;
        for (const auto &[key, value] : saved.values())
            keys << key;
        QStringList expected = r.keys;
        expected << QStringLiteral("font");
        // The saved keys are compared in the order the bag yields them, so the expected ones are
        // sorted to match. For "own colours" this moves "font" from the end to between "backcolor"
        // and "hovertextcolor".
        expected.sort();
        EXPECT_EQ(keys, expected) << r.change;
    }
}

TEST_F(LinkLabelModelTest, SavedSetLoadsBackTheSameValues) {
    model.ReadProperties(PropertyBag{}, ambient());
    // From here on each of the nine properties is moved off its default, so none can come back
    // right merely because loading filled in a default.
    model.setFont(makeFont(QStringLiteral("Verdana"), 9.75, 700));
    model.setBackColor(systemColor(ColorWindow));
    model.setNormTextColor(0x800000);
    model.setHoverTextColor(0xFF0000);
    model.setURL(QStringLiteral("mailto:sales@kelvane.example"));
    model.setEnabled(false);
    model.setCaption(QString());
    model.setNormUnderline(true);
    model.setHoverUnderline(false);
    PropertyBag saved;
    model.WriteProperties(saved, ambient());

    RecordingHost otherHost;
    LinkLabelModel other(otherHost);
    otherHost.model = &other;
    // Goes through JSON and into a second model, so the values must survive the stored form and
    // cannot be left over from the first model.
    other.ReadProperties(PropertyBag::fromJson(saved.toJson()), ambient());
    // Compares the fonts by value: the loaded one is a different object, so comparing the handles
    // would fail.
    EXPECT_EQ(*other.Font(), *model.Font());
    EXPECT_EQ(other.BackColor(), systemColor(ColorWindow));
    EXPECT_EQ(other.NormTextColor(), 0x800000u);
    EXPECT_EQ(other.HoverTextColor(), 0xFF0000u);
    EXPECT_EQ(other.URL(), QStringLiteral("mailto:sales@kelvane.example"));
    EXPECT_FALSE(other.Enabled());
    EXPECT_EQ(other.Caption(), QString());
    EXPECT_TRUE(other.NormUnderline());
    EXPECT_FALSE(other.HoverUnderline());
}

TEST_F(LinkLabelModelTest, ResizeRecordsWholeTwipsWithHalvesToEven) {
    struct Row {
        double width, height;
        std::int32_t recordedWidth, recordedHeight;
    };
    // The halves show the rule: 1575.5 goes up to 1576 but 1574.5 and 194.5 go down to 1574 and
    // 194, the even neighbour each time. 0.4 is simply nearer to 0.
    const Row rows[] = {{1575, 195, 1575, 195}, {1575.5, 194.5, 1576, 194}, {1574.5, 0.4, 1574, 0}};
    for (const Row &r : rows) {
        model.Resize(r.width, r.height);
        EXPECT_EQ(model.recordedWidth(), r.recordedWidth) << r.width;
        EXPECT_EQ(model.recordedHeight(), r.recordedHeight) << r.height;
    }
}

TEST_F(LinkLabelModelTest, PointerCountsAsOverWithTheFarEdgesInside) {
    model.Resize(1575, 195);
    struct Row {
        double x, y;
        bool over;
    };
    // Both far edges belong to the label, so x = 1575 is over and 1576 is not. The -0.5 row shows
    // that the position is not rounded first: to even it would become 0 and count as over.
    const Row rows[] = {
        {0, 0, true},       {1575, 195, true},  {1575, 0, true},   {0, 195, true},
        {787, 97, true},    {1576, 100, false}, {100, 196, false}, {-1, 100, false},
        {100, -0.5, false}, {-15, -15, false},
    };
    for (const Row &r : rows) {
        RecordingHost rowHost;
        // A fresh model starts out not hovered, so a row that is over cannot pass its hover on to
        // the next one.
        LinkLabelModel m(rowHost);
        rowHost.model = &m;
        m.Resize(1575, 195);
        m.MouseMove(r.x, r.y);
        EXPECT_EQ(m.isHovered(), r.over) << r.x << "," << r.y;
        EXPECT_EQ(rowHost.events.contains(QStringLiteral("capture")), r.over) << r.x << "," << r.y;
    }
}

TEST_F(LinkLabelModelTest, HoverSwitchesTheLookAndRepaintsOnlyWhenItChanges) {
    model.ReadProperties(PropertyBag{}, ambient());
    model.setNormTextColor(0x800000);
    model.setHoverTextColor(0xFF0000);
    model.Resize(1575, 195);
    clearRecords();

    struct Step {
        double x, y;
        QStringList events;
        bool hovered;
    };
    // The steps depend on their order. Each move releases the capture first and takes it again
    // only if the pointer is still over; holding it is what brings in the move at x = 1600,
    // outside the label, that ends the hover.
    const Step steps[] = {
        {10, 10, {"release", "capture", "repaint"}, true},
        {20, 10, {"release", "capture"}, true},    // moving within: no repaint
        {1575, 195, {"release", "capture"}, true}, // on the far corner: still over
        {1600, 10, {"release", "repaint"}, false}, // the captured move outside
        {1700, 10, {"release"}, false},            // outside, not hovering: nothing
    };
    for (const Step &s : steps) {
        clearRecords();
        model.MouseMove(s.x, s.y);
        EXPECT_EQ(host.events, s.events) << s.x;
        EXPECT_EQ(model.isHovered(), s.hovered) << s.x;
        if (s.events.contains(QStringLiteral("repaint"))) {
            // The copy must already show the new look, so the model has to switch the surface
            // before it repaints. The list was cleared before the move, so the last copy belongs
            // to this step.
            EXPECT_EQ(host.painted.back().textColor, s.hovered ? 0xFF0000u : 0x800000u);
            EXPECT_EQ(host.painted.back().fontUnderline, s.hovered);
        }
    }
}

TEST_F(LinkLabelModelTest, ThePointerGoneEndsTheHoverAsAMoveOutsideDoes) {
    model.ReadProperties(PropertyBag{}, ambient());
    model.setNormTextColor(0x800000);
    model.setHoverTextColor(0xFF0000);
    model.Resize(1575, 195);
    model.MouseMove(10, 10);
    clearRecords();
    model.pointerGone();
    EXPECT_FALSE(model.isHovered());
    // Unlike a move outside, which records "release" and then "repaint", this path makes no
    // release call.
    EXPECT_EQ(host.events, QStringList{"repaint"});
    EXPECT_EQ(model.surface().textColor, 0x800000u);
    EXPECT_FALSE(model.surface().fontUnderline);
    clearRecords();
    model.pointerGone();
    EXPECT_TRUE(host.events.isEmpty()) << "not hovering: nothing";
}

TEST_F(LinkLabelModelTest, SameColourOnHoverOnlyAddsTheUnderline) {
    // With nothing saved, both text colours come from the container and are equal, which leaves
    // the underline as the only visible sign of hovering.
    model.ReadProperties(PropertyBag{}, ambient());
    model.Resize(1575, 195);
    model.MouseMove(5, 5);
    EXPECT_EQ(model.surface().textColor, systemColor(ColorButtonText));
    EXPECT_TRUE(model.surface().fontUnderline);
    model.MouseMove(-5, 5);
    EXPECT_FALSE(model.surface().fontUnderline);
}

TEST_F(LinkLabelModelTest, ClickOpensTheUrlEvenWithAnEmptyCaption) {
    QStringList opened;
    // Replaces the process-wide opener, so no real browser or mail program starts. The lambda
    // refers to the local list, so the previous opener has to be put back before this test
    // returns.
    const UrlOpener previous = setUrlOpener([&](const QString &url) { opened << url; });
    model.ReadProperties(PropertyBag{}, ambient());
    model.setCaption(QString());
    model.setURL(QStringLiteral("mailto:sales@kelvane.example"));
    model.Click();
    setUrlOpener(previous);
    // Exactly one entry: the click opens the URL once, and the empty caption neither blocks it nor
    // changes the address.
    EXPECT_EQ(opened, QStringList{QStringLiteral("mailto:sales@kelvane.example")});
}

} // namespace
