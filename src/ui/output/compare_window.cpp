/*
 * Keeps a strip of snapshots of the session's shown picture and lets the operator put one of them
 * back as the edited photo. strip_ holds the pictures, their byte total and the photo they belong
 * to. The snapshots_ widget mirrors strip_ row for row, and every change to one is made to the
 * other in the same method. CompareShownPhoto is the entry point: it adds the current picture,
 * runs the dialog modally and hands the chosen row's picture to the session.
 */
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
    snapshots_ = new ThumbnailStrip(QSize(kThumbWidth, kThumbHeight), true, this);
    snapshots_->setObjectName("PhotoVid");
    countLabel_ = new QLabel(this);
    countLabel_->setObjectName("SnapshotCount");
    auto* buttons = new QHBoxLayout();
    auto button = [this, buttons](const char* caption, const char* name) {
        auto* b = new QPushButton(Q(caption), this);
        b->setObjectName(name);
        buttons->addWidget(b);
        return b;
    };
    removeButton_ = button("Удалить выделенное", "sButton1");
    clearButton_ = button("Очистить список", "sButton4");
    buttons->addStretch(1);
    chooseButton_ = button("Выбрать фото", "sButton2");
    closeButton_ = button("Закрыть", "sButton3");
    chooseButton_->setDefault(true);
    layout->addWidget(snapshots_, 1);
    layout->addWidget(countLabel_);
    layout->addLayout(buttons);

    connect(snapshots_, &QListWidget::itemSelectionChanged, this, &CompareWindow::UpdateButtons);
    connect(snapshots_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(removeButton_, &QPushButton::clicked, this, &CompareWindow::RemoveSelected);
    connect(clearButton_, &QPushButton::clicked, this, &CompareWindow::ClearSnapshots);
    connect(chooseButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
    UpdateButtons();
    ShowCount();
}

// Takes a snapshot of session_.Shown() and shows the dialog modally. When the dialog is accepted
// with a row chosen, that row's picture replaces the session's photo. A full strip only warns; the
// dialog still opens with the snapshots it has.
void CompareWindow::CompareShownPhoto() {
    const TBitmap32& shown = session_.Shown();
    // Snapshots of another photo go: "Выбрать фото" could put them into this one.
    if (!shown.Empty() && strip_.StartFor(session_.PhotoPath())) snapshots_->clear();
    const SnapshotStrip::AddResult added = strip_.Add(shown, session_.PhotoPath());
    if (added == SnapshotStrip::AddResult::Added) {
        ShowNewSnapshot();
    } else if (added == SnapshotStrip::AddResult::Full) {
        // The warning is parented to the calling window when there is one, since this dialog is
        // not shown yet.
        QMessageBox::warning(parentWidget() ? parentWidget() : this, Q("Ликсора"),
                             Q("Окно сравнения заполнено: снимок не добавлен. Удалите ненужные снимки."));
    }
    ShowCount();
    UpdateButtons();
    if (exec() != QDialog::Accepted) return;
    const int row = ChosenRow();
    // The strip must still belong to the session's current photo; otherwise the chosen snapshot is
    // dropped.
    if (row < 0 || strip_.Photo() != session_.PhotoPath()) return;
    session_.AcceptEditedPhoto(strip_.Picture(row));
}

// The new snapshot is the strip's last, so its order is Count() - 1 and its caption is numbered
// from 1. For example, a third snapshot gets order 2 and the caption "Снимок 3".
void CompareWindow::ShowNewSnapshot() {
    const int order = strip_.Count() - 1;
    snapshots_->PlaceThumbnail(order, Q("Снимок " + std::to_string(order + 1)),
                               FitOnWhite(session_.Shown(), QSize(kThumbWidth, kThumbHeight), false));
    snapshots_->clearSelection();
    snapshots_->scrollToBottom();
}

// Rows outside the list are skipped. QItemSelectionModel::Select makes the current row selected
// too without clearing the rows selected before it.
void CompareWindow::SelectSnapshots(const std::vector<int>& rows, int current) {
    snapshots_->clearSelection();
    for (int row : rows)
        if (QListWidgetItem* item = snapshots_->item(row)) item->setSelected(true);
    if (current >= 0 && current < snapshots_->count())
        snapshots_->setCurrentRow(current, QItemSelectionModel::Select);
}

// Prefers the current item when it is selected, else the first selected row; -1 when nothing is
// selected.
int CompareWindow::ChosenRow() const {
    const QListWidgetItem* current = snapshots_->currentItem();
    if (current && current->isSelected()) return snapshots_->row(current);
    for (int row = 0; row < snapshots_->count(); ++row)
        if (snapshots_->item(row)->isSelected()) return row;
    return -1;
}

// Rows are collected in ascending order, and the items are deleted from the highest row down so
// the lower indices stay valid. For example, selected rows {1, 3} delete 3 first, then 1.
void CompareWindow::RemoveSelected() {
    std::vector<int> rows;
    for (int row = 0; row < snapshots_->count(); ++row)
        if (snapshots_->item(row)->isSelected()) rows.push_back(row);
    strip_.Remove(rows);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) delete snapshots_->takeItem(*it);
    // The items keep the strip's order: renumber what is left.
    for (int row = 0; row < snapshots_->count(); ++row) snapshots_->item(row)->setData(ThumbnailStrip::kOrderRole, row);
    ShowCount();
    UpdateButtons();
}

void CompareWindow::ClearSnapshots() {
    strip_.Clear();
    snapshots_->clear();
    ShowCount();
    UpdateButtons();
}

// Choosing and removing both need a selected row; clearing needs at least one snapshot.
void CompareWindow::UpdateButtons() {
    chooseButton_->setEnabled(ChosenRow() >= 0);
    removeButton_->setEnabled(ChosenRow() >= 0);
    clearButton_->setEnabled(strip_.Count() > 0);
}

// Integer percentage of the strip's byte budget, rounded down. For example, Bytes() at half of
// kMaxBytes shows 50.
void CompareWindow::ShowCount() {
    const int percent = int(strip_.Bytes() * 100 / SnapshotStrip::kMaxBytes);
    countLabel_->setText(Q("Снимков: " + std::to_string(strip_.Count()) + ", занято " + std::to_string(percent) +
                           "% места для снимков"));
}

}  // namespace lixora
