// Any bytes as a window's saved design, read alone: the JSON reader, every
// conversion a control makes on every stored value and the round trip
// through the stored form, without building or painting a control. The
// widget target (fuzz_design) covers the controls' loading; this one runs
// the reader many times faster, so it goes deeper into the stored forms.
#include "DesignChecks.h"
#include "platform/PropertyBag.h"

#include <QGuiApplication>
#include <QJsonObject>

#include <cstdint>
#include <cstdlib>

using namespace bmi::platform;

using bmi::fuzz::checkBag;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QPA_PLATFORMTHEME", "");
    bmi::fuzz::keepQtQuiet();
    // Fonts are the application's; no window is ever made.
    static QGuiApplication *app = new QGuiApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QJsonObject object = bmi::fuzz::jsonObjectOf(data, size);

    // The whole object as one control's bag too, so flat inputs reach the
    // value reader directly.
    checkBag(PropertyBag::fromJson(object));

    const SavedDesign design = SavedDesign::fromJson(object);
    for (auto it = object.begin(); it != object.end(); ++it)
        checkBag(design.bag(it.key()));
    // The design's stored form reads back to itself.
    const QJsonObject stored = design.toJson();
    if (SavedDesign::fromJson(stored).toJson() != stored)
        std::abort();
    return 0;
}
