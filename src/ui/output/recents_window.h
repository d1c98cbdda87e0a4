#pragma once
// RecentsWindow "Недавние файлы": the three recent lists as thumbnails, one tab each —
// recently opened photos, saved results ("Готовые фото") and saved print layouts
// ("Макеты для печати"). A thumbnail reopens its file in the main window as the tab's
// kind of picture, which puts the window on the step that suits it.
#include <QDialog>
#include <QString>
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

    QTabBar* Tabos = nullptr;
    ThumbnailStrip* RecentPhoto = nullptr;
    QPushButton* Button1 = nullptr;  // "Открыть файл"
    QPushButton* Button3 = nullptr;  // "Очистить список"
    QPushButton* Button2 = nullptr;  // "Закрыть"

    // Handlers, named after their controls.
    void TabosChange();   // (and on every showing) the strip of the tab's list
    void Button1Click();  // "Открыть файл" or a double click
    void Button3Click();  // "Очистить список"

signals:
    // Every thumbnail of the shown tab is made (or left out).
    void thumbnailsFinished();

private:
    PathList& TabList();
    void UpdateButtons();

    RecentLists& lists_;
    ThumbnailLoader* loader_;
    std::string chosenPath_;
    int chosenKind_ = 0;
};

}  // namespace lixora
