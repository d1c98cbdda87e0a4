// The format step: the format list, the sizes and switches of the chosen format, the
// photo requirements, and the way to the format catalogue.
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/workflow/format_catalogue.h"
#include "core/workflow/photo_session.h"
#include "ui/widgets/qt_text.h"
#include "ui/workflow/format_catalogue_window.h"
#include "ui/workflow/format_page.h"

namespace lixora {

FormatPage::FormatPage(PhotoSession& session, QObject* parent) : QObject(parent), session_(session) {
    BuildPage();
    TakeValues();
}

void FormatPage::BuildPage() {
    auto* page = new QWidget();
    page_ = page;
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
    connect(catalogue, &QPushButton::clicked, this, &FormatPage::N10Click);
    connect(ItCorner, &QCheckBox::clicked, this, &FormatPage::ItCornerClick);
    // The session follows every value shown: the frame and the crop read them there.
    for (QSpinBox* s : {DocWD, DocHT, DocUp, Docface})
        connect(s, &QSpinBox::valueChanged, this, &FormatPage::TakeValues);
    for (QCheckBox* b : {ItColor, ItCorner}) connect(b, &QCheckBox::toggled, this, &FormatPage::TakeValues);
    connect(TypeCon, &QComboBox::currentIndexChanged, this, &FormatPage::TakeValues);
}

void FormatPage::TakeValues() {
    DocFormat shown = ShownFormat();
    shown.mat = session_.Format().mat;  // not on the page: as the format file had them
    shown.background = session_.Format().background;
    session_.SetFormatValues(shown);
}

void FormatPage::FillFormatList(const std::vector<std::string>& names, int selected) {
    const QSignalBlocker quiet(TypeDoc);
    TypeDoc->clear();
    for (const std::string& name : names) TypeDoc->addItem(Q(name));
    TypeDoc->setCurrentIndex(selected >= 0 && selected < TypeDoc->count() ? selected : -1);
}

std::string FormatPage::SelectedFormatName() const {
    return TypeDoc->currentIndex() >= 0 ? S(TypeDoc->currentText()) : std::string();
}

DocFormat FormatPage::ShownFormat() const {
    DocFormat f;
    f.width = DocWD->value();
    f.height = DocHT->value();
    f.top = DocUp->value();
    f.face = Docface->value();
    f.color = ItColor->isChecked();
    f.corner = ItCorner->isChecked() && TypeCon->currentIndex() >= 0 ? TypeCon->currentIndex() + 1 : 0;
    return f;
}

void FormatPage::ItCornerClick() { TypeCon->setEnabled(ItCorner->isChecked()); }

void FormatPage::LoadFormat() {
    const std::string name = SelectedFormatName();
    const bool chosen = !name.empty();
    NoFormatLabel->setVisible(!chosen);
    if (!chosen) {
        // Nothing to load: the values stay, the markup stays closed until a format is picked.
        session_.SetFormat("", ShownFormat());
        emit formatChosen(QString());
        return;
    }
    const DocFormat f = LoadDocFormat(session_.Folder().FormatFile(name));
    DocWD->setValue(f.width);
    DocHT->setValue(f.height);
    DocUp->setValue(f.top);
    Docface->setValue(f.face);
    ItColor->setChecked(f.color);
    ItCorner->setChecked(f.corner != 0);
    emit paperRequirementChanged(f.mat);
    PhotoBack->setText(Q(BackgroundLine(f.background)));
    TypeCon->setEnabled(ItCorner->isChecked());
    TypeCon->setCurrentIndex(ItCorner->isChecked() ? CornerTypeIndex(f.corner) : -1);
    DocFormat shown = ShownFormat();
    shown.mat = f.mat;
    shown.background = f.background;
    session_.SetFormat(name, shown);
    emit formatChosen(Q(name));
}

void FormatPage::N10Click() {
    if (!formos_) return;
    // Saves and deletions are on disk however the catalogue was closed, so its list is
    // taken back every time.
    formos_->OpenAt(SelectedFormatName());  // the catalogue opens on the format in use
    formos_->exec();
    std::vector<std::string> current;
    for (int i = 0; i < TypeDoc->count(); ++i) current.push_back(S(TypeDoc->itemText(i)));
    const FormatListUpdate update = TakeBackFormatList(current, TypeDoc->currentIndex(), formos_->names());
    if (update.names == current && update.selected == TypeDoc->currentIndex()) return;
    FillFormatList(update.names, update.selected);
    if (update.selected < 0) LoadFormat();  // no format chosen now
}

}  // namespace lixora
