#pragma once
// "Ликсора в домашних условиях": advice on taking a document photo at home.
#include <QDialog>

namespace lixora {

class ShootingRulesDialog : public QDialog {
    Q_OBJECT
public:
    explicit ShootingRulesDialog(QWidget* parent = nullptr);
};

}  // namespace lixora
