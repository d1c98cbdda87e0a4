#pragma once
// Helpers for the window tests: a throw-away program folder and modal dialogs answered
// from a timer, as a person would click them.
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "ui/main/main_window.h"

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
std::unique_ptr<TForm1> StartMainWindow(const TempProgramFolder& dir, QRect geometry = {});

// Calls `answer` with the next modal widget (message box or dialog) that opens, once.
void AnswerNextModal(std::function<void(QWidget*)> answer);
// Presses the message box button with role `button` on the next message box.
void AnswerNextMessageBox(QMessageBox::StandardButton button, QString* textSeen = nullptr);

}  // namespace lixora::testing
