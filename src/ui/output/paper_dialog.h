#pragma once
// PaperDialog "Формат бумаги": the name and the size of a paper of the catalogue. The dialog
// is created once and keeps its field values between uses.
#include <QDialog>

#include "core/output/paper_catalogue.h"

class QLineEdit;
class QSpinBox;

namespace lixora {

class PaperDialog : public QDialog {
    Q_OBJECT
public:
    explicit PaperDialog(QWidget* parent = nullptr);

    PaperEntry Entry() const;
    void SetEntry(const PaperEntry& entry);

    QLineEdit* BumName = nullptr;  // "Название формата"
    QSpinBox* BumW = nullptr;      // "Ширина", 30..800 mm
    QSpinBox* BumH = nullptr;      // "Высота", 30..800 mm
};

}  // namespace lixora
