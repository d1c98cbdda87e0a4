// The window over a long day: COUNT photos opened one after another in one main window,
// each marked by the automatic markup, taken to "Обработка" and saved through the save
// dialog with its journal record, as the operator does it. Prints the window's resident
// memory after each photo, then the growth from photo FIRST to the last.
//
// Usage: ui_window_soak_bench PROGRAM_DIR OUT_DIR COUNT PHOTO...   (QT_QPA_PLATFORM=offscreen)
// The photos are taken in turn; PROGRAM_DIR should be a copy of the program folder, as
// the journal and the recent lists are written into it. bench/window_soak.sh runs it.
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "ui/main/main_window.h"
#include "ui/output/save_controller.h"
#include "ui/workflow/format_page.h"
#include "ui/workflow/markup_controller.h"

using namespace lixora;

namespace {

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// Waits, with the event loop running, until `done` holds (or a minute has passed).
template <typename Done>
bool WaitFor(Done done) {
    for (int i = 0; i < 60000 && !done(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (!done()) QThread::msleep(1);
    }
    return done();
}

// Answers the save dialog with the path asked for, as the operator types it; any other
// question ends the run, since the road should ask none.
QString savePath;
void WatchModals() {
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, []() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            std::fprintf(stderr, "unexpected question: %s\n", box->text().toStdString().c_str());
            std::exit(1);
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog || savePath.isEmpty()) return;
        const QFileInfo file(savePath);
        dialog->setDirectory(file.absolutePath());
        if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) name->setText(file.fileName());
        savePath.clear();
        static_cast<QDialog*>(dialog)->accept();
    });
    timer->start();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: ui_window_soak_bench PROGRAM_DIR OUT_DIR COUNT PHOTO...\n");
        return 2;
    }
    const std::string outDir = argv[2];
    const int count = std::atoi(argv[3]);
    MainWindow form{ProgramFolder(argv[1])};
    form.CreateWindows();
    form.resize(1400, 1000);
    form.show();
    QCoreApplication::processEvents();
    form.Formats()->ChooseFormat("Паспорт РФ");
    WatchModals();
    const int first = std::min(10, count);
    long firstKb = 0, peakKb = 0;
    for (int i = 1; i <= count; ++i) {
        const std::string photo = argv[4 + (i - 1) % (argc - 4)];
        if (!form.OpenPhotoFile(photo)) return 1;
        form.ShowStep(kMarkupPage);
        form.Markup()->AutoMarkup();
        if (!WaitFor([&]() { return !form.Markup()->AutoMarkupRunning(); }) || form.Markup()->ShownPage() != 3) {
            std::fprintf(stderr, "photo %d (%s): not marked\n", i, photo.c_str());
            return 1;
        }
        form.GoToNextStep();
        savePath = QString::fromStdString(outDir + "/" + std::to_string(i) + ".jpg");
        if (!form.Saver()->Save()) {
            std::fprintf(stderr, "photo %d: not saved\n", i);
            return 1;
        }
        QCoreApplication::processEvents();
        const long kb = ResidentKb();
        peakKb = std::max(peakKb, kb);
        if (i == first) firstKb = kb;
        std::printf("%d %.1f MB\n", i, kb / 1024.0);
        std::fflush(stdout);
    }
    const long lastKb = ResidentKb();
    std::printf("After photo %d: %.1f MB; after photo %d: %.1f MB; growth %.1f MB (peak %.1f MB)\n", first,
                firstKb / 1024.0, count, lastKb / 1024.0, (lastKb - firstKb) / 1024.0, peakKb / 1024.0);
    return 0;
}
