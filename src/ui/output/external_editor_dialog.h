#pragma once
// The external editor: ExternalEditorDialog "Внешний редактор" where the operator names the program
// (a program file, or the desktop entry of an installed program), and the hand-off that
// starts it on ExtEditTemp755.jpg. The path is kept in the per-user settings as
// "ExtEditor"; the window's field is the path in use for the run.
#include <QDialog>
#include <string>

class QLineEdit;
class QToolButton;

namespace lixora {

class ExternalEditorDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kEditorValue = "ExtEditor";

    explicit ExternalEditorDialog(QWidget* parent = nullptr);

    // The stored path into the field (at the main window's first activation).
    void LoadStoredPath();
    // "Указать внешний редактор": the dialog, modally; "OK" stores the field's text,
    // "Отмена" stores nothing (the field keeps what was typed). Returns the dialog's result.
    int ChooseEditor();
    // Starts the editor on `file` without a shell, in the file's folder. With no editor
    // set (or one that is gone): the message, then the dialog, and false; the operator
    // gives the command again. A program that cannot be started is reported.
    bool StartEditor(const std::string& file);

    // The editor's path in use: the field's text.
    QString Path() const;
    void SetPath(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A click on the path field (or its button): the file chooser.
    void BrowseForEditor();

    QLineEdit* pathField_ = nullptr;
    QToolButton* browseButton_ = nullptr;
};

}  // namespace lixora
