#pragma once
// "Сохранить для электронной подачи…": the prepared photo (on "Обработка" the shown
// picture, on "Печать" the print photo, never the sheet) written for an online
// application at the format's web size and file limit (core/output/web_export.h),
// through a save dialog, with the result told to the operator and a journal record.
#include <QObject>
#include <QString>
#include <string>

class QFileDialog;
class QWidget;

namespace lixora {

class PhotoSession;

class WebExportController : public QObject {
    Q_OBJECT
public:
    WebExportController(PhotoSession& session, QWidget* window);

    // The command: the dialog offers "<photo name>_web.jpg" beside the photo; a file
    // written is announced ("Файл 600 × 600, 231 КБ, качество 87") and journalled as a
    // save. A limit nothing meets is refused with a message and writes nothing. Returns
    // true when a file was written.
    bool ExportForWeb();

signals:
    // A photo for an online application was written at `path`.
    void webPhotoSaved(const QString& path);

private:
    // The path the operator chose; empty when the dialog was cancelled.
    std::string ChoosePath();

    PhotoSession& session_;
    QWidget* window_;
    QFileDialog* dialog_ = nullptr;
};

}  // namespace lixora
