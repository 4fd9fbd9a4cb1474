/*
 * Checks how property values are stored by name, converted and carried through JSON. A write gives
 * a value together with its default and a read gives a default of its own, so a bag holds only
 * what differs and the reader supplies the rest. The conversions return an optional, which keeps a
 * value that cannot be converted apart from one that is false, empty or null. SavedDesign puts one
 * such bag behind each control's name.
 */
#include "platform/PropertyBag.h"

#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace bmi::platform;

namespace {

// Text that does not parse gives an empty object and no failure, so a slip in a test's JSON shows
// up only as absent keys.
QJsonObject json(const char *text) {
    return QJsonDocument::fromJson(text).object();
}

TEST(PropertyBag, KeysMatchWithoutCaseAndAreStoredInLowerCase) {
    PropertyBag bag;
    bag.writeProperty(QStringLiteral("ButtonBorderStyle"), std::int32_t{1}, std::int32_t{0});
    EXPECT_TRUE(bag.contains(QStringLiteral("BUTTONBORDERSTYLE")));
    EXPECT_EQ(bag.values().begin()->first, QStringLiteral("buttonborderstyle"));
    EXPECT_EQ(toInt32(bag.readProperty(QStringLiteral("buttonBorderStyle"), std::int32_t{0})), 1);
}

TEST(PropertyBag, ValueEqualToItsWriteDefaultIsLeftOut) {
    PropertyBag bag;
    bag.writeProperty(QStringLiteral("Enabled"), true, true);
    // An empty string is a value of its own: it differs from the default, so it is stored, and the
    // read below returns it instead of x.
    bag.writeProperty(QStringLiteral("Caption"), QString(), QStringLiteral("KDWButton2"));
    bag.writeProperty(QStringLiteral("TextColor"), std::int32_t{5}, std::int32_t{5});
    EXPECT_FALSE(bag.contains(QStringLiteral("Enabled")));
    EXPECT_FALSE(bag.contains(QStringLiteral("TextColor")));
    ASSERT_TRUE(bag.contains(QStringLiteral("Caption")));
    EXPECT_EQ(toText(bag.readProperty(QStringLiteral("Caption"), QStringLiteral("x"))), QString());
    // Writing the default again removes an earlier stored value.
    bag.writeProperty(QStringLiteral("Caption"), QStringLiteral("KDWButton2"),
                      QStringLiteral("KDWButton2"));
    EXPECT_FALSE(bag.contains(QStringLiteral("Caption")));
}

TEST(PropertyBag, AbsentKeyReadsItsDefault) {
    PropertyBag bag;
    EXPECT_EQ(toInt32(bag.readProperty(QStringLiteral("PictureMaskColor"), std::int32_t{255})),
              255);
}

TEST(PropertyBag, ConversionsFailOnTheWrongKind) {
    const FontRef font = makeFont(QStringLiteral("Tahoma"), 8.25);
    EXPECT_EQ(toInt32(QStringLiteral("12")), 12);
    // A true becomes -1, all bits set, and not 1; in the other direction -1 reads as true.
    EXPECT_EQ(toInt32(true), -1);
    EXPECT_FALSE(toInt32(QStringLiteral("abc")));
    // Larger than 2147483647, the greatest std::int32_t: the conversion fails and neither wraps
    // nor clamps.
    EXPECT_FALSE(toInt32(QStringLiteral("99999999999")));
    EXPECT_FALSE(toInt32(font));
    EXPECT_FALSE(toInt32(std::monostate{}));
    EXPECT_EQ(toBool(std::int32_t{-1}), true);
    // Compared with false because a bare EXPECT_FALSE would also pass for an empty optional, which
    // is what the unreadable "maybe" gives.
    EXPECT_EQ(toBool(QStringLiteral("False")), false);
    EXPECT_FALSE(toBool(QStringLiteral("maybe")));
    EXPECT_FALSE(toText(font));
    EXPECT_FALSE(toFont(QStringLiteral("Tahoma")));
    EXPECT_FALSE(toPicture(std::int32_t{1}));
    // A null picture is still a picture value, so the conversion succeeds and holds null.
    EXPECT_EQ(toPicture(PictureRef{}), PictureRef{});
}

TEST(PropertyBag, JsonRoundTripKeepsTypes) {
    const PropertyBag bag = PropertyBag::fromJson(json(R"({
        "Caption": "", "enabled": false, "buttonborderstyle": 1, "textcolor": -2147483630,
        "font": {"name": "Tahoma", "size": 8.25, "weight": 700},
        "bad": [1, 2], "fraction": 1.5, "missingpicture": {"picture": ":/no/such.bmp"}})"));
    EXPECT_EQ(toText(bag.readProperty(QStringLiteral("caption"), QStringLiteral("x"))), QString());
    EXPECT_EQ(toBool(bag.readProperty(QStringLiteral("Enabled"), true)), false);
    // -2147483630 is -2147483648 + 18, so its bits are 0x80000012: the high bit survives the trip
    // through a JSON number.
    EXPECT_EQ(toInt32(bag.readProperty(QStringLiteral("TextColor"), std::int32_t{0})),
              static_cast<std::int32_t>(0x80000012u));
    const auto font = toFont(bag.readProperty(QStringLiteral("Font"), FontRef{}));
    ASSERT_TRUE(font);
    EXPECT_EQ((*font)->name, QStringLiteral("Tahoma"));
    EXPECT_EQ((*font)->weight, 700);
    for (const char *unreadable : {"bad", "fraction", "missingpicture"}) {
        // An entry that cannot be read is not treated as absent: if it were, the default 7 would
        // come back and toInt32 would succeed.
        const PropertyValue v = bag.readProperty(QLatin1String(unreadable), std::int32_t{7});
        EXPECT_FALSE(toInt32(v)) << unreadable;
        EXPECT_FALSE(toPicture(v)) << unreadable;
    }
    const PropertyBag again = PropertyBag::fromJson(bag.toJson());
    EXPECT_EQ(toInt32(again.readProperty(QStringLiteral("buttonborderstyle"), std::int32_t{0})), 1);
    EXPECT_EQ((*toFont(again.readProperty(QStringLiteral("font"), FontRef{})))->size, 8.25);
}

TEST(PropertyBag, NoPictureIsStoredAsNothingAndReadsBackAsNoPicture) {
    PropertyBag bag;
    // The null picture is left out although it does not equal the default given here, the number
    // 1.
    bag.writeProperty(QStringLiteral("ButtonPicture"), PictureRef{}, std::int32_t{1});
    EXPECT_FALSE(bag.contains(QStringLiteral("ButtonPicture")));
    EXPECT_EQ(toPicture(bag.readProperty(QStringLiteral("ButtonPicture"), PictureRef{})),
              PictureRef{});
    // A picture is stored even when an earlier write left the key out.
    const auto picture =
        std::make_shared<StdPicture>(PictureType::Bitmap, QImage(2, 2, QImage::Format_RGB32));
    bag.writeProperty(QStringLiteral("ButtonPicture"), PictureRef(picture), std::int32_t{1});
    EXPECT_EQ(toPicture(bag.readProperty(QStringLiteral("ButtonPicture"), PictureRef{})),
              PictureRef(picture));
}

// Designs are resources of the program, and the pictures they name must be
// too: a path on disk is never opened, even when it names a readable image.
// The picture read is the platform's own resource, the program icon.
TEST(PropertyBag, PicturesAreReadFromTheResourcesOnly) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString onDisk = dir.filePath(QStringLiteral("picture.png"));
    ASSERT_TRUE(QImage(4, 4, QImage::Format_RGB32).save(onDisk));
    ASSERT_TRUE(loadPicture(onDisk)) << "the file itself is a readable image";

    struct Row {
        const char *what;
        QString path;
        bool loads;
    };
    // Only a path beginning with :/ is taken as a resource; the same icon written as a qrc: URL is
    // refused.
    const Row rows[] = {
        {"a resource path", QStringLiteral(":/icons/bmi.png"), true},
        {"an absolute path on disk", onDisk, false},
        {"a file URL", QUrl::fromLocalFile(onDisk).toString(), false},
        {"a resource URL", QStringLiteral("qrc:/icons/bmi.png"), false},
        {"a drive-letter path", QStringLiteral("C:/pictures/donate.bmp"), false},
        {"a path relative to the working folder", QStringLiteral("picture.png"), false},
    };
    // The relative path must name a file that exists, or its row would prove nothing, so the
    // working folder becomes the one holding picture.png. The loop uses EXPECT and not ASSERT, so
    // a failed row does not skip the line that restores the folder.
    const QString previousFolder = QDir::currentPath();
    QDir::setCurrent(dir.path());
    for (const Row &r : rows) {
        QJsonObject object;
        object.insert(QStringLiteral("buttonpicture"),
                      QJsonObject{{QStringLiteral("picture"), r.path}});
        const PropertyValue value = PropertyBag::fromJson(object).readProperty(
            QStringLiteral("ButtonPicture"), PictureRef{});
        const auto picture = toPicture(value);
        // A failed conversion and a null picture both count as not loaded.
        EXPECT_EQ(picture.has_value() && *picture, r.loads) << r.what;
        if (r.loads && picture && *picture) {
            EXPECT_EQ((*picture)->source(), r.path) << r.what;
        }
    }
    QDir::setCurrent(previousFolder);
}

TEST(SavedDesign, GivesEachControlItsOwnBag) {
    const SavedDesign design = SavedDesign::fromJson(
        json(R"({"KDWButton2": {"caption": ""}, "TipServerCtl1": {"icon": 1}})"));
    EXPECT_TRUE(design.bag(QStringLiteral("KDWButton2")).contains(QStringLiteral("Caption")));
    EXPECT_EQ(toInt32(design.bag(QStringLiteral("TipServerCtl1"))
                          .readProperty(QStringLiteral("Icon"), std::int32_t{0})),
              1);
    // An unknown control gets an empty bag, so reads from it give their defaults.
    EXPECT_TRUE(design.bag(QStringLiteral("Nobody")).values().empty());
}

} // namespace
