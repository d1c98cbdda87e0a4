#pragma once
// "Новый документ": asks for the name of a new document format. The edit keeps its text
// between uses; a name that cannot become a format file is refused with a message and
// the dialog stays open; "Отмена" ends it with nothing added.
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace lixora {

class NewFormatDialog : public QDialog {
    Q_OBJECT
public:
    explicit NewFormatDialog(QWidget* parent = nullptr);

    // The name typed.
    QString text() const;
    void setText(const QString& text);

private:
    void OnConfirm();  // "ОК": the name checked, the dialog accepted when it is usable

    QLineEdit* nameEdit_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};

}  // namespace lixora
