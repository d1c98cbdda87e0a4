#pragma once
// The program's file dialogs show the size, type and date of every file in full: their
// columns are made wide enough for a full date and time, a size with its unit and a
// type's name, and the name column takes the rest of the width.
#include <QString>

class QFileDialog;
class QWidget;

namespace lixora {

// Widens the detail columns of a file dialog that draws its own widgets
// (QFileDialog::DontUseNativeDialog set before this call).
void WidenFileDialogColumns(QFileDialog* dialog);

// A file to open, chosen in such a dialog: the chosen path, empty when cancelled.
QString ChooseFileToOpen(QWidget* parent, const QString& caption, const QString& start, const QString& filter);

}  // namespace lixora
