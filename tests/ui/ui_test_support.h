#pragma once
// Helpers for the window tests: a throw-away program folder and modal dialogs answered
// from a timer, as a person would click them.
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "ui/main/main_window.h"

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTabWidget;

namespace lixora {
class CentrePanel;
class LayeredView;
class PhotoSession;
class NewFormatDialog;
class FormatCatalogueWindow;
}  // namespace lixora

namespace lixora::testing {

// A copy of the installation in a temporary folder, removed at the end of the test.
class TempProgramFolder {
public:
    explicit TempProgramFolder(bool withData = true);
    ~TempProgramFolder();
    const std::filesystem::path& Path() const { return path_; }
    std::string Str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// The main window on `dir`, created with its windows and shown as the program starts it.
// A non-empty `geometry` then puts it in a normal (not maximised) state there.
std::unique_ptr<MainWindow> StartMainWindow(const TempProgramFolder& dir, QRect geometry = {});

// The main window's widgets, found by their object names as its commands are wired.
LayeredView* MainView(MainWindow& form);
CentrePanel* ViewPanel(MainWindow& form);
QLabel* FrameWarning(MainWindow& form);
QTabWidget* StepTabs(MainWindow& form);
QPushButton* StepButton(MainWindow& form);
QWidget* BrowserPanel(MainWindow& form);
QSplitter* BrowserSplitter(MainWindow& form);
QProgressBar* ProgressBar(MainWindow& form);
QLabel* StatusPanel(MainWindow& form, int panel);
QAction* StepItem(MainWindow& form, int page);  // N4, N5, N7, N8
QAction* BrowserItem(MainWindow& form);
QAction* StyleItem(MainWindow& form, const char* menu, int item);  // "Ups" or "Bum", 1..6
FormatCatalogueWindow* Catalogue(MainWindow& form);
NewFormatDialog* NewNameDialog(MainWindow& form);

// A source photo of `size` × `size` generated into `dir`, opened in `session` with the
// format `format`, marked with the four clicks (top at `top`) and cropped as entering
// "Обработка" does.
void CropThroughSession(PhotoSession& session, const TempProgramFolder& dir, const char* format = "Паспорт РФ",
                        int top = 45);

// Calls `answer` with the next modal widget (message box or dialog) that opens, once.
void AnswerNextModal(std::function<void(QWidget*)> answer);
// Calls `answer` with the next modal widget of type T (other modals in between are left alone).
template <typename T>
void AnswerNext(std::function<void(T*)> answer) {
    auto* timer = new QTimer();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, answer]() {
        auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!modal) return;
        timer->stop();
        timer->deleteLater();
        answer(modal);
    });
    timer->start();
}

// While alive, takes what the program asks the desktop to open (help pages, web pages)
// instead of a browser, and keeps the addresses.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    OpenedUrls();
    ~OpenedUrls() override;
    const QList<QUrl>& Urls() const { return urls_; }

public slots:
    void Open(const QUrl& url) { urls_.push_back(url); }

private:
    QList<QUrl> urls_;
};

// Presses the message box button with role `button` on the next message box (other modals
// in between are left alone).
void AnswerNextMessageBox(QMessageBox::StandardButton button, QString* textSeen = nullptr);

}  // namespace lixora::testing
