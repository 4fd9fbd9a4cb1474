#include "ui/dialogs/frmAD.h"

#include "platform/Artwork.h"
#include "platform/OleColor.h"
#include "platform/Seams.h"
#include "ui/dialogs/DownloadPages.h"

#include <QLabel>
#include <QPushButton>

using namespace bmi::dialogs;
using bmi::platform::rgbColor;
using bmi::platform::systemColor;

namespace {

const QString kThanks = QStringLiteral(
    "Thank you for using Kelvane Inc.'s BMI/THR calculator. We hope that you continue to use "
    "this freeware health utility and improve your life.");

const QString kAcceleratorPitch = QStringLiteral(
    "Since you are at your computer already, why not download a free trial of our famous "
    "Kelvane Web Accelerator? Featured in well-known magazine articles and on their cover "
    "CDs, it dramatically speeds up your web surfing with a proven method.");

const QString kToolkitPitch = QStringLiteral(
    "Kelvane Wireless Toolkit combines the important war-driving (wireless network "
    "discovery) tools in one powerful package, so you need no separate programs cluttering "
    "your desktop. Its features include MAC address spoofing and share browsing. Download "
    "your free trial today!");

QFont tahoma(bool bold = false) {
    return makeQFont(QStringLiteral("Tahoma"), 8.25, bold);
}

QPushButton *downloadButton(QWidget *parent, QRect twips, const QString &tip) {
    auto *b = place<QPushButton>(parent, "Command1", twips, QStringLiteral("DOWNLOAD IT!"));
    b->setFont(makeQFont(QStringLiteral("Verdana"), 8.25, true));
    b->setToolTip(tip);
    return b;
}

QLabel *slogan(QWidget *parent, QRect twips, const QString &text) {
    QLabel *l = label(parent, "Label3", twips, text);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->setFont(makeQFont(QStringLiteral("Verdana"), 18, true));
    setColor(l, QPalette::WindowText, rgbColor(255, 255, 255));
    return l;
}

QLabel *banner(QWidget *parent, QRect twips, const QString &picture, const QString &name) {
    auto *image = place<QLabel>(parent, "Image2", twips);
    image->setPixmap(bmi::platform::loadArtwork(picture));
    image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    image->setAccessibleName(name);
    return image;
}

ClickableImage *productPicture(QWidget *parent, QRect twips, const QString &picture,
                               const QString &name) {
    auto *image = place<ClickableImage>(parent, "Image1", twips);
    image->setPixmap(bmi::platform::loadArtwork(picture));
    image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    image->setAccessibleName(name);
    return image;
}

} // namespace

frmAD::frmAD(QWidget *parent)
    : SecondaryWindow(parent, "frmAD", {7335, 9435}, Border::FixedSingle) {
    setWindowTitle(
        QStringLiteral("Get FREE copies of Kelvane Web Accelerator and Kelvane Wireless Toolkit"));
    setColor(this, QPalette::Window, rgbColor(185, 186, 217));
    setAutoFillBackground(true);
    buildControls();
    // The whole load: the tooltip server's one call.
    callTipServer();
}

void frmAD::buildControls() {
    const QString accelerator = QStringLiteral("Kelvane Web Accelerator");
    const QString toolkit = QStringLiteral("Kelvane Wireless Toolkit");

    // Upper half: the web accelerator.
    m_Image2.add(0, banner(this, {1920, 360, 3300, 645},
                           QStringLiteral(":/images/ad-accelerator-banner.jpg"), accelerator));
    QLabel *label1 = label(this, "Label1", {2760, 1200, 4455, 735}, kThanks);
    label1->setFont(tahoma(true));
    m_Image1.add(0, productPicture(this, {120, 1440, 2250, 2400},
                                   QStringLiteral(":/images/ad-accelerator.jpg"), accelerator));
    m_Label2.add(0, label(this, "Label2", {2760, 2040, 4335, 1215}, kAcceleratorPitch))
        ->setFont(tahoma());
    m_Label3.add(0, slogan(this, {2760, 3360, 4215, 495}, QStringLiteral("IT REALLY WORKS!")));
    QWidget *upperPanel = m_Picture1.add(1, panel(this, "Picture1", {240, 4080, 6855, 615}));
    QPushButton *upperButton = m_Command1.add(
        1, downloadButton(upperPanel, {0, 120, 6855, 375},
                          QStringLiteral("Click to download your completely free trial copy of "
                                         "our famous Kelvane Web Accelerator!")));
    upperButton->setDefault(true);

    new LineControl(this, "Line1", {120, 4920}, {7080, 4920},
                    systemColor(bmi::platform::ColorWindowText));

    // Lower half: the wireless toolkit.
    m_Image2.add(1, banner(this, {1920, 5280, 3300, 645},
                           QStringLiteral(":/images/ad-toolkit-banner.jpg"), toolkit));
    m_Image1.add(1, productPicture(this, {240, 6120, 2250, 2400},
                                   QStringLiteral(":/images/ad-toolkit.jpg"), toolkit));
    m_Label2.add(1, label(this, "Label2", {2640, 6120, 4335, 1695}, kToolkitPitch))
        ->setFont(tahoma());
    m_Label3.add(1, slogan(this, {2640, 8040, 4215, 495}, QStringLiteral("Completely Unique!")));
    QWidget *lowerPanel = m_Picture1.add(0, panel(this, "Picture1", {240, 8760, 6975, 615}));
    m_Command1.add(0,
                   downloadButton(lowerPanel, {3480, 120, 3375, 375},
                                  QStringLiteral("Click to download your free trial copy of our "
                                                 "powerful, one of a kind war driving software!")));
    m_cmdExit =
        place<QPushButton>(lowerPanel, "cmdExit", {0, 120, 3255, 375}, QStringLiteral("CLOSE"));
    m_cmdExit->setFont(makeQFont(QStringLiteral("Verdana"), 8.25, true));
    m_cmdExit->setToolTip(QStringLiteral("Click to Exit this program."));

    for (const auto &[index, picture] : m_Picture1.members())
        setColor(picture, QPalette::WindowText, systemColor(bmi::platform::ColorWindowText));

    m_Command1.connectEach(this, &QPushButton::clicked,
                           [this](int index) { Command1Click(index); });
    m_Image1.connectEach(this, &ClickableImage::clicked, [this](int index) { Image1Click(index); });
    connect(m_cmdExit, &QPushButton::clicked, this, &frmAD::cmdExitClick);

    upperButton->setFocus();
}

void frmAD::Command1Click(int index) {
    if (const auto page = downloadPageFor(AdControl::Command1, index))
        bmi::platform::openUrl(*page);
}

void frmAD::Image1Click(int index) {
    if (const auto page = downloadPageFor(AdControl::Image1, index))
        bmi::platform::openUrl(*page);
}

void frmAD::cmdExitClick() {
    unloadAllWindows();
}
