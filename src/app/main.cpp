#include <QApplication>
#include <QStringList>
#include <QTimer>

#include "core/storage/program_dir.h"
#include "ui/main/main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    lixora::TForm1 form(lixora::ProgramFolder::Current());
    form.CreateWindows();
    form.show();
    // A photo named on the command line (or dropped on the program) opens at once.
    const QStringList args = QCoreApplication::arguments();
    if (args.size() > 1) {
        const std::string path = args.at(1).toStdString();
        QTimer::singleShot(0, &form, [&form, path] { form.OpenPhotoFile(path); });
    }
    return app.exec();
}
