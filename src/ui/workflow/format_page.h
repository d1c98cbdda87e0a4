#pragma once
// The format step "Формат" of the main window: the format list TypeDoc with the way to
// the format catalogue, the sizes and switches of the chosen format, and the photo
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
    QComboBox* TypeDoc = nullptr;
    QSpinBox* DocWD = nullptr;
    QSpinBox* DocHT = nullptr;
    QSpinBox* DocUp = nullptr;
    QSpinBox* Docface = nullptr;
    QCheckBox* ItColor = nullptr;
    QCheckBox* ItCorner = nullptr;
    QComboBox* TypeCon = nullptr;
    QLabel* PhotoBack = nullptr;
    QLabel* NoFormatLabel = nullptr;

    // The catalogue window "Каталог" opens (created later, with the program's windows).
    void SetCatalogueWindow(FormatCatalogueWindow* formos) { formos_ = formos; }

    // Fills TypeDoc with `names` and selects `selected` (none when out of range), without
    // loading a format.
    void FillFormatList(const std::vector<std::string>& names, int selected);
    // The format values as the page shows them now.
    DocFormat ShownFormat() const;
    // The selected format's name, empty when none is selected.
    std::string SelectedFormatName() const;

    // Handlers.
    void LoadFormat();     // TypeDocChange: the chosen format's file into the page
    void N10Click();       // "Каталог": the catalogue window, then its list taken back
    void ItCornerClick();  // "Уголок": the corner types follow the switch

signals:
    // A format was chosen (its name) or the choice was cleared (empty).
    void formatChosen(const QString& name);
    // The chosen format's paper type, for the print page's requirement line.
    void paperRequirementChanged(int mat);

private:
    void BuildPage();
    void TakeValues();

    PhotoSession& session_;
    QWidget* page_ = nullptr;
    FormatCatalogueWindow* formos_ = nullptr;
};

}  // namespace lixora
