// The retouch editor's work for each pointer move with the left button held, as the
// window does it: the mouse event, the dabs along the way, and the repaint of the changed
// rectangle and of the outline, on the offscreen platform. Reported per move: the mean
// ("move", wall clock), the median and 99th percentile of single moves ("p50_ms",
// "p99_ms") and the view pixels repainted ("painted_px"); a hand at 60 events per second
// leaves 16 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>
#include <QPaintEvent>

#include "core/workflow/photo_session.h"
#include "ui/editing/retouch_editor.h"
#include "ui/widgets/gauge.h"

#include "bench_photo.h"

using namespace lixora;

namespace {

void Send(QWidget* view, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), QPointF(view->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
}

// Counts the view pixels repainted.
struct PaintCount : QObject {
    double pixels = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region()) pixels += double(r.width()) * r.height();
        return false;
    }
};

// Arguments: brush (0 paint, 1 blur, 2 red eye), tip size, zoom × 10.
void BM_PointerMove(benchmark::State& state) {
    const RetouchBrush brushes[] = {RetouchBrush::Paint, RetouchBrush::Blur, RetouchBrush::RedEye};
    const char* names[] = {"paint", "blur", "redeye"};
    const int kind = static_cast<int>(state.range(0));
    const int size = static_cast<int>(state.range(1));
    const double zoom = state.range(2) / 10.0;
    state.SetLabel(std::string(names[kind]) + " tip " + std::to_string(size) + " zoom " + std::to_string(zoom).substr(0, 3));

    PhotoSession session{ProgramFolder("/nonexistent")};
    session.AcceptEditedPhoto(bench::SyntheticPhoto(1000, 1300));
    RetouchEditor editor(session);
    editor.Prepare(brushes[kind]);
    editor.resize(1600, 1000);
    editor.show();
    editor.findChild<Gauge*>("gSize")->SetProgress(size);
    editor.RebuildTip();  // takes the gauges as they stand
    editor.SetViewScale(zoom);
    QScrollArea* viewArea = editor.findChild<QScrollArea*>("ImagaArea");
    viewArea->horizontalScrollBar()->setValue(0);
    viewArea->verticalScrollBar()->setValue(0);
    QApplication::processEvents();

    QWidget* view = editor.findChild<QWidget*>("Imaga");
    const int step = std::max(1, static_cast<int>(10 * zoom));  // 10 photo pixels a move
    constexpr int kMoves = 60;
    const int y = static_cast<int>(300 * zoom) % std::max(1, viewArea->viewport()->height() - 100) + 50;
    std::vector<double> times;
    PaintCount painted;
    view->installEventFilter(&painted);
    for (auto _ : state) {
        const QPoint start(20, y);
        Send(view, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        QApplication::processEvents();
        for (int i = 1; i <= kMoves; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            Send(view, QEvent::MouseMove, QPoint(20 + step * i, y), Qt::NoButton, Qt::LeftButton);
            QApplication::processEvents();  // the repaint
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            times.push_back(ms);
        }
        Send(view, QEvent::MouseButtonRelease, QPoint(20 + step * kMoves, y), Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
    }
    view->removeEventFilter(&painted);
    std::sort(times.begin(), times.end());
    state.counters["p50_ms"] = times[times.size() / 2];
    state.counters["p99_ms"] = times[times.size() * 99 / 100];
    state.counters["painted_px"] = painted.pixels / static_cast<double>(times.size());
    state.counters["move"] = benchmark::Counter(static_cast<double>(state.iterations()) * kMoves,
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    editor.Conclude(QDialog::Rejected);
}
BENCHMARK(BM_PointerMove)
    ->ArgsProduct({{0, 1, 2}, {50, 180}, {10, 30}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
