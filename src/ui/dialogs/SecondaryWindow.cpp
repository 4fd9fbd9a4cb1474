#include "ui/dialogs/SecondaryWindow.h"

#include "external/tooltip/TipServerCtl.h"
#include "platform/Artwork.h"
#include "platform/Twips.h"
#include "ui/form/FormBuilder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

namespace bmi::dialogs {

namespace {
// Width of the raised frame a window without a title bar draws around itself.
constexpr int kDialogFramePixels = 3;
} // namespace

SecondaryWindow::SecondaryWindow(QWidget *parent, const char *name, QSize clientTwips,
                                 Border border)
    : QDialog(parent), m_border(border) {
    setObjectName(QLatin1String(name));
    m_design =
        bmi::platform::SavedDesign::load(QStringLiteral(":/designs/%1.json").arg(objectName()));
    setFont(bmi::form::windowFont());
    setWindowIcon(bmi::platform::programIcon());
    const QSize client(bmi::platform::twipsToPixels(clientTwips.width()),
                       bmi::platform::twipsToPixels(clientTwips.height()));
    if (border == Border::DialogFrameNoTitle) {
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        m_client = new QWidget(this);
        m_client->setObjectName(QStringLiteral("client"));
        m_client->setGeometry(kDialogFramePixels, kDialogFramePixels, client.width(),
                              client.height());
        setFixedSize(client + QSize(2 * kDialogFramePixels, 2 * kDialogFramePixels));
    } else {
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        m_client = this;
        setFixedSize(client);
    }
    setModal(true);
    // Placing the window also marks its position as chosen, so showing does
    // not centre it over its parent instead.
    bmi::form::centreOnScreen(this, parentWidget() ? parentWidget()->screen() : nullptr);
}

void SecondaryWindow::callTipServer() {
    m_TipServerCtl1 = TipServerCtl::fromDesign(this, m_design.bag(QStringLiteral("TipServerCtl1")));
    m_TipServerCtl1->invoke(TipServerCtl::kDispIdInformation, {QStringLiteral("Information")});
}

void SecondaryWindow::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SecondaryWindow::paintEvent(QPaintEvent *event) {
    QDialog::paintEvent(event);
    if (m_border != Border::DialogFrameNoTitle)
        return;
    using namespace bmi::platform;
    QPainter painter(this);
    const QPalette &pal = palette();
    // A raised edge: light over highlight on the top and left, dark shadow
    // over shadow on the bottom and right, then a ring of button face.
    auto edge = [&](int inset, OleColor topLeft, OleColor bottomRight) {
        const QRect r = rect().adjusted(inset, inset, -inset, -inset);
        painter.setPen(translateOleColor(topLeft, pal));
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(translateOleColor(bottomRight, pal));
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    };
    edge(0, systemColor(Color3DLight), systemColor(Color3DDarkShadow));
    edge(1, systemColor(Color3DHighlight), systemColor(ColorButtonShadow));
    edge(2, systemColor(ColorButtonFace), systemColor(ColorButtonFace));
}

void unloadAllWindows() {
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // Program windows only; tool tips, menus and the like are not windows
        // the program loaded.
        if (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog)
            windows << w;
    }
    for (const QPointer<QWidget> &w : windows) {
        if (w)
            w->close();
    }
}

} // namespace bmi::dialogs
