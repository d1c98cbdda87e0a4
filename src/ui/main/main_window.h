#pragma once
// TForm1: the main window "Ликсора Профи". It owns the working images and the step
// flow; each group of commands lives in its own file (menus, format page, steps, styles).
#include <QMainWindow>
#include <array>
#include <string>
#include <vector>

#include "core/imaging/bitmap32.h"
#include "core/storage/path_list.h"
#include "core/storage/program_dir.h"
#include "core/workflow/doc_format.h"
#include "core/workflow/markup_session.h"
#include "core/workflow/program_settings.h"
#include "core/workflow/step_flow.h"

class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeView;
class QDialog;

namespace lixora {

class LayeredView;
class MarkupController;
class PrintController;
class SaveController;
class ProcessingController;
class TFormos;
class TForm2;
class TForm3;
class TAbouto;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(ProgramFolder folder, QWidget* parent = nullptr);
    ~TForm1() override;

    // Creates the program's other windows once, in the program's fixed order.
    void CreateWindows();

    const ProgramFolder& Folder() const { return folder_; }
    const StepFlow& Flow() const { return flow_; }
    // Confyg.ini as read at activation and written at close.
    ProgramSettings& Settings() { return settings_; }
    const ProgramSettings& Settings() const { return settings_; }

    // Working images, kept for the whole run.
    TBitmap32 SourcePreview, MarkedPreview, FullSource, WorkBitmap, CropBackup, PrintPhoto;
    PathList RecentPhotos, RecentReady, RecentMaket;

    // The format values as the format page shows them now.
    DocFormat ShownFormat() const;
    // The selected format's name, empty when none is selected.
    std::string SelectedFormatName() const;
    // The path of the current photo (first status panel).
    std::string CurrentPhotoPath() const;

    // Step flow.
    void ShowStep();
    void NextButClick();
    void N8Click(int page);
    void UpdateStepTabs();

    // Format page.
    void LoadFormat();
    void N10Click();
    void ItCornerClick();

    // Photo intake, markup and crop (photo_steps.cpp).
    // Opens a photo as `kind` (source photo, ready photo, saved sheet). Returns false, with
    // the message shown and nothing changed, when the file cannot be read.
    bool LoadPhoto(const std::string& path, int kind);
    void N6Click();
    // Opens a source photo and puts it on the recent list, as the open dialog does.
    bool OpenPhotoFile(const std::string& path);
    // Called by the markup.
    void MarkupCompleted();
    void FrameChecked(bool inside, const std::string& warning);
    void SetStepButtonEnabled(bool enabled);
    void HideProcessingTab();
    void SetAngleField(float angle) { manAng_ = angle; }
    float AngleField() const { return manAng_; }
    // The view's client area in the centre panel.
    QSize ViewClientSize() const;
    // The view shows its bitmap whole (reduced when larger), keeps that size, centred.
    void FitViewToPanel();
    // The view centred in the centre panel, as it is sized now.
    void CentreView();
    // The view at 1:1, sized to its bitmap, centred.
    void ShowViewUnscaled();

    // Styles.
    void ApplySkin(const std::string& skin);
    const std::string& CurrentSkin() const { return skin_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Construction pieces (main_window.cpp, main_menus.cpp, format_page.cpp).
    void BuildLayout();
    void BuildMenus();
    void BuildToolBar();
    QWidget* BuildFormatPage();
    QWidget* BuildPlaceholderPage(const char* objectName);
    void FormActivate();
    void ReadWindowSettings();
    void RestoreWindowGeometry();
    void FormClose();
    bool FormCloseQuery();
    void StyleItemClicked(int item, bool fromToolBarMenu);
    void SetLeftPanelWidth(int width);
    void OpenWebPage(const char* topic);
    void OpenHelp();
    void ShowStatus(int panel, const QString& text);
    void ShowNoFormatChosen();

    // Work of the steps that comes with their own windows; each is a no-op until then.
    virtual void StartMarkupStep(StepFlow::MarkupEntry entry);
    virtual void EnterProcessingStep(StepFlow::ProcessingEntry entry);
    virtual void EnterPrintStep();
    virtual void OpenPhotoCommand();
    virtual bool SaveResultCommand();

    ProgramFolder folder_;
    StepFlow flow_;
    ProgramSettings settings_;
    std::string skin_ = kStartSkin;
    bool activated_ = false;
    float manAng_ = 0;           // the eye angle as the hidden two-decimal field holds it
    SavedMarkup savedMarkup_;    // the markers when processing was entered
    bool syncingPages_ = false;

public:
    // Widgets, named as the program names them (objectName alike).
    QToolBar* Upana = nullptr;
    QWidget* LeftPan = nullptr;
    QSplitter* sSplitter1 = nullptr;
    QComboBox* DSDA = nullptr;
    QTreeView* STV = nullptr;
    QListWidget* MyPhotos = nullptr;
    QFrame* BigPan = nullptr;
    LayeredView* ImgView = nullptr;
    QLabel* MesCrop = nullptr;
    QWidget* SidePan = nullptr;
    QTabWidget* PhotoTab = nullptr;
    QPushButton* NextBut = nullptr;
    std::array<QLabel*, 4> Statusa{};

    // Format page.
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
    QLabel* BumLab = nullptr;
    QProgressBar* Waita = nullptr;
    MarkupController* Markup = nullptr;
    PrintController* Print = nullptr;  // the "Печать" page and the print command
    SaveController* Saver = nullptr;   // the save command and the journal records
    ProcessingController* Processing = nullptr;  // the "Обработка" page

    // Menu items.
    std::array<QAction*, 4> StepItems{};  // N4, N5, N7, N8
    std::array<QAction*, 7> Ups{};        // Ups01..Ups06 (index 1..6)
    std::array<QAction*, 7> Bum{};        // Bum01..Bum06
    QAction* ToolBarItem = nullptr;
    QAction* BrowserItem = nullptr;
    QAction* CatalogueItem = nullptr;
    QAction* OpenPhotoItem = nullptr;
    QMenu* EditMenu = nullptr;

    // The other windows.
    TFormos* Formos = nullptr;
    TForm2* Form2 = nullptr;
    TForm3* Form3 = nullptr;
    TAbouto* Abouto = nullptr;
    std::vector<QDialog*> LaterWindows;  // windows whose work comes with later steps
};

}  // namespace lixora
