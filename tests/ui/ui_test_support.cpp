#include "ui/ui_test_support.h"

#include <QAbstractButton>
#include <unistd.h>

namespace lixora::testing {

namespace fs = std::filesystem;

TempProgramFolder::TempProgramFolder(bool withData) {
    static int counter = 0;
    path_ = fs::temp_directory_path() /
            ("lixora-ui-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    fs::remove_all(path_);
    fs::create_directories(path_);
    if (withData) fs::copy(LIXORA_SOURCE_DIR "/data", path_, fs::copy_options::recursive);
}

TempProgramFolder::~TempProgramFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void AnswerNextModal(std::function<void(QWidget*)> answer) {
    auto* timer = new QTimer();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, answer]() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        timer->stop();
        timer->deleteLater();
        answer(modal);
    });
    timer->start();
}

void AnswerNextMessageBox(QMessageBox::StandardButton button, QString* textSeen) {
    AnswerNextModal([button, textSeen](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box) return;
        if (textSeen) *textSeen = box->text();
        if (QAbstractButton* b = box->button(button)) b->click();
    });
}

std::unique_ptr<TForm1> StartMainWindow(const TempProgramFolder& dir, QRect geometry) {
    auto form = std::make_unique<TForm1>(ProgramFolder(dir.Str()));
    form->CreateWindows();
    form->show();
    QCoreApplication::processEvents();
    if (!geometry.isEmpty()) {
        form->setWindowState(Qt::WindowNoState);
        form->setGeometry(geometry);
        QCoreApplication::processEvents();
    }
    return form;
}

}  // namespace lixora::testing
