#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTimer>
#include <QTranslator>
#include <thread>

#include "core/face/face_finder.h"
#include "core/storage/program_dir.h"
#include "ui/main/main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The program speaks Russian whatever the system's language: Qt's own dialogs too
    // (open, save, print, the standard buttons), and numbers in the Russian format.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Russian), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTexts);
    // The face model takes a moment to load: once, in the background, so that "Авто" is quick.
    std::thread preload([]() {
        try {
            if (lixora::FaceFinderAvailable()) lixora::PreloadFaceModel();
        } catch (const std::exception&) {
            // "Авто" says what is missing when it is pressed.
        }
    });
    lixora::TForm1 form(lixora::ProgramFolder::Current());
    form.CreateWindows();
    form.show();
    // A photo named on the command line (or dropped on the program) opens at once.
    const QStringList args = QCoreApplication::arguments();
    if (args.size() > 1) {
        const std::string path = args.at(1).toStdString();
        QTimer::singleShot(0, &form, [&form, path] { form.OpenPhotoFile(path); });
    }
    const int result = app.exec();
    preload.join();
    return result;
}
