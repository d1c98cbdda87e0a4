#pragma once
// "Ликсора в домашних условиях": advice on taking a document photo at home.
#include <QDialog>

namespace lixora {

class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
};

}  // namespace lixora
