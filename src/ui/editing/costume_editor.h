#pragma once
// CostumeEditor "Редактор фотографий": the costume editor opened by " Замена одежды" on the
// processing page. The operator picks a costume from a catalogue of thumbnails, moves and
// resizes it over the photo with the mouse and the eight grips of its frame, may turn its
// hue, and "Готово!" hands the flattened photo (the format's corner laid again) to the
// session. The fitting itself is the core's CostumeFitting; this window shows it.
#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "core/editing/costume_fitting.h"
#include "core/imaging/bitmap32.h"

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QScrollBar;
class QSlider;
class QTabWidget;
class QToolButton;

namespace lixora {

class LayeredView;
class PhotoSession;

class CostumeEditor : public QDialog {
    Q_OBJECT
public:
    // Grips are squares of this many view pixels on each side of their point.
    static constexpr int kGripViewRadius = 5;

    explicit CostumeEditor(PhotoSession& session, QWidget* parent = nullptr);

    // " Замена одежды": the editor on the session's shown picture, modally. "Готово!"
    // flattens the costume into the photo, lays the format's corner again and makes the
    // result the session's edited photo; any other close leaves everything as it was.
    // Returns whether the photo was replaced.
    bool EditShownPhoto();

    // The fitting while the editor is open (none otherwise).
    const CostumeFitting* Fitting() const { return fitting_ ? &*fitting_ : nullptr; }
    // The view's zoom, 1 = 100 %.
    double Zoom() const;
    // The picture the view shows: the photo with the costume composed over it.
    const TBitmap32& Composite() const { return composite_; }

    // Handlers, as the controls call them.
    void TypeKostChange();       // a catalogue chosen: its thumbnails
    void sSpeedButton5Click();   // "Выбрать костюм" (and a double click on a thumbnail)
    void NextasClick();          // "Далее...": frame hidden, "Подстройка" shown
    void TintasChange();         // the hue slider moved
    void sSpeedButton8Click();   // zoom in
    void sSpeedButton1Click();   // zoom out
    void sSpeedButton2Click();   // 100 %
    void sSpeedButton3Click();   // fit the picture into the view

    // Widgets, named as the program names them (objectName alike).
    QTabWidget* Tabas = nullptr;
    QWidget* sTabSheet3 = nullptr;  // "Одежда"
    QWidget* sTabSheet4 = nullptr;  // "Подстройка"
    QComboBox* TypeKost = nullptr;
    QListWidget* KostuView = nullptr;
    QPushButton* sSpeedButton5 = nullptr;
    QPushButton* Nextas = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QSlider* Tintas = nullptr;
    LayeredView* IEN = nullptr;
    QWidget* ViewArea = nullptr;  // the view with its scroll bars
    QScrollBar* HorzBar = nullptr;
    QScrollBar* VertBar = nullptr;
    QToolButton* sSpeedButton8 = nullptr;
    QToolButton* sSpeedButton1 = nullptr;
    QToolButton* sSpeedButton2 = nullptr;
    QToolButton* sSpeedButton3 = nullptr;
    QToolButton* sSpeedButton4 = nullptr;
    QPushButton* NextBut = nullptr;  // "Готово!"
    QPushButton* sBitBtn1 = nullptr;  // "Закрыть без сохранения"

signals:
    // "Видеоурок по теме": the lesson on clothes replacement.
    void videoLessonRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWindow();
    QWidget* BuildClothesPage();
    QWidget* BuildAdjustmentPage();
    void FormActivate();
    void ListCatalogues();
    void FillThumbnails(bool keepSelection);
    void Redraw();
    void SetZoom(double zoom);
    void FitToView();
    // Offsets the photo in the view; `centre` scrolls to the middle.
    void PlaceView(bool centre);
    void MouseDown(Qt::MouseButton button, int x, int y);
    void MouseMove(int x, int y);
    void MouseUp();
    double GripRadius() const;
    void LayCorner(TBitmap32& photo);

    PhotoSession& session_;
    std::optional<CostumeFitting> fitting_;
    TBitmap32 composite_;
    std::vector<std::string> catalogues_;  // as TypeKost lists them
    std::vector<std::string> pictures_;    // as KostuView shows them
    bool fitToView_ = true;          // the zoom follows the view's size until changed
};

}  // namespace lixora
