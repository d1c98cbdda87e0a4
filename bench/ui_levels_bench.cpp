// The levels dialog's marker drag as the operator sees it: the mouse pressed, moved and
// released on the input bar of "Уровни" over a crop at 300 dpi (414 × 532), the levels
// applied into the shown picture, the main view repainted at once and the dialog's bars
// and fields painted (offscreen).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>

#include "core/workflow/photo_session.h"
#include "ui/processing/levels_dialog.h"
#include "ui/widgets/layered_view.h"

#include "bench_photo.h"

using namespace lixora;

namespace {

void SendMouse(QWidget* widget, QEvent::Type type, int x) {
    const QPointF at(x, 16);
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

void BM_LevelsDragAndRepaint(benchmark::State& state) {
    PhotoSession session(ProgramFolder("/nonexistent-lixora-folder"));
    session.AcceptEditedPhoto(bench::SyntheticPhoto(414, 532, 37, 51));
    LayeredView view;
    view.ShowPicture(&session.Shown());
    view.resize(414, 532);
    view.show();
    session.OnShownChanged([&view]() {
        view.BitmapChanged();
        view.repaint();  // painted now, not at the next turn of the event loop
    });
    LevelsDialog dialog(session);
    dialog.show();
    QCoreApplication::processEvents();
    QWidget* bar = dialog.findChild<QWidget*>("imgInputBar");
    const int gamma = dialog.Model().Tool().SliderPosition(kGammaSlider);
    int x = 100;
    for (auto _ : state) {
        SendMouse(bar, QEvent::MouseButtonPress, gamma);
        SendMouse(bar, QEvent::MouseMove, x);
        SendMouse(bar, QEvent::MouseButtonRelease, x);
        QCoreApplication::processEvents();  // the dialog's bars and fields repainted
        x = x == 100 ? 220 : 100;
        benchmark::DoNotOptimize(session.Shown().Bits());
    }
    dialog.reject();
}
BENCHMARK(BM_LevelsDragAndRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
