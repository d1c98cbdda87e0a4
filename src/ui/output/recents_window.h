#pragma once
// RecentsWindow "Недавние файлы": the three recent lists as thumbnails, one tab each —
// recently opened photos, saved results ("Готовые фото") and saved print layouts
// ("Макеты для печати"). A thumbnail reopens its file in the main window as the tab's
// kind of picture, which puts the window on the step that suits it.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <string>

#include "core/storage/path_list.h"

class QPushButton;
class QTabBar;

namespace lixora {

class ThumbnailLoader;
class ThumbnailStrip;

class RecentsWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kThumbWidth = 102;
    static constexpr int kThumbHeight = 132;

    // The window over the main window's lists; "Очистить список" empties them here, the
    // main window writes them when the program ends.
    explicit RecentsWindow(RecentLists& lists, QWidget* parent = nullptr);

    // Shows the window modally on `tab` (0 recent photos, 1 ready photos, 2 layouts).
    // Accepted when a file was chosen: ChosenPath() and ChosenKind() say which and how.
    int ShowTab(int tab);
    const std::string& ChosenPath() const { return chosenPath_; }
    // The intake kind of the chosen file: 1 source photo, 2 ready photo, 3 saved sheet.
    int ChosenKind() const { return chosenKind_; }

    // Thumbnails still being made for the shown tab.
    int PendingThumbnails() const;

    // The tab shown: 0 recent photos, 1 ready photos, 2 layouts; choosing one fills the strip.
    int CurrentTab() const;
    void ChooseTab(int tab);
    // The captions of the strip's thumbnails (the files' names), in order.
    QStringList ThumbnailCaptions() const;
    // Selects the thumbnail at `row` as a click does.
    void SelectThumbnail(int row);

    // "Открыть файл" (or a double click): the selected file is chosen and the window closes.
    void OpenSelected();
    // "Очистить список": asks, and on "Да" empties the list of the shown tab.
    void ClearList();

signals:
    // Every thumbnail of the shown tab is made (or left out).
    void thumbnailsFinished();

private:
    PathList& TabList();
    // The strip of the shown tab's list (on every showing and tab change).
    void FillStrip();
    void UpdateButtons();

    QTabBar* tabs_ = nullptr;
    ThumbnailStrip* thumbnails_ = nullptr;
    QPushButton* openButton_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;

    RecentLists& lists_;
    ThumbnailLoader* loader_;
    std::string chosenPath_;
    int chosenKind_ = 0;
};

}  // namespace lixora
