#pragma once
// "О программе": the program's emblem, its version, a short description and two links
// whose pages the main window opens.
#include <QDialog>
#include <QPixmap>

class QLabel;

namespace lixora {

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

    // The emblem shown in the window: a stylised portrait in a document-photo frame.
    static QPixmap DrawEmblem(int size);
    // The version the program was built as, e.g. "0.1".
    static QString ProgramVersion();
    // The line naming the face model file the automatic markup uses.
    QString FaceModelShown() const;

signals:
    void siteRequested();     // "Сайт программы"
    void supportRequested();  // "Техническая поддержка"

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The links in a colour readable on the background the current style gives.
    void ColourLinks();

    QLabel* siteLink_ = nullptr;
    QLabel* supportLink_ = nullptr;
    QLabel* faceModel_ = nullptr;
};

}  // namespace lixora
