#include "ui/workflow/format_catalogue_window.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/error.h"
#include "ui/widgets/qt_text.h"
#include "ui/workflow/new_format_dialog.h"

namespace lixora {

namespace {

QSpinBox* MakeSizeBox(const char* name, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(kFormatSizeMin, kFormatSizeMax);
    box->setValue(kFormatSizeDefault);
    return box;
}

QComboBox* MakeList(const char* name, const std::vector<std::string>& items, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    for (const std::string& item : items) box->addItem(Q(item));
    return box;
}

}  // namespace

FormatCatalogueWindow::FormatCatalogueWindow(const std::string& docsFolder, QWidget* parent)
    : QDialog(parent), catalogue_(docsFolder), ownForm3_(new NewFormatDialog(this)), form3_(ownForm3_) {
    setObjectName("FormatCatalogueWindow");
    setWindowTitle(Q("Настройка форматов"));

    auto* listGroup = new QGroupBox(Q("Список форматов"), this);
    listGroup->setObjectName("ListGroup");
    DocLista = new QListWidget(listGroup);
    DocLista->setObjectName("DocLista");
    DocLista->setMinimumSize(220, 300);
    auto* listLayout = new QVBoxLayout(listGroup);
    listLayout->addWidget(DocLista);

    auto* settings = new QGroupBox(Q("Настройки"), this);
    settings->setObjectName("SettingsGroup");
    DocWD = MakeSizeBox("DocWD", settings);
    DocHT = MakeSizeBox("DocHT", settings);
    DocUp = MakeSizeBox("DocUp", settings);
    Docface = MakeSizeBox("Docface", settings);
    ItColor = new QCheckBox(Q("Цветное"), settings);
    ItColor->setObjectName("ItColor");
    ItCorner = new QCheckBox(Q("Уголок"), settings);
    ItCorner->setObjectName("ItCorner");
    TypeCon = MakeList("TypeCon", kCornerTypeNames, settings);
    TypeCon->setCurrentIndex(-1);
    TypeCon->setEnabled(false);
    Bumaga = MakeList("Bumaga", kPaperTypeNames, settings);
    BackReq = new QLineEdit(settings);
    BackReq->setObjectName("BackReq");
    BackReq->setMinimumWidth(300);
    sSpeedButton1 = new QPushButton(Q("Новый"), settings);
    sSpeedButton1->setObjectName("sSpeedButton1");
    sSpeedButton1->setAutoDefault(false);
    ChaBut = new QPushButton(Q("Сохранить"), settings);
    ChaBut->setObjectName("ChaBut");
    ChaBut->setAutoDefault(false);
    ChaBut->setEnabled(false);
    DeBut = new QPushButton(Q("Удалить"), settings);
    DeBut->setObjectName("DeBut");
    DeBut->setAutoDefault(false);

    auto* grid = new QGridLayout(settings);
    int row = 0;
    const std::pair<const char*, QSpinBox*> sizes[] = {
        {"Ширина (мм)", DocWD}, {"Высота (мм)", DocHT}, {"Верхнее поле", DocUp}, {"Лицевая часть", Docface}};
    for (const auto& [caption, box] : sizes) {
        auto* label = new QLabel(Q(caption), settings);
        label->setBuddy(box);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row++, 1);
    }
    grid->addWidget(ItColor, row++, 0, 1, 2);
    grid->addWidget(ItCorner, row, 0);
    grid->addWidget(TypeCon, row++, 1);
    auto* paperLabel = new QLabel(Q("Фотобумага"), settings);
    paperLabel->setBuddy(Bumaga);
    grid->addWidget(paperLabel, row, 0);
    grid->addWidget(Bumaga, row++, 1);
    auto* backLabel = new QLabel(Q("Требования к фону"), settings);
    backLabel->setBuddy(BackReq);
    grid->addWidget(backLabel, row++, 0, 1, 2);
    grid->addWidget(BackReq, row++, 0, 1, 2);
    grid->setRowStretch(row++, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(sSpeedButton1);
    buttons->addWidget(ChaBut);
    buttons->addWidget(DeBut);
    grid->addLayout(buttons, row, 0, 1, 2);

    CloseBut = new QPushButton(Q("Закрыть"), this);
    CloseBut->setObjectName("CloseBut");
    CloseBut->setDefault(true);

    auto* top = new QHBoxLayout;
    top->addWidget(listGroup);
    top->addWidget(settings);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(CloseBut, 0, Qt::AlignRight);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(DocLista, &QListWidget::currentRowChanged, this, &FormatCatalogueWindow::DocListaClick);
    for (QSpinBox* box : {DocWD, DocHT, DocUp, Docface})
        connect(box, &QSpinBox::valueChanged, this, &FormatCatalogueWindow::ValuesChanged);
    connect(ItColor, &QCheckBox::toggled, this, &FormatCatalogueWindow::ValuesChanged);
    connect(ItCorner, &QCheckBox::toggled, this, &FormatCatalogueWindow::ItCornerClick);
    connect(TypeCon, &QComboBox::currentIndexChanged, this, &FormatCatalogueWindow::ValuesChanged);
    connect(Bumaga, &QComboBox::currentIndexChanged, this, &FormatCatalogueWindow::ValuesChanged);
    connect(BackReq, &QLineEdit::textChanged, this, &FormatCatalogueWindow::ValuesChanged);
    connect(ChaBut, &QPushButton::clicked, this, &FormatCatalogueWindow::ChaButClick);
    connect(sSpeedButton1, &QPushButton::clicked, this, &FormatCatalogueWindow::sSpeedButton1Click);
    connect(DeBut, &QPushButton::clicked, this, &FormatCatalogueWindow::DeButClick);
    connect(CloseBut, &QPushButton::clicked, this, &QDialog::accept);
}

void FormatCatalogueWindow::setNames(const std::vector<std::string>& names) {
    catalogue_.SetNames(names);
    ShowState();
}

void FormatCatalogueWindow::SetNewNameDialog(NewFormatDialog* dialog) {
    form3_ = dialog ? dialog : ownForm3_;
}

std::vector<std::string> FormatCatalogueWindow::names() const { return catalogue_.Names(); }

int FormatCatalogueWindow::exec() { return QDialog::exec(); }

void FormatCatalogueWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;  // restored from the task bar, not opened
    if (QWidget* owner = parentWidget()) {
        const QRect frame = owner->window()->frameGeometry();
        move(frame.center() - rect().center());
    }
    FormActivate();
}

void FormatCatalogueWindow::FormActivate() {
    catalogue_.Activate();
    const std::vector<std::string>& names = catalogue_.Names();
    const auto inUse = std::find(names.begin(), names.end(), openAt_);
    if (!openAt_.empty() && inUse != names.end()) catalogue_.Select(static_cast<int>(inUse - names.begin()));
    openAt_.clear();
    ShowState();
}

void FormatCatalogueWindow::ShowState() {
    const QSignalBlocker blockers[] = {QSignalBlocker(DocLista), QSignalBlocker(DocWD),   QSignalBlocker(DocHT),
                                       QSignalBlocker(DocUp),    QSignalBlocker(Docface), QSignalBlocker(ItColor),
                                       QSignalBlocker(ItCorner), QSignalBlocker(TypeCon), QSignalBlocker(Bumaga),
                                       QSignalBlocker(BackReq)};
    const std::vector<std::string>& names = catalogue_.Names();
    bool sameList = DocLista->count() == static_cast<int>(names.size());
    for (int i = 0; sameList && i < DocLista->count(); ++i) sameList = S(DocLista->item(i)->text()) == names[i];
    if (!sameList) {
        DocLista->clear();
        for (const std::string& name : names) DocLista->addItem(Q(name));
    }
    DocLista->setCurrentRow(catalogue_.Selected());

    const FormatEdit& v = catalogue_.Values();
    DocWD->setValue(v.width);
    DocHT->setValue(v.height);
    DocUp->setValue(v.top);
    Docface->setValue(v.face);
    ItColor->setChecked(v.color);
    ItCorner->setChecked(v.cornerChecked);
    TypeCon->setCurrentIndex(v.cornerType);
    TypeCon->setEnabled(v.cornerChecked);
    Bumaga->setCurrentIndex(v.paper);
    if (BackReq->text() != Q(v.background)) {
        BackReq->setText(Q(v.background));
        BackReq->setCursorPosition(0);  // show the beginning of a long requirement
    }
    ChaBut->setEnabled(catalogue_.IsDirty());
    DeBut->setEnabled(catalogue_.HasSelection());
}

void FormatCatalogueWindow::DocListaClick(int row) {
    catalogue_.Select(row);
    ShowState();
}

void FormatCatalogueWindow::ValuesChanged() {
    FormatEdit v;
    v.width = DocWD->value();
    v.height = DocHT->value();
    v.top = DocUp->value();
    v.face = Docface->value();
    v.color = ItColor->isChecked();
    v.cornerChecked = ItCorner->isChecked();
    v.cornerType = TypeCon->currentIndex();
    v.paper = Bumaga->currentIndex();
    v.background = S(BackReq->text());
    catalogue_.Change(v);
    ChaBut->setEnabled(catalogue_.IsDirty());
}

void FormatCatalogueWindow::ItCornerClick() {
    TypeCon->setEnabled(ItCorner->isChecked());
    ValuesChanged();
}

bool FormatCatalogueWindow::SaveShowingErrors() {
    try {
        catalogue_.Save();
    } catch (const Error& e) {
        QMessageBox::critical(this, windowTitle(), Q(e.what()));
        return false;
    }
    ShowState();
    return true;
}

void FormatCatalogueWindow::ChaButClick() { SaveShowingErrors(); }

void FormatCatalogueWindow::sSpeedButton1Click() {
    NewFormatDialog* dialog = form3_ ? form3_.data() : ownForm3_;
    if (dialog->exec() != QDialog::Accepted) return;
    if (const auto refusal = catalogue_.AddNew(S(dialog->text()))) {
        QMessageBox::warning(this, windowTitle(), Q(*refusal));
        return;
    }
    ShowState();
}

void FormatCatalogueWindow::DeButClick() {
    if (!catalogue_.HasSelection()) return;
    const auto answer = QMessageBox::question(this, Q("Подтвердите удаление"), Q("Удалить выбранный документ?"),
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) return;
    catalogue_.Delete();
    ShowState();
}

void FormatCatalogueWindow::done(int result) {
    if (catalogue_.NeedsSaveQuestion()) {
        QMessageBox box(QMessageBox::Question, Q("Сохранение данных"), Q("Сохранить изменения в данном формате?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
        box.setDefaultButton(QMessageBox::Yes);
        const int answer = box.exec();
        if (answer == QMessageBox::Cancel) return;
        if (answer == QMessageBox::Yes && !SaveShowingErrors()) return;
    }
    QDialog::done(result);
}

}  // namespace lixora
