#include "controls/button/KDWButton.h"
#include "controls/linklabel/KLinkLabel.h"
#include "support/EveryWindow.h"
#include "support/Recorders.h"
#include "support/TempSettings.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One caption and the room its control gives it.
struct Caption {
    QString control;
    QString text;
    QFont font;
    QRect box;
    int flags = 0;
};

QString nameOf(const QWidget *window, const QWidget *control) {
    QString name = window->objectName() + u'.' + control->objectName();
    const QVariant index = control->property("index");
    if (index.isValid())
        name += QStringLiteral("(%1)").arg(index.toInt());
    return name;
}

// Every caption of `window`: labels, push buttons, options, frame titles,
// hyperlink labels and custom-drawn buttons, each with the font it is drawn
// in and the part of the control the toolkit draws it into.
std::vector<Caption> captionsOf(const QWidget *window) {
    std::vector<Caption> captions;
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        Caption c{nameOf(window, w), {}, w->font(), w->rect(), Qt::AlignLeft | Qt::AlignTop};
        if (const auto *label = qobject_cast<const QLabel *>(w)) {
            c.text = label->text();
            c.box = label->contentsRect();
            c.flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        } else if (const auto *button = qobject_cast<const QPushButton *>(w)) {
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            c.text = button->text();
            // The style centres the caption in the contents' width; above
            // and below, the Windows style's padding is narrower than a line
            // of text and the caption reaches into it, as it does on
            // Windows itself: there it must stay inside the bevel.
            const QStyle *style = button->style();
            const QRect contents =
                style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            const int bevel = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
            const QRect inside = button->rect().adjusted(bevel, bevel, -bevel, -bevel);
            c.box = QRect(contents.left(), inside.top(), contents.width(), inside.height());
            c.flags = Qt::AlignCenter;
        } else if (const auto *option = qobject_cast<const QRadioButton *>(w)) {
            QStyleOptionButton style;
            style.initFrom(option);
            style.text = option->text();
            c.text = option->text();
            c.box = option->style()->subElementRect(QStyle::SE_RadioButtonContents, &style, option);
            c.flags = Qt::AlignLeft | Qt::AlignVCenter;
        } else if (const auto *frame = qobject_cast<const QGroupBox *>(w)) {
            c.text = frame->title();
        } else if (const auto *link = qobject_cast<const KLinkLabel *>(w)) {
            c.text = link->Caption();
            if (link->Font())
                c.font = link->Font()->toQFont();
        } else if (const auto *button = qobject_cast<const KDWButton *>(w)) {
            c.text = button->Caption();
            if (button->Font())
                c.font = button->Font()->toQFont();
            c.flags = Qt::AlignCenter;
        }
        if (!c.text.isEmpty())
            captions.push_back(c);
    }
    return captions;
}

// Every caption of the four windows fits the box its control gives it, in
// the faces the fonts resolve to here: the whole line where a caption is one
// line, all the wrapped lines where the label wraps.
TEST(CaptionFitTest, EveryCaptionOfEveryWindowFitsItsBox) {
    bmi::test::TempSettings settings;
    bmi::test::SeamRecorder seams;
    for (const auto &make : bmi::test::everyWindow()) {
        const std::unique_ptr<QWidget> window = make();
        const std::vector<Caption> captions = captionsOf(window.get());
        EXPECT_FALSE(captions.empty()) << window->objectName().toStdString();
        for (const Caption &c : captions) {
            const QRect needed = QFontMetrics(c.font).boundingRect(c.box, c.flags, c.text);
            EXPECT_TRUE(needed.width() <= c.box.width() && needed.height() <= c.box.height())
                << c.control.toStdString() << " \"" << c.text.toStdString() << "\" in "
                << QFontInfo(c.font).family().toStdString() << " " << c.font.pointSizeF()
                << " pt needs " << needed.width() << " x " << needed.height() << ", has "
                << c.box.width() << " x " << c.box.height();
        }
    }
}

} // namespace
