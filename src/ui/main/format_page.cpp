// The format step: the format list, the sizes and switches of the chosen format, the
// photo requirements, and the way to the format catalogue.
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/workflow/format_catalogue.h"
#include "ui/main/main_window.h"
#include "ui/widgets/layered_view.h"
#include "ui/widgets/qt_text.h"
#include "ui/workflow/format_catalogue_window.h"

namespace lixora {

QWidget* TForm1::BuildFormatPage() {
    auto* page = new QWidget();
    page->setObjectName("FormatPage");
    auto* layout = new QVBoxLayout(page);

    auto* listRow = new QHBoxLayout();
    TypeDoc = new QComboBox(page);
    TypeDoc->setObjectName("TypeDoc");
    TypeDoc->setEditable(false);
    auto* catalogue = new QPushButton(Q("Каталог"), page);
    catalogue->setObjectName("CatalogueButton");
    catalogue->setToolTip(Q("Редактирование форматов документов"));
    listRow->addWidget(TypeDoc, 1);
    listRow->addWidget(catalogue);
    layout->addLayout(listRow);
    NoFormatLabel = new QLabel(Q("Формат не выбран: выберите формат документа."), page);
    NoFormatLabel->setObjectName("NoFormatLabel");
    NoFormatLabel->setStyleSheet("color:#c62828; font-weight:bold;");
    NoFormatLabel->setWordWrap(true);
    NoFormatLabel->hide();
    layout->addWidget(NoFormatLabel);

    auto* sizes = new QGroupBox(Q("Размеры"), page);
    auto* form = new QFormLayout(sizes);
    auto spin = [&](const char* name, const char* caption) {
        auto* s = new QSpinBox(sizes);
        s->setObjectName(name);
        s->setRange(kFormatSizeMin, kFormatSizeMax);
        form->addRow(Q(caption), s);
        return s;
    };
    DocWD = spin("DocWD", "Ширина (мм)");
    DocHT = spin("DocHT", "Высота (мм)");
    DocUp = spin("DocUp", "Верхнее поле");
    Docface = spin("Docface", "Лицевая часть");
    ItColor = new QCheckBox(Q("Цветное"), sizes);
    ItColor->setObjectName("ItColor");
    form->addRow(ItColor);
    ItCorner = new QCheckBox(Q("Уголок"), sizes);
    ItCorner->setObjectName("ItCorner");
    TypeCon = new QComboBox(sizes);
    TypeCon->setObjectName("TypeCon");
    for (const std::string& name : kCornerTypeNames) TypeCon->addItem(Q(name));
    form->addRow(ItCorner, TypeCon);
    layout->addWidget(sizes);

    auto* requirements = new QGroupBox(Q("Требования к снимку"), page);
    auto* reqLayout = new QVBoxLayout(requirements);
    for (const std::string& line : kPhotoRequirements) {
        auto* label = new QLabel(Q(line), requirements);
        label->setWordWrap(true);
        reqLayout->addWidget(label);
    }
    PhotoBack = new QLabel(requirements);
    PhotoBack->setObjectName("PhotoBack");
    PhotoBack->setWordWrap(true);
    reqLayout->addWidget(PhotoBack);
    auto* note = new QLabel(Q(kBackgroundReplaceNote), requirements);
    note->setStyleSheet("font-weight:bold;");
    note->setWordWrap(true);
    reqLayout->addWidget(note);
    layout->addWidget(requirements);
    layout->addStretch(1);

    connect(TypeDoc, &QComboBox::currentIndexChanged, this, [this]() { LoadFormat(); });
    connect(catalogue, &QPushButton::clicked, this, &TForm1::N10Click);
    connect(ItCorner, &QCheckBox::clicked, this, &TForm1::ItCornerClick);
    return page;
}

std::string TForm1::SelectedFormatName() const {
    return TypeDoc->currentIndex() >= 0 ? S(TypeDoc->currentText()) : std::string();
}

DocFormat TForm1::ShownFormat() const {
    DocFormat f;
    f.width = DocWD->value();
    f.height = DocHT->value();
    f.top = DocUp->value();
    f.face = Docface->value();
    f.color = ItColor->isChecked();
    f.corner = ItCorner->isChecked() && TypeCon->currentIndex() >= 0 ? TypeCon->currentIndex() + 1 : 0;
    return f;
}

void TForm1::ItCornerClick() { TypeCon->setEnabled(ItCorner->isChecked()); }

void TForm1::LoadFormat() {
    const std::string name = SelectedFormatName();
    const bool chosen = !name.empty();
    flow_.SetFormatChosen(chosen);
    NoFormatLabel->setVisible(!chosen);
    if (!chosen) {
        // Nothing to load: the values stay, the markup stays closed until a format is picked.
        ShowStatus(1, QString());
        UpdateStepTabs();
        return;
    }
    const DocFormat f = LoadDocFormat(folder_.FormatFile(name));
    DocWD->setValue(f.width);
    DocHT->setValue(f.height);
    DocUp->setValue(f.top);
    Docface->setValue(f.face);
    ItColor->setChecked(f.color);
    ItCorner->setChecked(f.corner != 0);
    BumLab->setText(Q(PaperRequirementLabel(f.mat)));
    PhotoBack->setText(Q(BackgroundLine(f.background)));
    TypeCon->setEnabled(ItCorner->isChecked());
    TypeCon->setCurrentIndex(ItCorner->isChecked() && f.corner >= 1 && f.corner <= TypeCon->count() ? f.corner - 1
                                                                                                    : -1);
    ShowStatus(1, Q(name));
    UpdateStepTabs();
}

void TForm1::N10Click() {
    if (!Formos) return;
    // Saves and deletions are on disk however the catalogue was closed, so its list is
    // taken back every time.
    Formos->exec();
    std::vector<std::string> current;
    for (int i = 0; i < TypeDoc->count(); ++i) current.push_back(S(TypeDoc->itemText(i)));
    const std::vector<std::string> names = Formos->names();
    FormatListUpdate update = TakeBackFormatList(current, TypeDoc->currentIndex(), names);
    if (update.names == current && names != current) update = {names, TypeDoc->currentIndex()};  // renamed in place
    if (update.names == current && update.selected == TypeDoc->currentIndex()) return;
    TypeDoc->blockSignals(true);
    TypeDoc->clear();
    for (const std::string& name : update.names) TypeDoc->addItem(Q(name));
    TypeDoc->setCurrentIndex(update.selected);
    TypeDoc->blockSignals(false);
    if (update.selected < 0) LoadFormat();  // no format chosen now
}

}  // namespace lixora
