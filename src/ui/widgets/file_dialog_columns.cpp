#include "ui/widgets/file_dialog_columns.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QTreeView>
#include <algorithm>

namespace lixora {

namespace {

// Room beside a text in a cell: the margins and the sort arrow of a header.
constexpr int kCellPadding = 28;

// The columns of the dialog's detail view, as its file model numbers them.
enum Column { kName = 0, kSize = 1, kType = 2, kDate = 3 };

}  // namespace

void WidenFileDialogColumns(QFileDialog* dialog) {
    auto* view = dialog->findChild<QTreeView*>("treeView");
    if (!view || !view->header()) return;
    QHeaderView* header = view->header();
    const QFontMetrics metrics(view->font());
    auto width = [&](int column, std::initializer_list<QString> samples) {
        int widest = metrics.horizontalAdvance(header->model() ? header->model()->headerData(column, Qt::Horizontal).toString()
                                                               : QString());
        for (const QString& sample : samples) widest = std::max(widest, metrics.horizontalAdvance(sample));
        return widest + kCellPadding;
    };
    const QLocale locale = QLocale::system();
    // The widest dates and sizes the model writes: two-digit days, months and hours.
    const QString date = locale.toString(QDateTime(QDate(2028, 12, 28), QTime(23, 58, 58)), QLocale::ShortFormat);
    const QString size = locale.formattedDataSize(qint64(1023) * 1024 * 1024 + 999 * 1024 * 1024 / 1000);
    header->setStretchLastSection(false);
    header->setSectionResizeMode(kName, QHeaderView::Stretch);
    for (int column : {kSize, kType, kDate}) header->setSectionResizeMode(column, QHeaderView::Interactive);
    header->resizeSection(kSize, width(kSize, {size, locale.formattedDataSize(qint64(999) * 1000 * 1000)}));
    header->resizeSection(kType, width(kType, {QStringLiteral("Изображение JPEG"), QStringLiteral("Папка с файлами"),
                                               QStringLiteral("tiff File")}));
    header->resizeSection(kDate, width(kDate, {date}));
    // Room for the name beside them.
    dialog->resize(std::max(dialog->width(), 880), std::max(dialog->height(), 520));
}

QString ChooseFileToOpen(QWidget* parent, const QString& caption, const QString& start, const QString& filter) {
    QFileDialog dialog(parent, caption, start, filter);
    dialog.setObjectName("OpenFileDialog");
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (QFileInfo(start).isFile()) dialog.selectFile(start);
    WidenFileDialogColumns(&dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

}  // namespace lixora
