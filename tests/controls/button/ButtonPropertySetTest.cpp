// The custom-drawn button's persisted set: a new instance, reading and
// writing the property bag, through the model and a surface that records.
#include "RecordingButtonHost.h"
#include "controls/button/ButtonModel.h"

#include <QJsonDocument>
#include <QStringList>

#include <gtest/gtest.h>

using namespace bmi::controls;
using namespace bmi::platform;
using bmi::test::RecordingButtonHost;

namespace {

// The instance name doubles as the default caption and the font as the default font, which is why
// kDefaults holds KDWButton2 and lists no font.
AmbientProperties ambient() {
    AmbientProperties a;
    a.font = makeFont(QStringLiteral("Verdana"), 8.25);
    a.displayName = QStringLiteral("KDWButton2");
    return a;
}

// Text that does not parse hands on an empty object, because QJsonDocument is then null; a typo in
// a literal would quietly turn a test into one of defaults.
PropertyBag bagOf(const char *json) {
    return PropertyBag::fromJson(QJsonDocument::fromJson(json).object());
}

PictureRef smallPicture() {
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    return std::make_shared<StdPicture>(PictureType::Bitmap, image);
}

// Every property but Font, in the order of the persisted set, as
// "Name=value".
QStringList valuesOf(const ButtonModel &m) {
    // Booleans print as 1 or 0 and colours in base 16 without padding, the form kDefaults uses.
    // Font is compared apart, since some checks ask for the same object and others for an equal
    // one.
    return {QStringLiteral("Caption=") + m.Caption(),
            QStringLiteral("Enabled=%1").arg(m.Enabled()),
            QStringLiteral("ShowFocus=%1").arg(m.ShowFocus()),
            QStringLiteral("TextColor=%1").arg(m.TextColor(), 0, 16),
            QStringLiteral("HoverColor=%1").arg(m.HoverColor(), 0, 16),
            QStringLiteral("BackColor=%1").arg(m.BackColor(), 0, 16),
            QStringLiteral("ButtonBorderStyle=%1").arg(m.ButtonBorderStyle()),
            QStringLiteral("ButtonPicture=%1")
                .arg(m.ButtonPicture() ? QStringLiteral("set") : QStringLiteral("none")),
            QStringLiteral("PictureMaskColor=%1").arg(m.PictureMaskColor(), 0, 16),
            QStringLiteral("PictureOrientation=%1").arg(m.PictureOrientation())};
}

// The three values with the high bit set name system colours; ff is plain red, whose byte is the
// lowest.
const QStringList kDefaults = {"Caption=KDWButton2",  "Enabled=1",           "ShowFocus=0",
                               "TextColor=80000012",  "HoverColor=8000000d", "BackColor=8000000f",
                               "ButtonBorderStyle=0", "ButtonPicture=none",  "PictureMaskColor=ff",
                               "PictureOrientation=0"};

// The order matters: recorded signals are compared with this list element by element.
const QStringList kAfterFont = {
    "Caption",   "Enabled",           "ShowFocus",     "TextColor",        "HoverColor",
    "BackColor", "ButtonBorderStyle", "ButtonPicture", "PictureMaskColor", "PictureOrientation"};

// The setters signal, so the recorded names prove both the order and that no property was stored
// without its setter.
TEST(ButtonPropertySet, InitPropertiesSetsEveryPropertyInOrderThroughItsSetter) {
    RecordingButtonHost host;
    const AmbientProperties a = ambient();
    ButtonModel model(host, a);
    model.InitProperties();
    EXPECT_EQ(host.notified(), QStringList{"Font"} + kAfterFont);
    EXPECT_EQ(valuesOf(model), kDefaults);
    EXPECT_EQ(model.Font(), a.font) << "the ambient font object itself, not a copy";
}

TEST(ButtonPropertySet, ReadingAnEmptyBagAppliesTheReadDefaultsInOrder) {
    RecordingButtonHost host;
    const AmbientProperties a = ambient();
    ButtonModel model(host, a);
    model.ReadProperties(PropertyBag{});
    // The font goes straight to the surface, without the setter's layout,
    // repaint and signal; the caption is laid out in it.
    EXPECT_EQ(host.calls.mid(0, 4),
              (QStringList{"surface font=Verdana", "measure", "paint", "notify:Caption"}));
    // Font is missing from this list because reading stores it without its setter; the other ten
    // go through theirs even when the bag holds nothing.
    EXPECT_EQ(host.notified(), kAfterFont);
    EXPECT_EQ(valuesOf(model), kDefaults);
    EXPECT_EQ(model.Font(), a.font) << "the ambient font object itself, not a copy";
}

// A value of the wrong kind leaves the property as it was and raises no signal, while a missing
// key counts as the default and does signal. Of the eight keys only hovercolor holds a usable
// value; ShowFocus, BackColor and ButtonBorderStyle are absent.
TEST(ButtonPropertySet, ABadStoredValueIsSkippedAndTheRestIsRead) {
    RecordingButtonHost host;
    ButtonModel model(host, ambient());
    // Neither this colour nor the caption below is a default, so the checks can tell a kept value
    // from one that was reset.
    model.setTextColor(0x123456);
    model.setCaption(QStringLiteral("before"));
    const FontRef font = model.Font();
    host.calls.clear();
    const PropertyBag bag = bagOf(R"({"font": 12, "caption": {"picture": ":/no/such.bmp"},
        "enabled": "maybe", "textcolor": "blue", "hovercolor": 255, "buttonpicture": "x",
        "pictureorientation": 2.5, "picturemaskcolor": [1]})");
    model.ReadProperties(bag);
    EXPECT_EQ(host.notified(),
              (QStringList{"ShowFocus", "HoverColor", "BackColor", "ButtonBorderStyle"}));
    EXPECT_FALSE(model.ShowFocus());
    EXPECT_EQ(model.HoverColor(), 0xFFu);
    EXPECT_EQ(model.BackColor(), 0x8000000Fu);
    EXPECT_EQ(model.ButtonBorderStyle(), 0);
    EXPECT_EQ(model.TextColor(), 0x123456u);
    EXPECT_EQ(model.Caption(), QStringLiteral("before"));
    EXPECT_EQ(model.Font(), font);
    EXPECT_TRUE(host.calls.filter(QStringLiteral("surface font")).isEmpty());
}

TEST(ButtonPropertySet, KeysAreReadWithoutRegardToCase) {
    RecordingButtonHost host;
    ButtonModel model(host, ambient());
    model.ReadProperties(bagOf(R"({"BUTTONBORDERSTYLE": 3, "ShowFocus": true})"));
    EXPECT_EQ(model.ButtonBorderStyle(), 3);
    EXPECT_TRUE(model.ShowFocus());
}

TEST(ButtonPropertySet, DefaultsAreLeftOutWhenWriting) {
    RecordingButtonHost host;
    ButtonModel model(host, ambient());
    model.InitProperties();
    PropertyBag bag;
    model.WriteProperties(bag);
    EXPECT_TRUE(bag.values().empty()) << QJsonDocument(bag.toJson()).toJson().toStdString();

    // A font equal to the ambient one counts as the default too.
    model.setFont(makeFont(QStringLiteral("Verdana"), 8.25));
    // makeFont builds a second object, so this passes only if fonts are compared by value rather
    // than by pointer.
    model.WriteProperties(bag);
    EXPECT_TRUE(bag.values().empty());
}

// The default caption is the instance name, so an empty one differs from it and must be written;
// left out, it would come back as KDWButton2.
TEST(ButtonPropertySet, AnEmptyCaptionIsStoredExplicitlyAndReadsBackEmpty) {
    RecordingButtonHost host;
    ButtonModel model(host, ambient());
    model.InitProperties();
    model.setCaption(QString());
    PropertyBag bag;
    model.WriteProperties(bag);
    ASSERT_TRUE(bag.contains(QStringLiteral("Caption")));
    // The fallback x appears if the value is missing or not a string, which an empty result alone
    // would hide.
    EXPECT_EQ(bag.toJson().value(QStringLiteral("caption")).toString(QStringLiteral("x")),
              QString());

    ButtonModel loaded(host, ambient());
    loaded.ReadProperties(PropertyBag::fromJson(bag.toJson()));
    EXPECT_EQ(loaded.Caption(), QString()) << "not the instance name";
}

// Each value differs from its default, otherwise WriteProperties would leave it out and the count
// of 11 would fail.
TEST(ButtonPropertySet, ChangedPropertiesSurviveARoundTrip) {
    RecordingButtonHost host;
    ButtonModel model(host, ambient());
    model.InitProperties();
    model.setFont(makeFont(QStringLiteral("Tahoma"), 10, 700));
    model.setCaption(QStringLiteral("Pay"));
    model.setEnabled(false);
    model.setShowFocus(true);
    model.setTextColor(0x00C00000);
    model.setHoverColor(0x00FF0000);
    // The high bit makes this -2147483643 as a signed 32-bit number, so it checks that such a
    // colour survives storage.
    model.setBackColor(0x80000005);
    model.setButtonBorderStyle(7); // any value is kept
    model.setButtonPicture(smallPicture());
    model.setPictureMaskColor(0x00FFFFFF);
    model.setPictureOrientation(PictureRight);

    PropertyBag bag;
    model.WriteProperties(bag);
    EXPECT_EQ(bag.values().size(), 11u);
    for (const auto &[key, value] : bag.values())
        EXPECT_EQ(key, key.toLower());

    ButtonModel loaded(host, ambient());
    loaded.ReadProperties(bag);
    // A bag in memory hands over the shared pointers themselves, so this check and the next
    // compare addresses.
    EXPECT_EQ(loaded.Font(), model.Font()) << "the same shared font object";
    EXPECT_EQ(loaded.ButtonPicture(), model.ButtonPicture()) << "the same shared picture";
    EXPECT_EQ(valuesOf(loaded), valuesOf(model));

    // Through the stored form the values keep their types; the font comes
    // back equal.
    ButtonModel fromJson(host, ambient());
    fromJson.ReadProperties(PropertyBag::fromJson(bag.toJson()));
    ASSERT_TRUE(fromJson.Font());
    EXPECT_EQ(*fromJson.Font(), *model.Font());
    EXPECT_EQ(fromJson.BackColor(), 0x80000005u);
    EXPECT_EQ(fromJson.TextColor(), 0x00C00000u);
    EXPECT_FALSE(fromJson.Enabled());
}

TEST(ButtonPropertySet, ASetPictureIsWrittenEveryTime) {
    RecordingButtonHost host;
    ButtonModel model(host, ambient());
    model.InitProperties();
    model.setButtonPicture(smallPicture());
    PropertyBag bag;
    model.WriteProperties(bag);
    // The fallback is a null picture, so a bag without the key would fail this comparison, which
    // is by address.
    EXPECT_EQ(toPicture(bag.readProperty(QStringLiteral("ButtonPicture"), PictureRef{})),
              model.ButtonPicture());
}

} // namespace
