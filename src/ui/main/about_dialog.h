#pragma once
// "О программе": the program's emblem, a short description and two links whose pages
// the main window opens.
#include <QDialog>
#include <QPixmap>

namespace lixora {

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

    // The emblem shown in the window: a stylised portrait in a document-photo frame.
    static QPixmap DrawEmblem(int size);

signals:
    void siteRequested();     // "Сайт программы"
    void supportRequested();  // "Техническая поддержка"
};

}  // namespace lixora
