#pragma once
// The centre panel of the main window: the main view, kept at a fixed size and centred,
// and the red warning bar along the bottom. Every page places the view through it:
// unscaled, fitted, or fitted as a print sheet. (Their objectNames, which tests look for,
// are the program's old "BigPan", "ImgView" and "MesCrop".)
#include <QFrame>
#include <QSize>
#include <QString>

class QLabel;

namespace lixora {

class LayeredView;

class CentrePanel : public QFrame {
    Q_OBJECT
public:
    explicit CentrePanel(QWidget* parent = nullptr);

    LayeredView* View() const { return view_; }
    QLabel* Warning() const { return warning_; }

    // The view's client area: the panel less a border on each side.
    QSize ClientSize() const;
    // The view centred in the panel, as it is sized now.
    void CentreView();
    // The view at 1:1, sized to its picture, centred.
    void ShowUnscaled();
    // The view shows its picture whole (reduced when larger), keeps that size, centred.
    void FitToPanel();
    // The view shows a print sheet at the sheet's view scale, centred.
    void FitSheet();

    // The red bar along the bottom: shown with `text`, or hidden.
    void ShowWarning(const QString& text);
    void HideWarning();

    // The hint the empty panel shows before the first photo.
    static QString EmptyHint();

signals:
    // The panel was resized and the view centred again.
    void viewMoved();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    LayeredView* view_;
    QLabel* warning_;
};

}  // namespace lixora
