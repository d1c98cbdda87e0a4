/*
 * Builds the "Внешний редактор" dialog around one path field and a browse button, and carries that
 * path to the per-user settings and to the started program. LoadStoredPath fills the field from
 * the settings, and ChooseEditor writes it back only when the dialog is accepted. StartEditor
 * reads the field itself, so the field, not the stored value, decides which program runs. The
 * browse button, and a left click on an empty field, open the chooser through BrowseForEditor.
 * StartEditor turns the path into a command through EditorCommand, launches it detached and
 * reports each failure over the parent window.
 */
#include "ui/output/external_editor_dialog.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/error.h"
#include "core/output/external_editor.h"
#include "ui/widgets/file_dialog_columns.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/user_settings.h"

namespace lixora {

ExternalEditorDialog::ExternalEditorDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("Exta");
    setWindowTitle(Q("Внешний редактор"));
    auto* layout = new QVBoxLayout(this);
    auto* explanation = new QLabel(Q("Укажите путь к внешнему редактору.\n"
                                     "Он пригодится, когда фотографии нужна более тонкая обработка."),
                                   this);
    explanation->setObjectName("Explanation");
    pathField_ = new QLineEdit(this);
    pathField_->setObjectName("ExtEditor");
    // The same length limit is applied by hand with left() in SetPath and BrowseForEditor, so
    // every path that reaches the field is clipped alike.
    pathField_->setMaxLength(kMaxEditorPathLength);
    pathField_->setMinimumWidth(420);
    pathField_->setPlaceholderText(Q("Щёлкните, чтобы выбрать программу"));
    // Routes the field's events through eventFilter below, where a click on the empty field opens
    // the chooser.
    pathField_->installEventFilter(this);
    browseButton_ = new QToolButton(this);
    browseButton_->setObjectName("ExtEditorBrowse");
    browseButton_->setText(Q("…"));
    browseButton_->setToolTip(Q("Выбрать программу"));
    auto* row = new QHBoxLayout();
    row->addWidget(pathField_, 1);
    row->addWidget(browseButton_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(Q("OK"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setText(Q("Отмена"));
    layout->addWidget(explanation);
    layout->addLayout(row);
    layout->addWidget(buttons);
    connect(browseButton_, &QToolButton::clicked, this, &ExternalEditorDialog::BrowseForEditor);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool ExternalEditorDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pathField_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && pathField_->text().isEmpty()) {
        // An empty field asks for the chooser at once; a filled one stays editable by hand.
        BrowseForEditor();
        // Returning true consumes the release, so the field itself does not also handle the click
        // that opened the chooser.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// A missing "ExtEditor" value reads as an empty string and leaves the field empty, which
// StartEditor later treats as no editor set.
void ExternalEditorDialog::LoadStoredPath() { pathField_->setText(OpenUserSettings()->value(kEditorValue).toString()); }

QString ExternalEditorDialog::Path() const { return pathField_->text(); }

void ExternalEditorDialog::SetPath(const QString& path) { pathField_->setText(path.left(kMaxEditorPathLength)); }

void ExternalEditorDialog::BrowseForEditor() {
    // Programs on this system have no common extension: any file may be chosen, and the
    // desktop entries of installed programs are offered too.
    QString start = QFileInfo(pathField_->text()).absolutePath();
    // The chooser starts in the current program's folder: "/usr/bin/prog" gives "/usr/bin". With
    // an empty field, or a folder that no longer exists, it falls back to the applications folder,
    // or to an empty start when that is absent too.
    if (pathField_->text().isEmpty() || !QFileInfo(start).isDir())
        start = QFileInfo(QStringLiteral("/usr/share/applications")).isDir() ? QStringLiteral("/usr/share/applications")
                                                                             : QString();
    const QString chosen =
        ChooseFileToOpen(this, Q("Внешний редактор"), start,
                         Q("Программы и ярлыки программ (*);;Ярлыки программ (*.desktop)"));
    // A cancelled chooser returns an empty string, and the field then keeps what it held.
    if (!chosen.isEmpty()) pathField_->setText(chosen.left(kMaxEditorPathLength));
}

int ExternalEditorDialog::ChooseEditor() {
    const int result = exec();
    if (result == QDialog::Accepted) {
        auto settings = OpenUserSettings();
        settings->setValue(kEditorValue, pathField_->text());
        settings->sync();
        // sync() is called before status(), so a failed write to the settings file shows up here
        // and is reported with the file's name.
        if (settings->status() != QSettings::NoError)
            QMessageBox::warning(parentWidget() ? parentWidget() : this, Q("Ликсора"),
                                 Q("Не удалось сохранить путь к внешнему редактору: " + S(settings->fileName())));
    }
    return result;
}

bool ExternalEditorDialog::StartEditor(const std::string& file) {
    QWidget* owner = parentWidget() ? parentWidget() : this;
    const QString editor = pathField_->text();
    // Both an empty field and a path that is a folder or is gone lead to the request for a path.
    if (editor.isEmpty() || !QFileInfo(editor).isFile()) {
        QMessageBox::information(owner, Q("Ликсора"),
                                 Q("Пожалуйста, укажите путь к внешнему редактору и запустите эту команду снова."));
        ChooseEditor();
        // False whatever ChooseEditor returns: even after a path is chosen, the operator gives the
        // command again.
        return false;
    }
    std::vector<std::string> command;
    try {
        // EditorCommand splits the path into the program (the first element) and its arguments,
        // and reports what it cannot turn into a command by throwing Error.
        command = EditorCommand(S(editor), file);
    } catch (const Error& e) {
        QMessageBox::warning(owner, Q("Ликсора"), Q(e.what()));
        return false;
    }
    QStringList arguments;
    // Starts at 1 because element 0 is the program itself, passed separately to startDetached.
    for (size_t i = 1; i < command.size(); ++i) arguments << Q(command[i]);
    const QString folder = QFileInfo(Q(file)).absolutePath();
    // Detached, the editor keeps running independently of this process, with the file's folder as
    // its working folder.
    if (!QProcess::startDetached(Q(command.front()), arguments, folder)) {
        QMessageBox::warning(owner, Q("Ликсора"), Q("Не удалось запустить внешний редактор: " + command.front()));
        return false;
    }
    return true;
}

}  // namespace lixora
