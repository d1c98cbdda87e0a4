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
#include "core/workflow/help_pages.h"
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
class QToolButton;
class QWidget;

namespace lixora {

class CentrePanel;
class FormatPage;
class MarkupController;
class PhotoCheckPanel;
class PhotoBrowser;
class PrintController;
class ProcessingController;
class SaveController;
class WebExportController;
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
    PhotoCheckPanel* CheckPanel() const { return checkPanel_; }
    ProcessingController* Processing() const { return processing_; }
    PrintController* Print() const { return print_; }
    SaveController* Saver() const { return saver_; }
    WebExportController* WebExport() const { return webExport_; }
    PhotoBrowser* Browser() const { return browser_; }

    // Opens a photo as `kind` (source photo, ready photo, saved sheet). Returns false, with
    // the message shown and nothing changed, when the file cannot be read.
    bool LoadPhoto(const std::string& path, int kind);
    // Opens a source photo and puts it on the recent list: the open dialog, the browser.
    bool OpenPhotoFile(const std::string& path);

    // The step button: opens a photo, moves to the next step or saves, as the step flow says.
    void GoToNextStep();
    // Moves to `page` (kFormatPage..kPrintPage), as its item in the "Фотография" menu does.
    void ShowStep(int page);
    // The step tabs, menu items and step button from the session's step flow.
    void UpdateStepTabs();
    // "Журнал действий": the action journal "Контроль заказов", modal.
    void ShowJournal();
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
    // At the first showing: Confyg.ini, the formats, the browser's folders, the window's place.
    void ApplyStoredSettings();
    void ReadWindowSettings();
    void RestoreWindowGeometry();
    // At closing: the window, formats, paper, style, browser and calibration into Confyg.ini,
    // and the recent lists.
    void StoreSettings();
    // On "Обработка" or "Печать": "Сохранить подготовленную фотографию?" Yes saves, No
    // goes on, Cancel (false) stops the command that asked.
    bool AskSaveResult();
    // A style chosen from the "Стиль" menu or the tool bar's style menu.
    void ChooseStyle(int item, bool fromToolBarMenu);
    // The file browser's width; 2 collapses it.
    void SetBrowserWidth(int width);
    // A help or web command: the address Confyg.ini names for it, else its part of Help.html.
    void OpenHelpTopic(HelpTopic topic);
    // The status bar's panels: the photo's path, the format's name, an empty one, the
    // calibration state.
    enum StatusPanel { kPhotoStatus = 0, kFormatStatus = 1, kCheckStatus = 2, kCalibrationStatus = 3 };
    void ShowStatus(StatusPanel panel, const QString& text);
    void SelectPage(int page);

    // The steps (photo_steps.cpp, step_pages.cpp).
    // The work of the step whose tab was just chosen.
    void EnterChosenStep();
    void ChooseAndOpenPhoto();  // "Открыть фото": the open dialog
    void EnterProcessingStep();
    void ShowFrameState();
    void SaveResultCommand();

    // "Калибровка монитора", "Полноэкранный просмотр", the recent files and the external
    // editor (window_set.cpp).
    void CalibrateMonitor();
    void ShowFullScreen();
    void ShowRecents(int tab);     // "Недавние файлы" (tab 0), "Готовые фотографии" (tab 1)
    void HandToExternalEditor();  // "Передать во внешний редактор"

    ProgramFolder folder_;
    PhotoSession session_;
    ProgramSettings settings_;
    RecentLists lists_;
    std::string skin_ = kStartSkin;
    bool activated_ = false;
    bool syncingPages_ = false;

    // Widgets; their objectNames are the program's old control names, which tests look for.
    QToolBar* toolBar_ = nullptr;
    QToolButton* saveToolButton_ = nullptr;
    QToolButton* printToolButton_ = nullptr;
    QWidget* browserPanel_ = nullptr;
    QSplitter* browserSplitter_ = nullptr;
    CentrePanel* centrePanel_ = nullptr;
    QWidget* stepPanel_ = nullptr;
    QTabWidget* stepTabs_ = nullptr;
    QPushButton* stepButton_ = nullptr;
    std::array<QLabel*, 4> statusPanels_{};
    QProgressBar* progressBar_ = nullptr;
    std::array<QAction*, 4> stepItems_{};          // the "Фотография" menu: N4, N5, N7, N8
    std::array<QAction*, 7> styleMenuItems_{};     // the "Стиль" menu: Ups01..Ups06 (index 1..6)
    std::array<QAction*, 7> toolBarStyleItems_{};  // the tool bar's style menu: Bum01..Bum06
    QAction* browserItem_ = nullptr;
    QAction* autoMarkupItem_ = nullptr;  // "Размечать автоматически"
    QAction* openPhotoItem_ = nullptr;
    QString openDialogPreset_;  // the open dialog's file name, preset by the recent files

    // The pages' controllers.
    FormatPage* formats_ = nullptr;
    PhotoBrowser* browser_ = nullptr;
    MarkupController* markup_ = nullptr;
    PhotoCheckPanel* checkPanel_ = nullptr;  // "Проверка фото" on "Разметка" and "Обработка"
    ProcessingController* processing_ = nullptr;
    PrintController* print_ = nullptr;
    SaveController* saver_ = nullptr;
    WebExportController* webExport_ = nullptr;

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
