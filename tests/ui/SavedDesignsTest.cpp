// The windows' saved designs against the controls that load them and the
// maker's values they repeat.
#include "controls/button/KDWButton.h"
#include "controls/linklabel/KLinkLabel.h"
#include "maker/MakerValues.h"
#include "support/EveryWindow.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"
#include "support/TempSettings.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString text(const QJsonObject &object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The window's design as its file holds it.
QJsonObject designOf(const QWidget &window) {
    QFile file(QStringLiteral(":/designs/%1.json").arg(window.objectName()));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// A custom control loaded from its window's design and saved again stores
// what the design's file holds: every key read is kept, with its value, and
// nothing is added.
TEST(SavedDesigns, EachCustomControlSavesItsDesignBackUnchanged) {
    bmi::test::TempSettings settings;
    bmi::test::SeamRecorder seams;
    int controls = 0;
    for (const auto &make : bmi::test::everyWindow()) {
        const std::unique_ptr<QWidget> window = make();
        const QJsonObject design = designOf(*window);
        for (const KDWButton *button : window->findChildren<KDWButton *>()) {
            bmi::platform::PropertyBag saved;
            button->WriteProperties(saved);
            EXPECT_EQ(text(saved.toJson()), text(design.value(button->objectName()).toObject()))
                << window->objectName().toStdString() << "." << button->objectName().toStdString();
            ++controls;
        }
        for (const KLinkLabel *link : window->findChildren<KLinkLabel *>()) {
            bmi::platform::PropertyBag saved;
            link->WriteProperties(saved,
                                  KLinkLabel::ambientOf(link->parentWidget(), link->objectName()));
            EXPECT_EQ(text(saved.toJson()), text(design.value(link->objectName()).toObject()))
                << window->objectName().toStdString() << "." << link->objectName().toStdString();
            ++controls;
        }
    }
    EXPECT_EQ(controls, 4) << "the donation button and the three links";
}

// The addresses the links show and open are the maker's, which the program
// keeps in one place; the saved designs repeat them and must not drift
// from it.
TEST(SavedDesigns, TheLinksShowAndOpenTheMakersValues) {
    using bmi::maker::Product;
    const QString homePage = QString::fromLatin1(bmi::maker::kHomePage);
    struct Row {
        const char *window;
        const char *link;
        QString caption; // empty: the caption is the window's own text
        QString url;
    };
    const Row rows[] = {
        {"frmMain",
         "KLinkLabel2",
         {},
         QStringLiteral("mailto:") + QLatin1String(bmi::maker::kSalesAddress)},
        {"frmMain", "KLinkLabel1", QUrl(homePage).host(), homePage},
        {"frmAbout", "KLinkLabel1", {}, bmi::maker::downloadPage(Product::WebAccelerator)},
    };
    bmi::test::TempSettings settings;
    bmi::test::SeamRecorder seams;
    int checked = 0;
    for (const auto &make : bmi::test::everyWindow()) {
        const std::unique_ptr<QWidget> window = make();
        for (const Row &r : rows) {
            if (window->objectName() != QLatin1String(r.window))
                continue;
            const auto *link = window->findChild<KLinkLabel *>(QLatin1String(r.link));
            ASSERT_NE(link, nullptr) << r.window << "." << r.link;
            EXPECT_EQ(link->URL(), r.url) << r.window << "." << r.link;
            if (!r.caption.isEmpty()) {
                EXPECT_EQ(link->Caption(), r.caption) << r.window << "." << r.link;
            }
            ++checked;
        }
    }
    EXPECT_EQ(checked, 3) << "every row's window was made";
}

} // namespace
