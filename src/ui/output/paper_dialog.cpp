#include "ui/output/paper_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ui/widgets/qt_text.h"

namespace lixora {

PaperDialog::PaperDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("PapAdd");
    setWindowTitle(Q("Формат бумаги"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    auto* nameLabel = new QLabel(Q("Название формата"), this);
    BumName = new QLineEdit(this);
    BumName->setObjectName("BumName");
    nameLabel->setBuddy(BumName);
    layout->addWidget(nameLabel);
    layout->addWidget(BumName);

    layout->addWidget(new QLabel(Q("Размеры (в миллиметрах):"), this));
    auto* sizes = new QFormLayout();
    auto spin = [this](const char* name) {
        auto* s = new QSpinBox(this);
        s->setObjectName(name);
        s->setRange(kMinPaperMillimetres, kMaxPaperMillimetres);
        s->setValue(37);
        return s;
    };
    BumW = spin("BumW");
    BumH = spin("BumH");
    sizes->addRow(Q("Ширина"), BumW);
    sizes->addRow(Q("Высота"), BumH);
    layout->addLayout(sizes);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(Q("ОК"), QDialogButtonBox::AcceptRole);
    ok->setObjectName("OkButton");
    ok->setDefault(true);
    buttons->addButton(Q("Отменить"), QDialogButtonBox::RejectRole)->setObjectName("CancelButton");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
}

PaperEntry PaperDialog::Entry() const { return {S(BumName->text()), {BumW->value(), BumH->value()}}; }

void PaperDialog::SetEntry(const PaperEntry& entry) {
    BumName->setText(Q(entry.name));
    BumW->setValue(entry.size.width);
    BumH->setValue(entry.size.height);
}

}  // namespace lixora
