#pragma once
// PaperDialog "Формат бумаги": the name and the size of a paper of the catalogue. The dialog
// is created once and keeps its field values between uses.
#include <QDialog>
#include <QString>

#include "core/output/paper_catalogue.h"

class QLineEdit;
class QSpinBox;

namespace lixora {

class PaperDialog : public QDialog {
    Q_OBJECT
public:
    explicit PaperDialog(QWidget* parent = nullptr);

    // The paper as the fields hold it, and the fields set from a paper.
    PaperEntry Entry() const;
    void SetEntry(const PaperEntry& entry);
    // Only the name; the sizes keep what the dialog last held.
    void SetName(const QString& name);

private:
    QLineEdit* nameField_ = nullptr;    // "Название формата"
    QSpinBox* widthField_ = nullptr;    // "Ширина", 30..800 mm
    QSpinBox* heightField_ = nullptr;   // "Высота", 30..800 mm
};

}  // namespace lixora
