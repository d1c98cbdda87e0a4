/*
 * Builds a fixed-size dialog of shooting advice with one titled group box per kSections entry,
 * each holding a wrapped label, then an OK button that accepts the dialog. Each group box takes
 * its entry's name as objectName, so the groups can be found by name.
 */
#include "ui/main/shooting_rules_dialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/widgets/qt_text.h"

namespace lixora {

namespace {

// One advice group: name becomes the group box's objectName, caption its title and text its label.
struct Section {
    const char* name;
    const char* caption;
    const char* text;
};

// The groups appear top to bottom in this table's order.
const Section kSections[] = {
    {"LightGroup", "Освещение",
     "Освещение должно быть мягким, без бликов и резких теней. Лучше всего снимать при дневном "
     "свете. Если вы пользуетесь вспышкой, направьте её на отражатель (белый потолок, стену или "
     "лист бумаги) или накройте полупрозрачным материалом."},
    {"BackGroup", "Фон",
     "У каждого вида документов свои требования к фону. Для большинства из них нужен ровный "
     "светлый фон — белый, светло-серый или светло-голубой — без каких-либо предметов."},
    {"QualityGroup", "Качество снимка",
     "Снимок должен быть резким, контрастным и хорошо освещённым, без геометрических искажений. "
     "Снимайте при фокусном расстоянии объектива от 50 до 100 мм."},
};

}  // namespace

ShootingRulesDialog::ShootingRulesDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("ShootingRulesDialog");
    setWindowTitle(Q("Ликсора в домашних условиях"));

    auto* layout = new QVBoxLayout(this);
    for (const Section& section : kSections) {
        auto* group = new QGroupBox(Q(section.caption), this);
        group->setObjectName(section.name);
        auto* text = new QLabel(Q(section.text), group);
        text->setWordWrap(true);
        // The fixed width makes word wrap break at 420 pixels, which in turn sets the dialog's
        // width.
        text->setFixedWidth(420);
        auto* groupLayout = new QVBoxLayout(group);
        groupLayout->addWidget(text);
        layout->addWidget(group);
    }
    auto* ok = new QPushButton(Q("ОК"), this);
    ok->setObjectName("OkBut");
    // As the default button, OK is pressed by Enter.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);
    // The dialog takes its layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace lixora
