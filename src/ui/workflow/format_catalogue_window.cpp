#include "ui/workflow/format_catalogue_window.h"

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRegularExpression>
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

// A web value of the format: 0 (the lowest) reads "не задано".
QSpinBox* MakeWebBox(const char* name, int max, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(0, max);
    box->setSpecialValueText(Q("не задано"));
    return box;
}

QComboBox* MakeList(const char* name, const std::vector<std::string>& items, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    for (const std::string& item : items) box->addItem(Q(item));
    return box;
}

// The background requirement: one line of text in the format file, shown wrapped over
// a few lines so that a long requirement is seen whole. Enter belongs to the window, as
// in a one-line field, and a line break pasted in becomes a space.
class RequirementEdit : public QPlainTextEdit {
public:
    static constexpr int kShownLines = 3;

    explicit RequirementEdit(QWidget* parent) : QPlainTextEdit(parent) {
        setTabChangesFocus(true);
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setMinimumWidth(300);
    }

    QSize sizeHint() const override {
        const QMargins frame = contentsMargins();
        // The lines with the document's margins, and a pixel more per line for the
        // rounding of the text layout.
        const int text = (fontMetrics().lineSpacing() + 1) * kShownLines +
                         2 * static_cast<int>(std::ceil(document()->documentMargin()));
        return {minimumWidth(), text + frame.top() + frame.bottom()};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            event->ignore();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
    void insertFromMimeData(const QMimeData* source) override {
        QString text = source->text();
        text.replace(QRegularExpression("[\\r\\n]+"), " ");
        insertPlainText(text);
    }
};

}  // namespace

FormatCatalogueWindow::FormatCatalogueWindow(const std::string& docsFolder, QWidget* parent)
    : QDialog(parent), catalogue_(docsFolder), ownNameDialog_(new NewFormatDialog(this)), nameDialog_(ownNameDialog_) {
    setObjectName("FormatCatalogueWindow");
    setWindowTitle(Q("Настройка форматов"));

    auto* listGroup = new QGroupBox(Q("Список форматов"), this);
    listGroup->setObjectName("ListGroup");
    formatList_ = new QListWidget(listGroup);
    formatList_->setObjectName("DocLista");
    formatList_->setMinimumSize(220, 300);
    auto* listLayout = new QVBoxLayout(listGroup);
    listLayout->addWidget(formatList_);

    auto* settings = new QGroupBox(Q("Настройки"), this);
    settings->setObjectName("SettingsGroup");
    widthBox_ = MakeSizeBox("DocWD", settings);
    heightBox_ = MakeSizeBox("DocHT", settings);
    topMarginBox_ = MakeSizeBox("DocUp", settings);
    faceBox_ = MakeSizeBox("Docface", settings);
    colourCheck_ = new QCheckBox(Q("Цветное"), settings);
    colourCheck_->setObjectName("ItColor");
    cornerCheck_ = new QCheckBox(Q("Уголок"), settings);
    cornerCheck_->setObjectName("ItCorner");
    cornerTypeList_ = MakeList("TypeCon", kCornerTypeNames, settings);
    cornerTypeList_->setCurrentIndex(-1);
    cornerTypeList_->setEnabled(false);
    paperList_ = MakeList("Bumaga", kPaperTypeNames, settings);
    backgroundEdit_ = new RequirementEdit(settings);
    backgroundEdit_->setObjectName("BackReq");
    webWidthBox_ = MakeWebBox("webWidthBox", kWebPixelsMax, settings);
    webHeightBox_ = MakeWebBox("webHeightBox", kWebPixelsMax, settings);
    webLimitBox_ = MakeWebBox("webLimitBox", kWebMaxKBMax, settings);
    newButton_ = new QPushButton(Q("Новый"), settings);
    newButton_->setObjectName("sSpeedButton1");
    newButton_->setAutoDefault(false);
    saveButton_ = new QPushButton(Q("Сохранить"), settings);
    saveButton_->setObjectName("ChaBut");
    saveButton_->setAutoDefault(false);
    saveButton_->setEnabled(false);
    deleteButton_ = new QPushButton(Q("Удалить"), settings);
    deleteButton_->setObjectName("DeBut");
    deleteButton_->setAutoDefault(false);

    auto* grid = new QGridLayout(settings);
    int row = 0;
    const std::pair<const char*, QSpinBox*> sizes[] = {
        {"Ширина (мм)", widthBox_}, {"Высота (мм)", heightBox_}, {"Верхнее поле", topMarginBox_}, {"Лицевая часть", faceBox_}};
    for (const auto& [caption, box] : sizes) {
        auto* label = new QLabel(Q(caption), settings);
        label->setBuddy(box);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row++, 1);
    }
    grid->addWidget(colourCheck_, row++, 0, 1, 2);
    grid->addWidget(cornerCheck_, row, 0);
    grid->addWidget(cornerTypeList_, row++, 1);
    auto* paperLabel = new QLabel(Q("Фотобумага"), settings);
    paperLabel->setBuddy(paperList_);
    grid->addWidget(paperLabel, row, 0);
    grid->addWidget(paperList_, row++, 1);
    auto* backLabel = new QLabel(Q("Требования к фону"), settings);
    backLabel->setBuddy(backgroundEdit_);
    grid->addWidget(backLabel, row++, 0, 1, 2);
    grid->addWidget(backgroundEdit_, row++, 0, 1, 2);
    const std::pair<const char*, QSpinBox*> webValues[] = {{"Ширина файла (пикс.)", webWidthBox_},
                                                           {"Высота файла (пикс.)", webHeightBox_},
                                                           {"Размер файла до (КБ)", webLimitBox_}};
    for (const auto& [caption, box] : webValues) {
        auto* label = new QLabel(Q(caption), settings);
        label->setBuddy(box);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row++, 1);
    }
    grid->setRowStretch(row++, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(newButton_);
    buttons->addWidget(saveButton_);
    buttons->addWidget(deleteButton_);
    grid->addLayout(buttons, row, 0, 1, 2);

    closeButton_ = new QPushButton(Q("Закрыть"), this);
    closeButton_->setObjectName("CloseBut");
    closeButton_->setDefault(true);

    auto* top = new QHBoxLayout;
    top->addWidget(listGroup);
    top->addWidget(settings);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(closeButton_, 0, Qt::AlignRight);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(formatList_, &QListWidget::currentRowChanged, this, &FormatCatalogueWindow::OnFormatPicked);
    for (QSpinBox* box : {widthBox_, heightBox_, topMarginBox_, faceBox_, webWidthBox_, webHeightBox_, webLimitBox_})
        connect(box, &QSpinBox::valueChanged, this, &FormatCatalogueWindow::ValuesChanged);
    connect(colourCheck_, &QCheckBox::toggled, this, &FormatCatalogueWindow::ValuesChanged);
    connect(cornerCheck_, &QCheckBox::toggled, this, &FormatCatalogueWindow::OnCornerSwitched);
    connect(cornerTypeList_, &QComboBox::currentIndexChanged, this, &FormatCatalogueWindow::ValuesChanged);
    connect(paperList_, &QComboBox::currentIndexChanged, this, &FormatCatalogueWindow::ValuesChanged);
    connect(backgroundEdit_, &QPlainTextEdit::textChanged, this, &FormatCatalogueWindow::ValuesChanged);
    connect(saveButton_, &QPushButton::clicked, this, &FormatCatalogueWindow::OnSave);
    connect(newButton_, &QPushButton::clicked, this, &FormatCatalogueWindow::OnNewFormat);
    connect(deleteButton_, &QPushButton::clicked, this, &FormatCatalogueWindow::OnDelete);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::accept);
}

void FormatCatalogueWindow::setNames(const std::vector<std::string>& names) {
    catalogue_.SetNames(names);
    ShowState();
}

void FormatCatalogueWindow::SetNewNameDialog(NewFormatDialog* dialog) {
    nameDialog_ = dialog ? dialog : ownNameDialog_;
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
    OnOpened();
}

void FormatCatalogueWindow::OnOpened() {
    catalogue_.Activate();
    const std::vector<std::string>& names = catalogue_.Names();
    const auto inUse = std::find(names.begin(), names.end(), openAt_);
    if (!openAt_.empty() && inUse != names.end()) catalogue_.Select(static_cast<int>(inUse - names.begin()));
    openAt_.clear();
    ShowState();
}

void FormatCatalogueWindow::ShowState() {
    const QSignalBlocker blockers[] = {QSignalBlocker(formatList_), QSignalBlocker(widthBox_),   QSignalBlocker(heightBox_),
                                       QSignalBlocker(topMarginBox_),    QSignalBlocker(faceBox_), QSignalBlocker(colourCheck_),
                                       QSignalBlocker(cornerCheck_), QSignalBlocker(cornerTypeList_), QSignalBlocker(paperList_),
                                       QSignalBlocker(backgroundEdit_), QSignalBlocker(webWidthBox_),
                                       QSignalBlocker(webHeightBox_), QSignalBlocker(webLimitBox_)};
    const std::vector<std::string>& names = catalogue_.Names();
    bool sameList = formatList_->count() == static_cast<int>(names.size());
    for (int i = 0; sameList && i < formatList_->count(); ++i) sameList = S(formatList_->item(i)->text()) == names[i];
    if (!sameList) {
        formatList_->clear();
        for (const std::string& name : names) formatList_->addItem(Q(name));
    }
    formatList_->setCurrentRow(catalogue_.Selected());

    const FormatEdit& v = catalogue_.Values();
    widthBox_->setValue(v.width);
    heightBox_->setValue(v.height);
    topMarginBox_->setValue(v.top);
    faceBox_->setValue(v.face);
    colourCheck_->setChecked(v.color);
    cornerCheck_->setChecked(v.cornerChecked);
    cornerTypeList_->setCurrentIndex(v.cornerType);
    cornerTypeList_->setEnabled(v.cornerChecked);
    paperList_->setCurrentIndex(v.paper);
    if (backgroundEdit_->toPlainText() != Q(v.background)) backgroundEdit_->setPlainText(Q(v.background));
    webWidthBox_->setValue(v.webWidth);
    webHeightBox_->setValue(v.webHeight);
    webLimitBox_->setValue(v.webMaxKB);
    saveButton_->setEnabled(catalogue_.IsDirty());
    deleteButton_->setEnabled(catalogue_.HasSelection());
}

void FormatCatalogueWindow::OnFormatPicked(int row) {
    catalogue_.Select(row);
    ShowState();
}

void FormatCatalogueWindow::ValuesChanged() {
    FormatEdit v;
    v.width = widthBox_->value();
    v.height = heightBox_->value();
    v.top = topMarginBox_->value();
    v.face = faceBox_->value();
    v.color = colourCheck_->isChecked();
    v.cornerChecked = cornerCheck_->isChecked();
    v.cornerType = cornerTypeList_->currentIndex();
    v.paper = paperList_->currentIndex();
    v.background = S(backgroundEdit_->toPlainText());
    v.webWidth = webWidthBox_->value();
    v.webHeight = webHeightBox_->value();
    v.webMaxKB = webLimitBox_->value();
    catalogue_.Change(v);
    saveButton_->setEnabled(catalogue_.IsDirty());
}

void FormatCatalogueWindow::OnCornerSwitched() {
    cornerTypeList_->setEnabled(cornerCheck_->isChecked());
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

void FormatCatalogueWindow::OnSave() { SaveShowingErrors(); }

void FormatCatalogueWindow::OnNewFormat() {
    NewFormatDialog* dialog = nameDialog_ ? nameDialog_.data() : ownNameDialog_;
    if (dialog->exec() != QDialog::Accepted) return;
    if (const auto refusal = catalogue_.AddNew(S(dialog->text()))) {
        QMessageBox::warning(this, windowTitle(), Q(*refusal));
        return;
    }
    ShowState();
}

void FormatCatalogueWindow::OnDelete() {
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
