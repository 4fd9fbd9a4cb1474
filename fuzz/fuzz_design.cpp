// Any bytes as a window's saved design: the JSON reader, every conversion a
// control makes on every stored value, the round trip through the stored
// form, and the two user controls and the tooltip server loading their
// properties from each bag. Runs on the offscreen platform, no display.
#include "DesignChecks.h"
#include "controls/button/KDWButton.h"
#include "controls/linklabel/KLinkLabel.h"
#include "external/tooltip/TipServerCtl.h"
#include "platform/PropertyBag.h"
#include "platform/Seams.h"

#include <QApplication>
#include <QJsonObject>
#include <QWidget>

#include <cstdint>
#include <cstdlib>

using namespace bmi::platform;
using bmi::fuzz::checkBag;

namespace {

void loadControls(QWidget &window, const PropertyBag &bag) {
    AmbientProperties ambient;
    ambient.font = makeFont(QStringLiteral("Verdana"), 8.25);
    ambient.displayName = QStringLiteral("KDWButton2");

    // The donation button's size on the main window, so that its layout and
    // paint run on a real surface.
    auto *button = new KDWButton(ambient, &window);
    button->resize(150, 50);
    button->ReadProperties(bag);
    PropertyBag written;
    button->WriteProperties(written);

    auto *link = new KLinkLabel(&window);
    link->resize(114, 13);
    link->ReadProperties(bag, KLinkLabel::ambientOf(&window, QStringLiteral("KLinkLabel1")));
    link->WriteProperties(written, KLinkLabel::ambientOf(&window, QStringLiteral("KLinkLabel1")));

    // A hidden control draws when its surface is read: paint both as loaded.
    (void)button->surface();
    (void)link->surface();

    TipServerCtl *tips = TipServerCtl::fromDesign(&window, bag);
    if (!tips->font())
        std::abort(); // the server always has a font, saved or its default
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QPA_PLATFORMTHEME", "");
    // Nothing a design holds may reach the desktop or ring a bell.
    setUrlOpener([](const QString &) {});
    setBeepHandler([] {});
    setMessageBoxHandler([](const MessageBoxRequest &) {});
    bmi::fuzz::keepQtQuiet();
    // Lives for the whole run; libFuzzer never returns to tear it down.
    static QApplication *app = new QApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QJsonObject object = bmi::fuzz::jsonObjectOf(data, size);

    const SavedDesign design = SavedDesign::fromJson(object);
    (void)design.toJson();

    // The whole object as one control's bag too, so flat inputs reach the
    // value reader directly.
    QWidget window;
    const PropertyBag flat = PropertyBag::fromJson(object);
    checkBag(flat);
    loadControls(window, flat);

    for (auto it = object.begin(); it != object.end(); ++it) {
        const PropertyBag bag = design.bag(it.key());
        checkBag(bag);
        loadControls(window, bag);
    }
    return 0;
}
