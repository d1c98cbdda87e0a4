#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <QTranslator>
#include <cstdio>
#include <cstring>
#include <optional>
#include <thread>

#include "core/face/face_finder.h"
#include "core/error.h"
#include "core/storage/program_dir.h"
#include "core/storage/user_program_folder.h"
#include "ui/main/main_window.h"

int main(int argc, char** argv) {
    // Answered without a screen: packaging tools and the terminal ask these.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::puts("lixora " LIXORA_VERSION);
        return 0;
    }
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::puts(
            "Usage: lixora [PHOTO]\n"
            "Lixora (\"Ликсора Профи\") turns a portrait snapshot into a print-ready\n"
            "identity-document photo. PHOTO (JPEG, PNG, TIFF, BMP or PSD) opens at once.\n"
            "\n"
            "Options:\n"
            "  --help     this text\n"
            "  --version  the program's version\n"
            "\n"
            "Run from where it was built, the program keeps its data beside the executable;\n"
            "installed, in $XDG_DATA_HOME/Lixora (~/.local/share/Lixora), which the first\n"
            "start fills from the installation.");
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(LIXORA_VERSION);
    // Ties the windows to the menu entry (its icon and name on Wayland).
    QGuiApplication::setDesktopFileName("ru.lixora.Lixora");
    QApplication::setWindowIcon(QIcon::fromTheme("ru.lixora.Lixora"));
    // The program speaks Russian whatever the system's language: Qt's own dialogs too
    // (open, save, print, the standard buttons), and numbers in the Russian format.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Russian), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTexts);
    // Installed, the program folder is the user's own; a home that cannot hold it is said
    // here, before any window.
    std::optional<lixora::ProgramFolder> folder;
    try {
        folder = lixora::PrepareProgramFolder();
    } catch (const lixora::Error& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Ликсора Профи"), QString::fromStdString(e.what()));
        return 1;
    }
    lixora::ProgramFolder::SetOverride(folder->Dir());
    // The face model takes a moment to load: once, in the background, so that "Авто" is quick.
    std::thread preload([]() {
        try {
            if (lixora::FaceFinderAvailable()) lixora::PreloadFaceModel();
        } catch (const std::exception&) {
            // "Авто" says what is missing when it is pressed.
        }
    });
    lixora::MainWindow form(*folder);
    form.CreateWindows();
    form.show();
    // A photo named on the command line (or dropped on the program, or opened with it from
    // the file manager) opens at once. With LIXORA_QUIT_WHEN_SHOWN set the program then says
    // what it shows and leaves: a check that an installation starts.
    const QStringList args = QCoreApplication::arguments();
    const bool quitWhenShown = qEnvironmentVariableIsSet("LIXORA_QUIT_WHEN_SHOWN");
    if (args.size() > 1 || quitWhenShown) {
        const std::string path = args.size() > 1 ? args.at(1).toStdString() : std::string();
        QTimer::singleShot(0, &form, [&form, path, quitWhenShown] {
            const bool opened = !path.empty() && form.OpenPhotoFile(path);
            if (!quitWhenShown) return;
            std::printf("%s: %s%s\n", form.isVisible() ? "shown" : "not shown",
                        form.windowTitle().toUtf8().constData(), opened ? ", photo opened" : "");
            std::fflush(stdout);
            QCoreApplication::exit(form.isVisible() ? 0 : 1);
        });
    }
    const int result = app.exec();
    preload.join();
    return result;
}
