/*
 * Lays out a fixed-size modal dialog in two halves and turns clicks on its numbered buttons and
 * pictures into opened web pages. A click carries the member's index to its array's handler, which
 * asks downloadPageFor for a page and passes it to openUrl. The indexes given to add() therefore
 * tie the layout to the pages, and the button and picture arrays run in opposite order. CLOSE
 * bypasses this path and closes the program's windows.
 */
#include "ui/dialogs/frmAD.h"

#include "maker/MakerValues.h"
#include "platform/OleColor.h"
#include "platform/Seams.h"
#include "ui/dialogs/DownloadPages.h"
#include "ui/form/FormBuilder.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

using namespace bmi::dialogs;
using namespace bmi::form;
using bmi::maker::Product;
using bmi::maker::productName;
using bmi::platform::rgbColor;
using bmi::platform::systemColor;

namespace {

const QString kThanks = QStringLiteral(
    "Thank you for using Kelvane Inc.'s BMI/THR calculator. We hope that you continue to use "
    "this freeware health utility and improve your life.");

// Built on each call, so the product name is looked up while the window is being made and not
// during static initialisation.
QString acceleratorPitch() {
    return QStringLiteral(
               "Since you are at your computer already, why not download a free trial of our "
               "famous %1? Featured in well-known magazine articles and on their cover CDs, it "
               "dramatically speeds up your web surfing with a proven method.")
        .arg(productName(Product::WebAccelerator));
}

QString toolkitPitch() {
    return QStringLiteral(
               "%1 combines the important war-driving (wireless network discovery) tools in one "
               "powerful package, so you need no separate programs cluttering your desktop. Its "
               "features include MAC address spoofing and share browsing. Download your free "
               "trial today!")
        .arg(productName(Product::WirelessToolkit));
}

QFont tahoma(bool bold = false) {
    return designFont(QStringLiteral("Tahoma"), 8.25, bold);
}

QPushButton *downloadButton(QWidget *parent, QRect twips, const QString &tip) {
    return button(parent, "Command1", twips, QStringLiteral("DOWNLOAD IT!"), tip, windowFont(true));
}

// label() has already set the window font and left alignment, so these settings must follow it. An
// 18 pt font is 24 pixels at 96 dpi and the 495-twip boxes are 33, room for one line only.
QLabel *slogan(QWidget *parent, QRect twips, const QString &text) {
    QLabel *l = label(parent, "Label3", twips, text);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->setFont(designFont(QStringLiteral("Verdana"), 18, true));
    setColor(l, QPalette::WindowText, rgbColor(255, 255, 255));
    return l;
}

} // namespace

frmAD::frmAD(QWidget *parent)
    : SecondaryWindow(parent, "frmAD", {7335, 9435}, Border::FixedSingle) {
    setWindowTitle(
        QStringLiteral("Get FREE copies of %1 and %2")
            .arg(productName(Product::WebAccelerator), productName(Product::WirelessToolkit)));
    setBackColor(this, rgbColor(185, 186, 217));
    buildControls();
    // The whole load: the tooltip server's one call.
    callTipServer();
}

// Positions are twips from the parent's corner, 15 to a pixel at 96 dpi: the upper button, at 120
// in a panel at 4080, sits 4200 twips or 280 pixels down the window.
void frmAD::buildControls() {
    const QString accelerator = productName(Product::WebAccelerator);
    const QString toolkit = productName(Product::WirelessToolkit);

    // Upper half: the web accelerator.
    m_Image2.add(0, image(this, "Image2", {1920, 360, 3300, 645},
                          QStringLiteral(":/images/ad-accelerator-banner.jpg"), accelerator));
    QLabel *label1 = label(this, "Label1", {2760, 1200, 4455, 735}, kThanks);
    label1->setFont(tahoma(true));
    m_Image1.add(0,
                 image<ClickableImage>(this, "Image1", {120, 1440, 2250, 2400},
                                       QStringLiteral(":/images/ad-accelerator.jpg"), accelerator));
    m_Label2.add(0, label(this, "Label2", {2760, 2040, 4335, 1215}, acceleratorPitch()))
        ->setFont(tahoma());
    m_Label3.add(0, slogan(this, {2760, 3360, 4215, 495}, QStringLiteral("IT REALLY WORKS!")));
    QWidget *upperPanel = m_Picture1.add(1, panel(this, "Picture1", {240, 4080, 6855, 615}));
    // downloadPageFor pairs button 1 with picture 0 as the upper half. Swapping the two button
    // indexes would make each button open the other half's page while its tool tip still named its
    // own.
    QPushButton *upperButton = m_Command1.add(
        1, downloadButton(
               upperPanel, {0, 120, 6855, 375},
               QStringLiteral("Click to download your completely free trial copy of our famous %1!")
                   .arg(accelerator)));
    // Enter presses this button while no other push button has the focus; once CLOSE is focused,
    // the auto-default set by button() makes that one the default.
    upperButton->setDefault(true);

    new LineControl(this, "Line1", {120, 4920}, {7080, 4920},
                    systemColor(bmi::platform::ColorWindowText));

    // Lower half: the wireless toolkit.
    m_Image2.add(1, image(this, "Image2", {1920, 5280, 3300, 645},
                          QStringLiteral(":/images/ad-toolkit-banner.jpg"), toolkit));
    m_Image1.add(1, image<ClickableImage>(this, "Image1", {240, 6120, 2250, 2400},
                                          QStringLiteral(":/images/ad-toolkit.jpg"), toolkit));
    m_Label2.add(1, label(this, "Label2", {2640, 6120, 4335, 1695}, toolkitPitch()))
        ->setFont(tahoma());
    m_Label3.add(1, slogan(this, {2640, 8040, 4215, 495}, QStringLiteral("Completely Unique!")));
    QWidget *lowerPanel = m_Picture1.add(0, panel(this, "Picture1", {240, 8760, 6975, 615}));
    m_Command1.add(0,
                   downloadButton(lowerPanel, {3480, 120, 3375, 375},
                                  QStringLiteral("Click to download your free trial copy of our "
                                                 "powerful, one of a kind war driving software!")));
    m_cmdExit = button(lowerPanel, "cmdExit", {0, 120, 3255, 375}, QStringLiteral("CLOSE"),
                       QStringLiteral("Click to Exit this program."), windowFont(true));

    for (const auto &[index, picture] : m_Picture1.members())
        setColor(picture, QPalette::WindowText, systemColor(bmi::platform::ColorWindowText));

    // The connections follow the last add(), when both members of each array exist.
    m_Command1.connectEach(this, &QPushButton::clicked,
                           [this](int index) { Command1Click(index); });
    m_Image1.connectEach(this, &ClickableImage::clicked, [this](int index) { Image1Click(index); });
    connect(m_cmdExit, &QPushButton::clicked, this, &frmAD::cmdExitClick);

    upperButton->setFocus();
}

// Index 0 gives upperIndex 1 and lowerIndex 0, so the toolkit's page opens. An index other than 0
// or 1 yields no page and the click does nothing.
void frmAD::Command1Click(int index) {
    if (const auto page = downloadPageFor(AdControl::Command1, index))
        bmi::platform::openUrl(*page);
}

void frmAD::Image1Click(int index) {
    if (const auto page = downloadPageFor(AdControl::Image1, index))
        bmi::platform::openUrl(*page);
}

// Closes this dialog too, which ends its exec(). The caption's close box closes this window alone.
void frmAD::cmdExitClick() {
    unloadAllWindows();
}
