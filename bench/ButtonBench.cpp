// The donation button's full repaint in each of its looks, against the floor
// of any picture button: one QPainter::drawImage of the same picture into an
// image of the picture's size.
#include "controls/button/KDWButton.h"
#include "platform/PropertyBag.h"
#include "platform/StdFont.h"
#include "platform/StdPicture.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Registers one plain picture draw and four button repaints with Google Benchmark, then runs them
// from main once a QApplication exists. Each button case builds its own button, brings it into its
// look with synthetic events or setEnabled, and checks that look before the timed loop starts.
// Only the loops are timed, so building and preparing the button stay out of the figures.
const QString kPicturePath = QStringLiteral(":/pictures/donate.bmp");

enum class Look { Normal, Hover, Pressed, Disabled };

// The donation button as the main window builds it: its ambient font, its
// size and its saved design.
std::unique_ptr<KDWButton> donationButton() {
    bmi::platform::AmbientProperties ambient;
    ambient.font = bmi::platform::makeFont(QStringLiteral("Verdana"), 8.25);
    ambient.displayName = QStringLiteral("KDWButton2");
    auto button = std::make_unique<KDWButton>(ambient);
    button->setGeometry(bmi::platform::twipsRect(1560, 4080, 2250, 750));
    button->ReadProperties(
        bmi::platform::SavedDesign::load(QStringLiteral(":/designs/frmMain.json"))
            .bag(QStringLiteral("KDWButton2")));
    return button;
}

// A move reports no held button, while a press counts its own button as held. sendEvent delivers
// at once, so the new state is there when this returns, without an event loop, and the event can
// live on the stack.
void sendMouse(QWidget *w, QEvent::Type type, Qt::MouseButton button) {
    const QPointF pos(10, 10);
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button,
                      type == QEvent::MouseMove ? Qt::NoButton : button, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

void BM_ButtonRepaint(benchmark::State &state, Look look) {
    auto button = donationButton();
    switch (look) {
    case Look::Normal:
        break;
    case Look::Hover:
        sendMouse(button.get(), QEvent::MouseMove, Qt::NoButton);
        break;
    case Look::Pressed:
        // The move comes first because the check below wants a pressed button to be hovered as
        // well.
        sendMouse(button.get(), QEvent::MouseMove, Qt::NoButton);
        sendMouse(button.get(), QEvent::MouseButtonPress, Qt::LeftButton);
        break;
    case Look::Disabled:
        button->setEnabled(false);
        break;
    }
    // Guards the figures: without its picture or in another look, the button would be timed under
    // the wrong name. Disabled, for example, must be neither enabled, hovered nor pressed.
    const bool ok = button->ButtonPicture() && button->Enabled() == (look != Look::Disabled) &&
                    button->state().isHovered() == (look == Look::Hover || look == Look::Pressed) &&
                    button->state().isPressed() == (look == Look::Pressed);
    if (!ok) {
        state.SkipWithError("the button is not in the wanted look");
        return;
    }
    // Setting a property to its own value repaints the whole control, as
    // every change of look does.
    const bmi::platform::OleColor mask = button->PictureMaskColor();
    for (auto _ : state) {
        button->setPictureMaskColor(mask);
        benchmark::DoNotOptimize(button->surface().constBits());
    }
}

void BM_DrawImage(benchmark::State &state) {
    const bmi::platform::PictureRef picture = bmi::platform::loadPicture(kPicturePath);
    if (!picture) {
        state.SkipWithError("no picture");
        return;
    }
    // The size comes from the picture, so the null check has to come first.
    QImage target(picture->image().size(), QImage::Format_RGB32);
    for (auto _ : state) {
        // The painter is made and ended in each round, so its set-up counts towards the floor.
        QPainter painter(&target);
        painter.drawImage(0, 0, picture->image());
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}

} // namespace

BENCHMARK(BM_DrawImage);
BENCHMARK_CAPTURE(BM_ButtonRepaint, normal, Look::Normal);
BENCHMARK_CAPTURE(BM_ButtonRepaint, hover, Look::Hover);
BENCHMARK_CAPTURE(BM_ButtonRepaint, pressed, Look::Pressed);
BENCHMARK_CAPTURE(BM_ButtonRepaint, disabled, Look::Disabled);

int main(int argc, char *argv[]) {
    // Must come before QApplication, which picks its platform plug-in when constructed. A platform
    // already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Takes the benchmark flags out of argv, so whatever is left over is reported as unknown and
    // ends the run with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
