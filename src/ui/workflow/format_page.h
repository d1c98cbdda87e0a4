#pragma once
// The format step "Формат" of the main window: the list of document formats with the way
// to the format catalogue, the sizes and switches of the chosen format, and the photo
// requirements. The values the page shows are the session's format: the markup frames
// and the crop follow them.
#include <QObject>
#include <string>
#include <vector>

#include "core/workflow/doc_format.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class QWidget;

namespace lixora {

class PhotoSession;
class FormatCatalogueWindow;

class FormatPage : public QObject {
    Q_OBJECT
public:
    explicit FormatPage(PhotoSession& session, QObject* parent = nullptr);

    QWidget* Page() const { return page_; }

    // The catalogue window "Каталог" opens (created later, with the program's windows).
    void SetCatalogueWindow(FormatCatalogueWindow* window) { catalogueWindow_ = window; }

    // Fills the format list with `names` and selects `selected` (none when out of range),
    // without loading a format.
    void FillFormatList(const std::vector<std::string>& names, int selected);
    // The names in the format list, in its order.
    std::vector<std::string> FormatNames() const;
    // The chosen format's name, empty when none is chosen.
    std::string CurrentFormatName() const;
    // The chosen format's place in the list, -1 when none is chosen.
    int CurrentFormatIndex() const;

    // Chooses format `name` as the operator would in the list, and loads it; false (and
    // nothing changed) when the list has no such format.
    bool ChooseFormat(const std::string& name);
    // Chooses the format at `index` of the list; an index outside it clears the choice.
    void ChooseFormatAt(int index);
    // Loads the chosen format's file into the page (or clears the session's format when
    // none is chosen).
    void LoadFormat();
    // "Каталог": the catalogue window, then its list taken back.
    void OpenCatalogue();

    // The format values as the page shows them now.
    DocFormat ShownFormat() const;
    // The chosen format's background requirement line.
    QString BackgroundRequirement() const;
    // Whether the page warns that no format is chosen.
    bool NoFormatWarningShown() const;

signals:
    // A format was chosen (its name) or the choice was cleared (empty).
    void formatChosen(const QString& name);
    // The chosen format's paper type, for the print page's requirement line.
    void paperRequirementChanged(int mat);

private:
    void BuildPage();
    void TakeValues();
    void OnCornerSwitched();  // "Уголок": the corner types follow the switch

    PhotoSession& session_;
    QWidget* page_ = nullptr;
    FormatCatalogueWindow* catalogueWindow_ = nullptr;

    QComboBox* formatList_ = nullptr;
    QSpinBox* widthBox_ = nullptr;
    QSpinBox* heightBox_ = nullptr;
    QSpinBox* topMarginBox_ = nullptr;
    QSpinBox* faceBox_ = nullptr;
    QCheckBox* colourCheck_ = nullptr;
    QCheckBox* cornerCheck_ = nullptr;
    QComboBox* cornerTypeList_ = nullptr;
    QLabel* backgroundLabel_ = nullptr;
    QLabel* noFormatLabel_ = nullptr;
};

}  // namespace lixora
