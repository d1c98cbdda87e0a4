#pragma once
// "Новый документ": asks for the name of a new document format. The edit keeps its text
// between uses; a name that cannot become a format file is refused with a message and
// the dialog stays open.
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace lixora {

class NewFormatDialog : public QDialog {
    Q_OBJECT
public:
    explicit NewFormatDialog(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

    QLineEdit* edit() const { return Edit1; }
    QPushButton* okButton() const { return OkBut; }

private:
    void OkButClick();

    QLineEdit* Edit1;
    QPushButton* OkBut;
};

}  // namespace lixora
