#pragma once
// "Настройка форматов": the catalogue of document formats, one INI file per format in
// the Docs folder. The window gathers input and leaves every rule to FormatCatalogue.
#include <QDialog>
#include <QPointer>
#include <string>
#include <vector>

#include "core/workflow/format_catalogue.h"
#include "ui/workflow/new_format_dialog.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace lixora {

class FormatCatalogueWindow : public QDialog {
    Q_OBJECT
public:
    // `docsFolder`: the Docs folder of the program folder.
    explicit FormatCatalogueWindow(const std::string& docsFolder, QWidget* parent = nullptr);

    // The format list; setting it selects the first entry (loaded when the window opens).
    void setNames(const std::vector<std::string>& names);
    std::vector<std::string> names() const;

    // The next opening shows format `name` (the one in use on the format page) instead of
    // the list's first; an unknown or empty name leaves the usual choice.
    void OpenAt(const std::string& name) { openAt_ = name; }

    // Shows the window modally; "Закрыть" ends it with Accepted, Escape or the window's
    // close box with Rejected. Unsaved changes are asked about first either way.
    int exec() override;
    // Every way of closing passes here, so the save question is asked once for all.
    void done(int result) override;

    const FormatCatalogue& catalogue() const { return catalogue_; }
    // The name dialog of "Новый", kept so its text survives between uses. The window
    // makes its own unless the program's one is handed in (it is not taken over).
    NewFormatDialog* newFormatDialog() const { return nameDialog_ ? nameDialog_.data() : ownNameDialog_; }
    void SetNewNameDialog(NewFormatDialog* dialog);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnOpened();                // the window shown: the catalogue read again
    void OnFormatPicked(int row);   // a format chosen in the list: its values shown
    void ValuesChanged();
    void OnCornerSwitched();        // "Уголок": the corner types follow the switch
    void OnSave();                  // "Сохранить": the shown values written
    void OnNewFormat();             // "Новый": a new format under a name asked for
    void OnDelete();                // "Удалить": the chosen format deleted after a question
    bool SaveShowingErrors();
    void ShowState();
    std::string openAt_;

    FormatCatalogue catalogue_;
    NewFormatDialog* ownNameDialog_;
    QPointer<NewFormatDialog> nameDialog_;

    QListWidget* formatList_;
    QSpinBox* widthBox_;
    QSpinBox* heightBox_;
    QSpinBox* topMarginBox_;
    QSpinBox* faceBox_;
    QCheckBox* colourCheck_;
    QCheckBox* cornerCheck_;
    QComboBox* cornerTypeList_;
    QComboBox* paperList_;
    QPlainTextEdit* backgroundEdit_;
    // The photo for an online application: pixel size and file limit, 0 shown as not set.
    QSpinBox* webWidthBox_;
    QSpinBox* webHeightBox_;
    QSpinBox* webLimitBox_;
    QPushButton* newButton_;
    QPushButton* saveButton_;
    QPushButton* deleteButton_;
    QPushButton* closeButton_;
};

}  // namespace lixora
