/*
 * Builds the "Формат бумаги" form: a name field and two millimetre spin boxes, read back together
 * by Entry and filled by SetEntry, or by SetName for the name alone.
 */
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
    nameField_ = new QLineEdit(this);
    nameField_->setObjectName("BumName");
    nameLabel->setBuddy(nameField_);
    layout->addWidget(nameLabel);
    layout->addWidget(nameField_);

    layout->addWidget(new QLabel(Q("Размеры (в миллиметрах):"), this));
    auto* sizes = new QFormLayout();
    auto spin = [this](const char* name) {
        auto* s = new QSpinBox(this);
        s->setObjectName(name);
        // The spin boxes confine every value to this range, whether typed or set.
        s->setRange(kMinPaperMillimetres, kMaxPaperMillimetres);
        // Both sizes start at 37 mm until SetEntry or the operator changes them.
        s->setValue(37);
        return s;
    };
    widthField_ = spin("BumW");
    heightField_ = spin("BumH");
    sizes->addRow(Q("Ширина"), widthField_);
    sizes->addRow(Q("Высота"), heightField_);
    layout->addLayout(sizes);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(Q("ОК"), QDialogButtonBox::AcceptRole);
    ok->setObjectName("OkButton");
    ok->setDefault(true);
    buttons->addButton(Q("Отменить"), QDialogButtonBox::RejectRole)->setObjectName("CancelButton");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The fixed size is at least 300 pixels wide; the height follows the layout's hint.
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
}

// The entry is read from the fields' current state, so an add after an edit carries over the last
// sizes unless SetEntry set them.
PaperEntry PaperDialog::Entry() const { return {S(nameField_->text()), {widthField_->value(), heightField_->value()}}; }

void PaperDialog::SetName(const QString& name) { nameField_->setText(name); }

void PaperDialog::SetEntry(const PaperEntry& entry) {
    nameField_->setText(Q(entry.name));
    // QSpinBox clamps a size outside the allowed range to its nearest bound, so Entry can then
    // differ from the entry given.
    widthField_->setValue(entry.size.width);
    heightField_->setValue(entry.size.height);
}

}  // namespace lixora
