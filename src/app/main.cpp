#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8("Ликсора"));
    QMainWindow window;
    window.setObjectName("Form1");
    window.setWindowTitle(QString::fromUtf8("Ликсора Профи"));
    window.resize(1024, 700);
    window.showMaximized();
    return app.exec();
}
