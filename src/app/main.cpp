#include <QApplication>

#include "core/storage/program_dir.h"
#include "ui/main/main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    lixora::TForm1 form(lixora::ProgramFolder::Current());
    form.CreateWindows();
    form.show();
    return app.exec();
}
