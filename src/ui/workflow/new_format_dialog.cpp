#include "ui/workflow/new_format_dialog.h"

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
    label->setObjectName("Label1");
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setMinimumWidth(260);
    label->setBuddy(Edit1);
    OkBut = new QPushButton(Q("ОК"), this);
    OkBut->setObjectName("OkBut");
    OkBut->setDefault(true);
    connect(OkBut, &QPushButton::clicked, this, &NewFormatDialog::OkButClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(Edit1);
    layout->addWidget(OkBut, 0, Qt::AlignRight);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString NewFormatDialog::text() const { return Edit1->text(); }
void NewFormatDialog::setText(const QString& text) { Edit1->setText(text); }

void NewFormatDialog::OkButClick() {
    if (const auto refusal = CheckNewFormatName(S(Edit1->text()))) {
        QMessageBox::warning(this, windowTitle(), Q(*refusal));
        Edit1->setFocus();
        return;
    }
    accept();
}

}  // namespace lixora
