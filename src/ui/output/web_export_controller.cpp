/*
 * Writes the prepared photo as a size-limited JPEG for an online application. ExportForWeb checks
 * the step and the photo, then encodes first, so a limit nothing meets is refused before any
 * dialog. ChoosePath then loops the one long-lived save dialog until it has a usable name or a
 * cancel. The bytes are written, journalled as a save, announced through webPhotoSaved and
 * summarised to the operator. The dialog is built once in the constructor, so its settings persist
 * between exports.
 */
#include "ui/output/web_export_controller.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <filesystem>

#include "core/error.h"
#include "core/output/journal.h"
#include "core/output/save_result.h"
#include "core/output/web_export.h"
#include "core/storage/atomic_file.h"
#include "core/workflow/photo_session.h"
#include "ui/output/save_controller.h"
#include "ui/widgets/file_dialog_columns.h"
#include "ui/widgets/qt_text.h"

namespace lixora {

WebExportController::WebExportController(PhotoSession& session, QWidget* window)
    : QObject(window), session_(session), window_(window) {
    dialog_ = new QFileDialog(window, Q("Сохранить для электронной подачи"));
    dialog_->setObjectName("webExportDialog");
    dialog_->setAcceptMode(QFileDialog::AcceptSave);
    dialog_->setFileMode(QFileDialog::AnyFile);
    dialog_->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog_->setOption(QFileDialog::DontConfirmOverwrite, true);  // asked here, with the photo's own file
    dialog_->setNameFilters({Q("JPEG (*.jpg *.jpeg)")});
    dialog_->setDefaultSuffix("jpg");
    WidenFileDialogColumns(dialog_);
}

std::string WebExportController::ChoosePath() {
    const std::string& photo = session_.PhotoPath();
    // Without a photo path the dialog keeps the folder it last had, which is the folder of the
    // last file written.
    if (!photo.empty()) dialog_->setDirectory(QFileInfo(Q(photo)).absolutePath());
    dialog_->selectFile(Q(SuggestedWebExportName(photo)));
    // Loops until a path is accepted or the dialog is cancelled; each refusal (the original
    // itself, or a declined replacement) reopens the dialog.
    for (;;) {
        if (dialog_->exec() != QDialog::Accepted || dialog_->selectedFiles().isEmpty() ||
            dialog_->selectedFiles().first().isEmpty())
            return {};
        std::string path = S(dialog_->selectedFiles().first());
        // A name whose extension is not read as JPEG gets ".jpg" appended, so "a.png" becomes
        // "a.png.jpg"; the check against the original and the existence check both use the
        // extended path.
        if (FormatFromExtension(path) != ImageFormat::Jpeg) path += ".jpg";
        if (IsSameFile(path, photo)) {
            // A reduced copy must never take the place of the camera original.
            QMessageBox::warning(window_, Q("Ликсора"), Q("Это исходный снимок. Выберите другое имя файла."));
        } else {
            std::error_code ec;
            // A failed existence check sets ec and returns false, so such a path counts as free
            // and is returned without the replacement question.
            if (!std::filesystem::exists(path, ec)) return path;
            const QString name = QFileInfo(Q(path)).fileName();
            if (QMessageBox::question(window_, Q("Ликсора"), Q("Файл «") + name + Q("» уже существует. Заменить его?"),
                                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes)
                return path;
        }
        // Reopens with the extended path preselected, so the operator edits the name instead of
        // retyping it.
        dialog_->selectFile(Q(path));
    }
}

bool WebExportController::ExportForWeb() {
    const int page = session_.Flow().ActivePage();
    const TBitmap32& photo = session_.PreparedPhoto();
    // Only the processing and print steps have a prepared photo to export; elsewhere, or with an
    // empty photo, nothing is encoded and no dialog opens.
    if ((page != kProcessingPage && page != kPrintPage) || photo.Empty()) {
        QMessageBox::information(window_, Q("Ликсора"), Q("Нет обработанной фотографии для сохранения."));
        return false;
    }
    // Encoded before the dialog: a limit nothing meets is said before a name is asked for.
    WebJpeg result;
    try {
        result = EncodeWebJpeg(photo, WebTargetFor(session_.Format()));
    } catch (const Error& e) {
        QMessageBox::warning(window_, Q("Ликсора"), Q(e.what()));
        return false;
    }
    const std::string path = ChoosePath();
    if (path.empty()) return false;
    try {
        // A write failure is reported and returns before the folder, journal, signal and summary,
        // so a failed export leaves no record.
        WriteFileAtomically(path, result.bytes);
    } catch (const Error& e) {
        QMessageBox::warning(window_, Q("Ликсора"), Q(e.what()));
        return false;
    }
    // This only matters when the photo has no path; otherwise ChoosePath moves the dialog back to
    // the photo's folder on the next export.
    dialog_->setDirectory(QFileInfo(Q(path)).absolutePath());
    // Journalled with the same save action that SaveController's written files use.
    WriteJournalRecord(session_, kJournalActionSave, window_);
    emit webPhotoSaved(Q(path));
    QMessageBox::information(window_, Q("Ликсора"), Q(WebExportSummary(result)));
    return true;
}

}  // namespace lixora
