#include "ui/output/compare_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/workflow/photo_session.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/thumbnail_strip.h"

namespace lixora {

CompareWindow::CompareWindow(PhotoSession& session, QWidget* parent) : QDialog(parent), session_(session) {
    setObjectName("Compa");
    setWindowTitle(Q("Сравнение фото"));
    resize(1060, 560);
    auto* layout = new QVBoxLayout(this);
    PhotoVid = new ThumbnailStrip(QSize(kThumbWidth, kThumbHeight), true, this);
    PhotoVid->setObjectName("PhotoVid");
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    auto* buttons = new QHBoxLayout();
    auto button = [this, buttons](const char* caption, const char* name) {
        auto* b = new QPushButton(Q(caption), this);
        b->setObjectName(name);
        buttons->addWidget(b);
        return b;
    };
    sButton1 = button("Удалить выделенное", "sButton1");
    sButton4 = button("Очистить список", "sButton4");
    buttons->addStretch(1);
    sButton2 = button("Выбрать фото", "sButton2");
    sButton3 = button("Закрыть", "sButton3");
    sButton2->setDefault(true);
    layout->addWidget(PhotoVid, 1);
    layout->addWidget(Label1);
    layout->addLayout(buttons);

    connect(PhotoVid, &QListWidget::itemSelectionChanged, this, &CompareWindow::PhotoVidViewChange);
    connect(PhotoVid, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(sButton1, &QPushButton::clicked, this, &CompareWindow::sButton1Click);
    connect(sButton4, &QPushButton::clicked, this, &CompareWindow::sButton4Click);
    connect(sButton2, &QPushButton::clicked, this, &QDialog::accept);
    connect(sButton3, &QPushButton::clicked, this, &QDialog::reject);
    PhotoVidViewChange();
    ShowCount();
}

void CompareWindow::sSpeedButton23Click() {
    const TBitmap32& shown = session_.Shown();
    const SnapshotStrip::AddResult added = strip_.Add(shown);
    if (added == SnapshotStrip::AddResult::Added) {
        const int order = strip_.Count() - 1;
        PhotoVid->PlaceThumbnail(order, Q("Снимок " + std::to_string(order + 1)),
                                 FitOnWhite(shown, QSize(kThumbWidth, kThumbHeight), false));
        PhotoVid->clearSelection();
        PhotoVid->scrollToBottom();
    } else if (added == SnapshotStrip::AddResult::Full) {
        QMessageBox::warning(parentWidget() ? parentWidget() : this, Q("Ликсора"),
                             Q("Окно сравнения заполнено: снимок не добавлен. Удалите ненужные снимки."));
    }
    ShowCount();
    PhotoVidViewChange();
    if (exec() != QDialog::Accepted) return;
    const int row = ChosenRow();
    if (row < 0) return;
    session_.AcceptEditedPhoto(strip_.Picture(row));
}

void CompareWindow::N26Click() { sButton4Click(); }

int CompareWindow::ChosenRow() const {
    const QListWidgetItem* current = PhotoVid->currentItem();
    if (current && current->isSelected()) return PhotoVid->row(current);
    for (int row = 0; row < PhotoVid->count(); ++row)
        if (PhotoVid->item(row)->isSelected()) return row;
    return -1;
}

void CompareWindow::sButton1Click() {
    std::vector<int> rows;
    for (int row = 0; row < PhotoVid->count(); ++row)
        if (PhotoVid->item(row)->isSelected()) rows.push_back(row);
    strip_.Remove(rows);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) delete PhotoVid->takeItem(*it);
    // The items keep the strip's order: renumber what is left.
    for (int row = 0; row < PhotoVid->count(); ++row) PhotoVid->item(row)->setData(ThumbnailStrip::kOrderRole, row);
    ShowCount();
    PhotoVidViewChange();
}

void CompareWindow::sButton4Click() {
    strip_.Clear();
    PhotoVid->clear();
    ShowCount();
    PhotoVidViewChange();
}

void CompareWindow::PhotoVidViewChange() {
    sButton2->setEnabled(ChosenRow() >= 0);
    sButton1->setEnabled(ChosenRow() >= 0);
    sButton4->setEnabled(strip_.Count() > 0);
}

void CompareWindow::ShowCount() {
    const int percent = int(strip_.Bytes() * 100 / SnapshotStrip::kMaxBytes);
    Label1->setText(Q("Снимков: " + std::to_string(strip_.Count()) + ", занято " + std::to_string(percent) +
                      "% места для снимков"));
}

}  // namespace lixora
