/*
 * Builds a fixed-size modal dialog that shows constant texts in a column, divided by paired lines,
 * above a CLOSE button. Everything happens in the constructor: the controls are laid out first,
 * then the tooltip server is called. After that the window only waits for CLOSE, which ends it
 * through accept(), or for the caption's close box, as the base class ignores Escape.
 */
#include "ui/dialogs/frmDescribe.h"

#include "platform/OleColor.h"
#include "ui/dialogs/DialogControls.h"
#include "ui/form/FormBuilder.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

using namespace bmi::dialogs;
using namespace bmi::form;
using bmi::platform::rgbColor;
using bmi::platform::systemColor;

namespace {

const QString kSource = QStringLiteral("Source: Healthy Living Monthly, www.healthyliving.example");

// The figures are typed into the text; nothing here computes them, so they must be edited by hand
// if the advice changes.
const QString kQuotation = QStringLiteral(
    "\"When it comes to health risks, how much body fat you carry matters more than what you "
    "weigh. The Body Mass Index (BMI), your weight in relation to your height, is a good "
    "indicator of excess body fat. A healthy BMI lies between 19 and 24.9; a BMI of 30 or "
    "more is obese.\"");

const QString kOpinion = QStringLiteral(
    "In my personal opinion the BMI is only a general guide. It takes no account of muscle "
    "or water mass, so a muscular athlete in top condition could be rated obese. It suits "
    "the average person who gets little exercise during the day.");

// The label shows plain text, so the two line breaks appear as a blank line between paragraphs,
// and markup would be shown literally.
const QString kHeartRate = QStringLiteral(
    "This program also calculates your Target Heart Rate (THR). Both values change from week "
    "to week, so check them now and then. The THR is the optimum heart rate to keep during "
    "exercise, usually 60% to 85% of your heart's maximum rate. Below it you lose the "
    "benefit of the exercise; above it the exercise turns anaerobic.\n\n"
    "To learn more, type \"Target Heart Rate\" and \"Body Mass Index\" into any search "
    "engine.");

} // namespace

frmDescribe::frmDescribe(QWidget *parent)
    : SecondaryWindow(parent, "frmDescribe", {8805, 7785}, Border::FixedSingle) {
    setWindowTitle(QStringLiteral("What is a BMI?"));
    buildControls();
    // The whole load: the tooltip server's one call.
    callTipServer();
}

void frmDescribe::buildControls() {
    // With this border client() is the window itself, so these offsets count from its inner
    // top-left corner. The button needs no member: its parent panel owns it and no other method
    // uses it.
    QFrame *picture2 = panel(client(), "Picture2", {70, 7200, 8655, 495});
    QPushButton *cmdExit = button(picture2, "cmdExit", {50, 80, 8535, 375}, QStringLiteral("CLOSE"),
                                  QStringLiteral("Click to Close this window."), windowFont(true));
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::accept);

    QFrame *picture1 = panel(client(), "Picture1", {100, 100, 8775, 7095});
    setColor(picture1, QPalette::WindowText, systemColor(bmi::platform::ColorWindowText));
    auto *frame1 = place<CaptionlessFrame>(picture1, "Frame1", {50, 0, 8535, 7095});

    QLabel *label1 = label(frame1, "Label1", {1080, 240, 6615, 375}, kSource);
    label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label1->setFont(windowFont(true));
    setColor(label1, QPalette::WindowText, rgbColor(128, 128, 128));

    const auto text = systemColor(bmi::platform::ColorWindowText);
    const auto white = rgbColor(255, 255, 255);
    // Each divider is a text-coloured line with a white one just below, which reads as a groove.
    // This pair is 15 twips apart, exactly one pixel at 96 dpi; the pairs further down are 10
    // apart, less than a pixel.
    new LineControl(frame1, "Line1", {1200, 720}, {7320, 720}, text);
    new LineControl(frame1, "Line5", {1200, 735}, {7320, 735}, white);

    QLabel *label2 = label(frame1, "Label2", {120, 840, 8175, 855}, kQuotation);
    // Replaces the upright font that label() set; the last argument is italic.
    label2->setFont(designFont(QStringLiteral("Verdana"), 8.25, false, true));

    new LineControl(frame1, "Line2", {1080, 1800}, {7320, 1800}, text);
    new LineControl(frame1, "Line4", {1080, 1810}, {7320, 1810}, white);
    label(frame1, "Label3", {120, 2040, 8175, 2055}, kOpinion);
    new LineControl(frame1, "Line3", {960, 4320}, {7320, 4320}, text);
    new LineControl(frame1, "Line6", {960, 4330}, {7320, 4330}, white);
    label(frame1, "Label4", {240, 4560, 8175, 2415}, kHeartRate);

    // Gives CLOSE the focus when the window opens, so Enter or Space closes it at once.
    cmdExit->setFocus();
}
