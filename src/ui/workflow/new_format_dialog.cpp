/*
 * Builds the dialog that asks for a new format's name: a labelled edit above OK and Cancel. Cancel
 * rejects at once, while OK goes through OnConfirm, so a refused name shows its reason and leaves
 * the dialog open.
 */
#include "ui/workflow/new_format_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/workflow/doc_format.h"
#include "ui/widgets/qt_text.h"

namespace lixora {

NewFormatDialog::NewFormatDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("NewFormatDialog");
    setWindowTitle(Q("Новый документ"));

    auto* label = new QLabel(Q("Название нового формата"), this);
    label->setObjectName("NameLabel");
    nameEdit_ = new QLineEdit(this);
    nameEdit_->setObjectName("NameEdit");
    nameEdit_->setMinimumWidth(260);
    label->setBuddy(nameEdit_);
    okButton_ = new QPushButton(Q("ОК"), this);
    okButton_->setObjectName("OkBut");
    // OK is the default button, so Enter in the edit runs OnConfirm rather than accepting
    // unchecked.
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(Q("Отмена"), this);
    cancelButton_->setObjectName("CancelBut");
    // Cancel never becomes the default when focused, so Enter keeps going to OK.
    cancelButton_->setAutoDefault(false);
    connect(okButton_, &QPushButton::clicked, this, &NewFormatDialog::OnConfirm);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(nameEdit_);
    layout->addLayout(buttons);
    // The dialog keeps its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString NewFormatDialog::text() const { return nameEdit_->text(); }
void NewFormatDialog::setText(const QString& text) { nameEdit_->setText(text); }

void NewFormatDialog::OnConfirm() {
    // A refusal from CheckNewFormatName is shown as a warning, and focus returns to the edit so
    // the name can be corrected.
    if (const auto refusal = CheckNewFormatName(S(nameEdit_->text()))) {
        QMessageBox::warning(this, windowTitle(), Q(*refusal));
        nameEdit_->setFocus();
        return;
    }
    accept();
}

}  // namespace lixora
