/*
 * Builds a modal dialog without a title bar from nested panels and frames, then fills in the
 * version text. The constructor runs in a fixed order: the base class loads the saved design and
 * creates the client area, buildControls uses both, and formLoad writes to a label that
 * buildControls made. CLOSE ends the dialog through accept(), and since the base class ignores
 * Escape, it is the one control wired here to do so.
 */
#include "ui/dialogs/frmAbout.h"

#include "maker/MakerValues.h"
#include "platform/OleColor.h"
#include "ui/dialogs/DialogControls.h"
#include "ui/form/FormBuilder.h"
#include "ui/form/VersionCaption.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

using namespace bmi::dialogs;
using namespace bmi::form;
using bmi::platform::rgbColor;
using bmi::platform::systemColor;

namespace {

const QString kTerms = QStringLiteral(
    "This program is freeware: you may use it, and give copies of it to others as long as "
    "you pass it on unchanged. Because it is free, it comes without technical support. "
    "Kelvane Inc. accepts no liability for any damage, to your health, your computer or "
    "anything else, that may come from using it. By using this program you agree to these "
    "terms. If you find a fault worth mentioning, please tell us through the e-mail link on "
    "the main window.");

QString advertisement() {
    return QStringLiteral(
               "Why not try a FREE trial of %1, our multi-award-winning web accelerator, "
               "featured in two international internet magazines? It dramatically speeds up any "
               "type of internet connection, and it is easy enough for a complete novice to use.")
        .arg(bmi::maker::productName(bmi::maker::Product::WebAccelerator));
}

} // namespace

frmAbout::frmAbout(QWidget *parent)
    : SecondaryWindow(parent, "frmAbout", {7425, 6180}, Border::DialogFrameNoTitle) {
    // No caption bar to read, but screen readers still need a name.
    setAccessibleName(QStringLiteral("About Kelvane Inc. BMI/THR Calculator"));
    buildControls();
    formLoad();
}

// Controls go into client(), not the window itself, or they would cover the 3-pixel frame painted
// around it. Offsets add up through the parents: Label1 at 480 in Frame1 at -90 in Picture1 at 100
// lies 490 twips below the client's top.
void frmAbout::buildControls() {
    QFrame *picture1 = panel(client(), "Picture1", {100, 100, 7335, 6015});
    setColor(picture1, QPalette::WindowText, systemColor(bmi::platform::ColorWindowText));

    auto *frame1 = place<CaptionlessFrame>(picture1, "Frame1", {0, -90, 7215, 6015});
    frame1->setFrameFont(designFont(QStringLiteral("MS Sans Serif"), 8.25));

    QFrame *picture2 = panel(frame1, "Picture2", {120, 5450, 6975, 495});
    m_cmdExit = button(picture2, "cmdExit", {0, 80, 6975, 375}, QStringLiteral("CLOSE"),
                       QStringLiteral("Click to Close this window."), windowFont(true));
    connect(m_cmdExit, &QPushButton::clicked, this, &QDialog::accept);

    // The link made below finds its saved values by its control name, so renaming it here alone
    // would lose them.
    auto *frame2 = place<CaptionlessFrame>(frame1, "Frame2", {120, 3240, 6975, 2175});
    label(frame2, "Label4", {120, 240, 6735, 1215}, advertisement());
    // The link to the web accelerator's download page, with its saved values.
    linkLabel(frame2, "KLinkLabel1", {1200, 1680, 4695, 255}, savedDesign());

    image(frame1, "Image1", {240, 360, 480, 480}, QStringLiteral(":/icons/bmi.png"),
          QStringLiteral("Program icon"));

    QLabel *label1 =
        label(frame1, "Label1", {1200, 480, 1815, 375}, QStringLiteral("Kelvane Inc."));
    label1->setFont(designFont(QStringLiteral("Verdana"), 14.25, true, true));
    // Wrapping, which label() turned on, and the font must be settled before sizeHint() is read
    // below. The box is 1815 twips, 121 pixels at 96 dpi: a hint of 140 widens it to 140, a hint
    // of 110 leaves it at 121.
    label1->setWordWrap(false);
    // The maker's name is never cut off: where the face drawn is wider than
    // the one the box was sized for, the box grows to the right, where the
    // frame is empty.
    label1->resize(std::max(label1->width(), label1->sizeHint().width()), label1->height());

    // Left empty until formLoad supplies the version caption.
    m_Label2 = label(frame1, "Label2", {240, 1080, 6855, 375}, QString());
    m_Label2->setFont(designFont(QStringLiteral("Verdana"), 12, true));
    setColor(m_Label2, QPalette::WindowText, rgbColor(0, 0, 0));

    const auto black = rgbColor(0, 0, 0);
    const auto white = rgbColor(255, 255, 255);
    new LineControl(frame1, "Line1", {120, 1680}, {7080, 1680}, black);
    new LineControl(frame1, "Line3", {120, 1690}, {7080, 1690}, white);
    // The box does not grow with its text: lines that wrap past 1215 twips, 81 pixels at 96 dpi,
    // are cut off.
    label(frame1, "Label3", {120, 1800, 6975, 1215}, kTerms);
    new LineControl(frame1, "Line2", {120, 3120}, {7080, 3120}, black);
    new LineControl(frame1, "Line4", {120, 3130}, {7080, 3130}, white);

    m_cmdExit->setFocus();
}

void frmAbout::formLoad() {
    // The version caption first, then the tooltip server.
    m_Label2->setText(bmi::form::versionCaption());
    callTipServer();
}
