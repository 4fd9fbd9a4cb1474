#include "controls/button/ButtonPropertySet.h"
#include "controls/button/ButtonLayout.h"

#include <QJsonDocument>
#include <QStringList>

#include <gtest/gtest.h>

using namespace bmi::controls;
using namespace bmi::platform;

namespace {

// A stand-alone control: stores its properties and records every call that
// reaches a setter, in order.
class RecordingControl : public ButtonProperties {
public:
    QStringList calls;

    FontRef font;
    QString caption;
    bool enabled = false;
    bool showFocus = false;
    OleColor textColor = 0;
    OleColor hoverColor = 0;
    OleColor backColor = 0;
    std::int32_t borderStyle = 0;
    PictureRef picture;
    OleColor maskColor = 0;
    std::int32_t orientation = 0;

    FontRef Font() const override { return font; }
    void setFont(FontRef f) override {
        font = f;
        calls << QStringLiteral("Font=") + (f ? f->name : QStringLiteral("none"));
    }
    void assignSurfaceFont(FontRef f) override {
        font = f;
        calls << QStringLiteral("surface font=") + (f ? f->name : QStringLiteral("none"));
    }
    QString Caption() const override { return caption; }
    void setCaption(const QString &c) override {
        caption = c;
        calls << QStringLiteral("Caption=") + c;
    }
    bool Enabled() const override { return enabled; }
    void setEnabled(bool b) override {
        enabled = b;
        calls << QStringLiteral("Enabled=%1").arg(b);
    }
    bool ShowFocus() const override { return showFocus; }
    void setShowFocus(bool b) override {
        showFocus = b;
        calls << QStringLiteral("ShowFocus=%1").arg(b);
    }
    OleColor TextColor() const override { return textColor; }
    void setTextColor(OleColor c) override {
        textColor = c;
        calls << QStringLiteral("TextColor=%1").arg(c, 0, 16);
    }
    OleColor HoverColor() const override { return hoverColor; }
    void setHoverColor(OleColor c) override {
        hoverColor = c;
        calls << QStringLiteral("HoverColor=%1").arg(c, 0, 16);
    }
    OleColor BackColor() const override { return backColor; }
    void setBackColor(OleColor c) override {
        backColor = c;
        calls << QStringLiteral("BackColor=%1").arg(c, 0, 16);
    }
    std::int32_t ButtonBorderStyle() const override { return borderStyle; }
    void setButtonBorderStyle(std::int32_t s) override {
        borderStyle = s;
        calls << QStringLiteral("ButtonBorderStyle=%1").arg(s);
    }
    PictureRef ButtonPicture() const override { return picture; }
    void setButtonPicture(PictureRef p) override {
        picture = p;
        calls << QStringLiteral("ButtonPicture=%1")
                     .arg(p ? QStringLiteral("set") : QStringLiteral("none"));
    }
    OleColor PictureMaskColor() const override { return maskColor; }
    void setPictureMaskColor(OleColor c) override {
        maskColor = c;
        calls << QStringLiteral("PictureMaskColor=%1").arg(c, 0, 16);
    }
    std::int32_t PictureOrientation() const override { return orientation; }
    void setPictureOrientation(std::int32_t o) override {
        orientation = o;
        calls << QStringLiteral("PictureOrientation=%1").arg(o);
    }
};

AmbientProperties ambient() {
    AmbientProperties a;
    a.font = makeFont(QStringLiteral("Verdana"), 8.25);
    a.displayName = QStringLiteral("KDWButton2");
    return a;
}

PropertyBag bagOf(const char *json) {
    return PropertyBag::fromJson(QJsonDocument::fromJson(json).object());
}

PictureRef smallPicture() {
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    return std::make_shared<StdPicture>(PictureType::Bitmap, image);
}

const QStringList kDefaultsApplied = {
    "Caption=KDWButton2",  "Enabled=1",           "ShowFocus=0",         "TextColor=80000012",
    "HoverColor=8000000d", "BackColor=8000000f",  "ButtonBorderStyle=0", "ButtonPicture=none",
    "PictureMaskColor=ff", "PictureOrientation=0"};

TEST(ButtonPropertySet, InitPropertiesSetsEveryPropertyInOrderThroughItsSetter) {
    RecordingControl control;
    const AmbientProperties a = ambient();
    InitProperties(control, a);
    EXPECT_EQ(control.calls, QStringList{"Font=Verdana"} + kDefaultsApplied);
    EXPECT_EQ(control.font, a.font) << "the ambient font object itself, not a copy";
}

TEST(ButtonPropertySet, ReadingAnEmptyBagAppliesTheReadDefaultsInOrder) {
    RecordingControl control;
    const AmbientProperties a = ambient();
    ReadProperties(control, PropertyBag{}, a);
    // The font goes straight to the surface, without the setter's layout.
    EXPECT_EQ(control.calls, QStringList{"surface font=Verdana"} + kDefaultsApplied);
    EXPECT_EQ(control.font, a.font) << "the ambient font object itself, not a copy";
}

TEST(ButtonPropertySet, ABadStoredValueIsSkippedAndTheRestIsRead) {
    RecordingControl control;
    control.textColor = 0x123456;
    control.caption = QStringLiteral("before");
    const PropertyBag bag = bagOf(R"({"font": 12, "caption": {"picture": ":/no/such.bmp"},
        "enabled": "maybe", "textcolor": "blue", "hovercolor": 255, "buttonpicture": "x",
        "pictureorientation": 2.5, "picturemaskcolor": [1]})");
    ReadProperties(control, bag, ambient());
    EXPECT_EQ(control.calls, (QStringList{"ShowFocus=0", "HoverColor=ff", "BackColor=8000000f",
                                          "ButtonBorderStyle=0"}));
    EXPECT_EQ(control.textColor, 0x123456u);
    EXPECT_EQ(control.caption, QStringLiteral("before"));
    EXPECT_EQ(control.font, nullptr);
}

TEST(ButtonPropertySet, KeysAreReadWithoutRegardToCase) {
    RecordingControl control;
    ReadProperties(control, bagOf(R"({"BUTTONBORDERSTYLE": 3, "ShowFocus": true})"), ambient());
    EXPECT_EQ(control.borderStyle, 3);
    EXPECT_TRUE(control.showFocus);
}

TEST(ButtonPropertySet, DefaultsAreLeftOutWhenWriting) {
    RecordingControl control;
    InitProperties(control, ambient());
    PropertyBag bag;
    WriteProperties(control, bag, ambient());
    EXPECT_TRUE(bag.values().empty()) << QJsonDocument(bag.toJson()).toJson().toStdString();

    // A font equal to the ambient one counts as the default too.
    control.font = makeFont(QStringLiteral("Verdana"), 8.25);
    WriteProperties(control, bag, ambient());
    EXPECT_TRUE(bag.values().empty());
}

TEST(ButtonPropertySet, AnEmptyCaptionIsStoredExplicitlyAndReadsBackEmpty) {
    RecordingControl control;
    InitProperties(control, ambient());
    control.caption.clear();
    PropertyBag bag;
    WriteProperties(control, bag, ambient());
    ASSERT_TRUE(bag.contains(QStringLiteral("Caption")));
    EXPECT_EQ(bag.toJson().value(QStringLiteral("caption")).toString(QStringLiteral("x")),
              QString());

    RecordingControl loaded;
    ReadProperties(loaded, PropertyBag::fromJson(bag.toJson()), ambient());
    EXPECT_EQ(loaded.caption, QString()) << "not the instance name";
}

TEST(ButtonPropertySet, ChangedPropertiesSurviveARoundTrip) {
    RecordingControl control;
    InitProperties(control, ambient());
    control.font = makeFont(QStringLiteral("Tahoma"), 10, 700);
    control.caption = QStringLiteral("Pay");
    control.enabled = false;
    control.showFocus = true;
    control.textColor = 0x00C00000;
    control.hoverColor = 0x00FF0000;
    control.backColor = 0x80000005;
    control.borderStyle = 7; // any value is kept
    control.picture = smallPicture();
    control.maskColor = 0x00FFFFFF;
    control.orientation = PictureRight;

    PropertyBag bag;
    WriteProperties(control, bag, ambient());
    EXPECT_EQ(bag.values().size(), 11u);
    for (const auto &[key, value] : bag.values())
        EXPECT_EQ(key, key.toLower());

    RecordingControl loaded;
    ReadProperties(loaded, bag, ambient());
    EXPECT_EQ(loaded.font, control.font) << "the same shared font object";
    EXPECT_EQ(loaded.caption, control.caption);
    EXPECT_EQ(loaded.enabled, control.enabled);
    EXPECT_EQ(loaded.showFocus, control.showFocus);
    EXPECT_EQ(loaded.textColor, control.textColor);
    EXPECT_EQ(loaded.hoverColor, control.hoverColor);
    EXPECT_EQ(loaded.backColor, control.backColor);
    EXPECT_EQ(loaded.borderStyle, control.borderStyle);
    EXPECT_EQ(loaded.picture, control.picture);
    EXPECT_EQ(loaded.maskColor, control.maskColor);
    EXPECT_EQ(loaded.orientation, control.orientation);

    // Through the stored form the values keep their types; the font comes
    // back equal.
    RecordingControl fromJson;
    ReadProperties(fromJson, PropertyBag::fromJson(bag.toJson()), ambient());
    ASSERT_TRUE(fromJson.font);
    EXPECT_EQ(*fromJson.font, *control.font);
    EXPECT_EQ(fromJson.backColor, 0x80000005u);
    EXPECT_EQ(fromJson.textColor, 0x00C00000u);
    EXPECT_FALSE(fromJson.enabled);
}

TEST(ButtonPropertySet, ASetPictureIsWrittenEveryTime) {
    RecordingControl control;
    InitProperties(control, ambient());
    control.picture = smallPicture();
    PropertyBag bag;
    WriteProperties(control, bag, ambient());
    EXPECT_EQ(toPicture(bag.readProperty(QStringLiteral("ButtonPicture"), PictureRef{})),
              control.picture);
}

} // namespace
