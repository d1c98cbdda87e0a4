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

// BuildPage must run first, because TakeValues reads the new widgets. Calling it here gives the
// session the page's starting values before any format file is loaded.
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
    formatList_ = new QComboBox(page);
    formatList_->setObjectName("TypeDoc");
    formatList_->setEditable(false);
    auto* catalogue = new QPushButton(Q("Каталог"), page);
    catalogue->setObjectName("CatalogueButton");
    catalogue->setToolTip(Q("Редактирование форматов документов"));
    listRow->addWidget(formatList_, 1);
    listRow->addWidget(catalogue);
    layout->addLayout(listRow);
    // The label stays hidden until LoadFormat finds that no format is chosen.
    noFormatLabel_ = new QLabel(Q("Формат не выбран: выберите формат документа."), page);
    noFormatLabel_->setObjectName("NoFormatLabel");
    noFormatLabel_->setStyleSheet("color:#c62828; font-weight:bold;");
    noFormatLabel_->setWordWrap(true);
    noFormatLabel_->hide();
    layout->addWidget(noFormatLabel_);

    auto* sizes = new QGroupBox(Q("Размеры"), page);
    auto* form = new QFormLayout(sizes);
    // Every size box gets the same range and becomes one row of the form. Because QSpinBox clamps
    // to its range, a value from a file outside kFormatSizeMin..kFormatSizeMax is shown, and
    // passed on, clamped.
    auto spin = [&](const char* name, const char* caption) {
        auto* s = new QSpinBox(sizes);
        s->setObjectName(name);
        s->setRange(kFormatSizeMin, kFormatSizeMax);
        form->addRow(Q(caption), s);
        return s;
    };
    widthBox_ = spin("DocWD", "Ширина (мм)");
    heightBox_ = spin("DocHT", "Высота (мм)");
    topMarginBox_ = spin("DocUp", "Верхнее поле");
    faceBox_ = spin("Docface", "Лицевая часть");
    colourCheck_ = new QCheckBox(Q("Цветное"), sizes);
    colourCheck_->setObjectName("ItColor");
    form->addRow(colourCheck_);
    cornerCheck_ = new QCheckBox(Q("Уголок"), sizes);
    cornerCheck_->setObjectName("ItCorner");
    cornerTypeList_ = new QComboBox(sizes);
    cornerTypeList_->setObjectName("TypeCon");
    // The list is 0-based, while DocFormat::corner is 1-based, with 0 meaning no corner.
    // ShownFormat converts between the two.
    for (const std::string& name : kCornerTypeNames) cornerTypeList_->addItem(Q(name));
    form->addRow(cornerCheck_, cornerTypeList_);
    layout->addWidget(sizes);

    auto* requirements = new QGroupBox(Q("Требования к снимку"), page);
    auto* reqLayout = new QVBoxLayout(requirements);
    for (const std::string& line : kPhotoRequirements) {
        auto* label = new QLabel(Q(line), requirements);
        label->setWordWrap(true);
        reqLayout->addWidget(label);
    }
    backgroundLabel_ = new QLabel(requirements);
    backgroundLabel_->setObjectName("PhotoBack");
    backgroundLabel_->setWordWrap(true);
    reqLayout->addWidget(backgroundLabel_);
    auto* note = new QLabel(Q(kBackgroundReplaceNote), requirements);
    note->setStyleSheet("font-weight:bold;");
    note->setWordWrap(true);
    reqLayout->addWidget(note);
    layout->addWidget(requirements);
    layout->addStretch(1);

    // An index change from the mouse or from ChooseFormatAt loads the format. FillFormatList
    // blocks this signal so that refilling the list loads nothing.
    connect(formatList_, &QComboBox::currentIndexChanged, this, [this]() { LoadFormat(); });
    connect(catalogue, &QPushButton::clicked, this, &FormatPage::OpenCatalogue);
    // The box is connected through clicked rather than toggled because only the operator's click
    // should go through here. A setChecked call in LoadFormat does not emit clicked, so LoadFormat
    // sets the enabled state itself.
    connect(cornerCheck_, &QCheckBox::clicked, this, &FormatPage::OnCornerSwitched);
    // The session follows every value shown: the frame and the crop read them there.
    for (QSpinBox* s : {widthBox_, heightBox_, topMarginBox_, faceBox_})
        connect(s, &QSpinBox::valueChanged, this, &FormatPage::TakeValues);
    // Unlike clicked, toggled and valueChanged also fire on changes made by code, so each setValue
    // or setChecked in LoadFormat calls TakeValues.
    for (QCheckBox* b : {colourCheck_, cornerCheck_}) connect(b, &QCheckBox::toggled, this, &FormatPage::TakeValues);
    connect(cornerTypeList_, &QComboBox::currentIndexChanged, this, &FormatPage::TakeValues);
}

// TakeValues keeps the fields the page cannot edit from the session's current format. During
// LoadFormat those fields still belong to the previous format until its final SetFormat call.
void FormatPage::TakeValues() {
    DocFormat shown = ShownFormat();
    shown.mat = session_.Format().mat;  // not on the page: as the format file had them
    shown.background = session_.Format().background;
    shown.webWidth = session_.Format().webWidth;
    shown.webHeight = session_.Format().webHeight;
    shown.webMaxKB = session_.Format().webMaxKB;
    shown.headMinMm = session_.Format().headMinMm;
    shown.headMaxMm = session_.Format().headMaxMm;
    shown.backMinLight = session_.Format().backMinLight;
    session_.SetFormatValues(shown);
}

void FormatPage::FillFormatList(const std::vector<std::string>& names, int selected) {
    // Without the blocker, clear() and addItem would emit currentIndexChanged and load formats
    // half way through the refill.
    const QSignalBlocker quiet(formatList_);
    formatList_->clear();
    for (const std::string& name : names) formatList_->addItem(Q(name));
    // An out-of-range selection, for example 5 in a three-entry list, or -1, leaves no current
    // item.
    formatList_->setCurrentIndex(selected >= 0 && selected < formatList_->count() ? selected : -1);
}

std::vector<std::string> FormatPage::FormatNames() const {
    std::vector<std::string> names;
    for (int i = 0; i < formatList_->count(); ++i) names.push_back(S(formatList_->itemText(i)));
    return names;
}

std::string FormatPage::CurrentFormatName() const {
    // An empty result is what LoadFormat treats as "no format chosen".
    return formatList_->currentIndex() >= 0 ? S(formatList_->currentText()) : std::string();
}

int FormatPage::CurrentFormatIndex() const { return formatList_->currentIndex(); }

bool FormatPage::ChooseFormat(const std::string& name) {
    const int index = formatList_->findText(Q(name), Qt::MatchExactly);
    if (index < 0) return false;
    // If the name is already the current entry, setCurrentIndex emits no change signal. The result
    // is then true, but the file is not read again.
    ChooseFormatAt(index);
    return true;
}

// The list's own change signal loads the format, as a choice made with the mouse does.
void FormatPage::ChooseFormatAt(int index) {
    // This uses the same range rule as FillFormatList, but the signal is not blocked, so
    // LoadFormat runs whenever the index actually changes.
    formatList_->setCurrentIndex(index >= 0 && index < formatList_->count() ? index : -1);
}

QString FormatPage::BackgroundRequirement() const { return backgroundLabel_->text(); }

bool FormatPage::NoFormatWarningShown() const { return !noFormatLabel_->isHidden(); }

DocFormat FormatPage::ShownFormat() const {
    DocFormat f;
    f.width = widthBox_->value();
    f.height = heightBox_->value();
    f.top = topMarginBox_->value();
    f.face = faceBox_->value();
    f.color = colourCheck_->isChecked();
    // With the switch on and list index 2, corner is 3. With the switch off, or with no list entry
    // chosen, corner is 0.
    f.corner = cornerCheck_->isChecked() && cornerTypeList_->currentIndex() >= 0 ? cornerTypeList_->currentIndex() + 1 : 0;
    return f;
}

void FormatPage::OnCornerSwitched() { cornerTypeList_->setEnabled(cornerCheck_->isChecked()); }

void FormatPage::LoadFormat() {
    const std::string name = CurrentFormatName();
    const bool chosen = !name.empty();
    noFormatLabel_->setVisible(!chosen);
    if (!chosen) {
        // Nothing to load: the values stay, the markup stays closed until a format is picked.
        session_.SetFormat("", ShownFormat());
        emit formatChosen(QString());
        return;
    }
    // Each setValue below fires TakeValues, so for a moment the session holds the new sizes
    // together with the old format's other fields.
    const DocFormat f = LoadDocFormat(session_.Folder().FormatFile(name));
    widthBox_->setValue(f.width);
    heightBox_->setValue(f.height);
    topMarginBox_->setValue(f.top);
    faceBox_->setValue(f.face);
    colourCheck_->setChecked(f.color);
    // setChecked does not emit clicked, so the enabled state of the corner list is set again just
    // below.
    cornerCheck_->setChecked(f.corner != 0);
    emit paperRequirementChanged(f.mat);
    backgroundLabel_->setText(Q(BackgroundLine(f.background)));
    cornerTypeList_->setEnabled(cornerCheck_->isChecked());
    // When the switch is off, -1 clears the corner type, so ShownFormat gives 0 whichever type was
    // shown before.
    cornerTypeList_->setCurrentIndex(cornerCheck_->isChecked() ? CornerTypeIndex(f.corner) : -1);
    // The format is rebuilt from the widgets rather than taken from f, so the session gets the
    // clamped values that are shown, plus the file-only fields from f.
    DocFormat shown = ShownFormat();
    shown.mat = f.mat;
    shown.background = f.background;
    shown.webWidth = f.webWidth;
    shown.webHeight = f.webHeight;
    shown.webMaxKB = f.webMaxKB;
    shown.headMinMm = f.headMinMm;
    shown.headMaxMm = f.headMaxMm;
    shown.backMinLight = f.backMinLight;
    session_.SetFormat(name, shown);
    emit formatChosen(Q(name));
}

void FormatPage::OpenCatalogue() {
    // Until SetCatalogueWindow has been called, the button does nothing.
    if (!catalogueWindow_) return;
    // Saves and deletions are on disk however the catalogue was closed, so its list is
    // taken back every time.
    catalogueWindow_->OpenAt(CurrentFormatName());  // the catalogue opens on the format in use
    catalogueWindow_->exec();
    const std::vector<std::string> current = FormatNames();
    const FormatListUpdate update = TakeBackFormatList(current, formatList_->currentIndex(), catalogueWindow_->names());
    // The early return applies when the list and the selection come back unchanged; then nothing
    // is refilled or reloaded.
    if (update.names == current && update.selected == formatList_->currentIndex()) return;
    FillFormatList(update.names, update.selected);
    // Only a cleared choice is loaded here: it shows the warning and gives the session an empty
    // name. A kept selection leaves the values as they are.
    if (update.selected < 0) LoadFormat();  // no format chosen now
}

}  // namespace lixora
