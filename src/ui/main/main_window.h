#pragma once
// MainWindow: the main window "Ликсора Профи". It owns the photo session and the pages'
// controllers, connects their signals, and shows the step flow; each group of commands
// lives in its own file (menus and styles, steps, the program's windows). The document
// itself (photo, markup, working images, shown picture) is the session's.
#include <QMainWindow>
#include <array>
#include <string>
#include <vector>

#include "core/storage/path_list.h"
#include "core/storage/program_dir.h"
#include "core/workflow/photo_session.h"
#include "core/workflow/program_settings.h"

class QAction;
class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTabWidget;
class QToolBar;
class QWidget;

namespace lixora {

class CentrePanel;
class FormatPage;
class MarkupController;
class PhotoBrowser;
class PrintController;
class ProcessingController;
class SaveController;
class AboutDialog;
class CalibrationWindow;
class CompareWindow;
class ExternalEditorDialog;
class ExternalEditorHandOff;
class RecentsWindow;
class FullView;
class ShootingRulesDialog;
class NewFormatDialog;
class LevelsDialog;
class FormatCatalogueWindow;
class RetouchEditor;
class OrderForm;
class CostumeImportWindow;
class CostumeEditor;
class CameraRemoteDialog;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(ProgramFolder folder, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Creates the program's other windows once, in the program's fixed order.
    void CreateWindows();

    const ProgramFolder& Folder() const { return folder_; }
    // The document: current photo, format, markup, working images, step flow.
    PhotoSession& Session() { return session_; }
    const PhotoSession& Session() const { return session_; }
    // Confyg.ini as read at activation and written at close.
    ProgramSettings& Settings() { return settings_; }
    // Recent.lst, Ready.lst and Maket.lst.
    RecentLists& Lists() { return lists_; }

    // The pages' controllers.
    FormatPage* Formats() const { return formats_; }
    MarkupController* Markup() const { return markup_; }
    ProcessingController* Processing() const { return processing_; }
    PrintController* Print() const { return print_; }
    SaveController* Saver() const { return saver_; }
    PhotoBrowser* Browser() const { return browser_; }

    // Opens a photo as `kind` (source photo, ready photo, saved sheet). Returns false, with
    // the message shown and nothing changed, when the file cannot be read.
    bool LoadPhoto(const std::string& path, int kind);
    // Opens a source photo and puts it on the recent list: the open dialog, the browser.
    bool OpenPhotoFile(const std::string& path);

    // The step button (NextBut).
    void NextButClick();
    // A step chosen from the "Фотография" menu (N4, N5, N7, N8).
    void N8Click(int page);
    // The step tabs, menu items and step button from the session's step flow.
    void UpdateStepTabs();
    // "Журнал действий": the action journal "Контроль заказов", modal.
    void N13Click();
    OrderForm* Journal() const { return orderForm_; }

    // Styles.
    void ApplySkin(const std::string& skin);
    const std::string& CurrentSkin() const { return skin_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A photo dragged from the file manager opens as a source photo.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Construction pieces (main_window.cpp, main_menus.cpp).
    void BuildLayout();
    void BuildMenus();
    void BuildToolBar();
    void ConnectPages();
    // Connected after every command, so it runs once a command's dialogs have closed.
    void SettleToolBarButtons();
    void FormActivate();
    void ReadWindowSettings();
    void RestoreWindowGeometry();
    void FormClose();
    bool FormCloseQuery();
    // On "Обработка" or "Печать": "Сохранить подготовленную фотографию?" Yes saves, No
    // goes on, Cancel (false) stops the command that asked.
    bool AskSaveResult();
    void StyleItemClicked(int item, bool fromToolBarMenu);
    void SetLeftPanelWidth(int width);
    void OpenWebPage(const char* topic);
    void OpenHelp();
    void ShowStatus(int panel, const QString& text);
    void SelectPage(int page);

    // The steps (photo_steps.cpp, step_pages.cpp).
    void ShowStep();
    void N6Click();  // "Открыть фото": the open dialog
    void StartMarkupStep();
    void EnterProcessingStep();
    void RenderCropStep(bool applyControls);
    void ShowFrameState();
    void SaveResultCommand();

    // "Калибровка монитора", "Полноэкранный просмотр", the recent files and the external
    // editor (window_set.cpp).
    void N28Click();
    void N23Click();
    void ShowRecents(int tab);  // MenuItem5Click (tab 0), N2Click (tab 1)
    void N18Click();            // "Передать во внешний редактор"

    ProgramFolder folder_;
    PhotoSession session_;
    ProgramSettings settings_;
    RecentLists lists_;
    std::string skin_ = kStartSkin;
    bool activated_ = false;
    bool syncingPages_ = false;

    // Widgets, named as the program names them (objectName alike).
    QToolBar* Upana = nullptr;
    QWidget* LeftPan = nullptr;
    QSplitter* sSplitter1 = nullptr;
    CentrePanel* BigPan = nullptr;
    QWidget* SidePan = nullptr;
    QTabWidget* PhotoTab = nullptr;
    QPushButton* NextBut = nullptr;
    std::array<QLabel*, 4> Statusa{};
    QProgressBar* Waita = nullptr;
    std::array<QAction*, 4> StepItems{};  // N4, N5, N7, N8
    std::array<QAction*, 7> Ups{};        // Ups01..Ups06 (index 1..6)
    std::array<QAction*, 7> Bum{};        // Bum01..Bum06
    QAction* BrowserItem = nullptr;
    QAction* AutoMarkupItem = nullptr;  // "Размечать автоматически"
    QAction* OpenPhotoItem = nullptr;
    QString openDialogPreset_;  // the open dialog's file name, preset by the recent files

    // The pages' controllers.
    FormatPage* formats_ = nullptr;
    PhotoBrowser* browser_ = nullptr;
    MarkupController* markup_ = nullptr;
    ProcessingController* processing_ = nullptr;
    PrintController* print_ = nullptr;
    SaveController* saver_ = nullptr;

    // The other windows.
    FormatCatalogueWindow* formatCatalogue_ = nullptr;
    LevelsDialog* levelsDialog_ = nullptr;
    ShootingRulesDialog* shootingRules_ = nullptr;
    NewFormatDialog* newFormatDialog_ = nullptr;
    AboutDialog* about_ = nullptr;
    RetouchEditor* retouchEditor_ = nullptr;
    CalibrationWindow* calibration_ = nullptr;
    FullView* fullView_ = nullptr;
    OrderForm* orderForm_ = nullptr;
    CostumeEditor* costumeEditor_ = nullptr;
    CostumeImportWindow* costumeImport_ = nullptr;
    RecentsWindow* recents_ = nullptr;
    CompareWindow* compare_ = nullptr;
    ExternalEditorDialog* externalEditor_ = nullptr;
    ExternalEditorHandOff* handOff_ = nullptr;
    CameraRemoteDialog* cameraRemote_ = nullptr;
};

}  // namespace lixora
