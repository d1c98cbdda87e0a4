#pragma once
// CostumeEditor "Редактор фотографий": the costume editor opened by " Замена одежды" on the
// processing page. The operator picks a costume from a catalogue of thumbnails, moves and
// resizes it over the photo with the mouse and the eight grips of its frame, may turn its
// hue, and "Готово!" hands the flattened photo (the format's corner laid again) to the
// session. The fitting itself is the core's CostumeFitting; this window shows it.
#include <QDialog>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "core/editing/costume_fitting.h"
#include "core/editing/editor_zoom.h"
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
    // The view stretches the whole photo for each zoom: never more picture pixels than these.
    static constexpr double kMaxShownPixels = 16.0e6;

    explicit CostumeEditor(PhotoSession& session, QWidget* parent = nullptr);

    // " Замена одежды": the editor on the session's shown picture, modally. "Готово!"
    // flattens the costume into the photo, lays the format's corner again and makes the
    // result the session's edited photo; any other close leaves everything as it was.
    // Returns whether the photo was replaced.
    bool EditShownPhoto();
    // "Готово!" and "Закрыть без сохранения".
    void Done();
    void CloseWithoutSaving();

    // The fitting while the editor is open (none otherwise).
    const CostumeFitting* Fitting() const { return fitting_ ? &*fitting_ : nullptr; }
    // The picture the view shows: the photo with the costume composed over it.
    const TBitmap32& Composite() const { return composite_; }

    // "Каталог одежды": the catalogues as listed at this opening, and the chosen one.
    QStringList Catalogues() const;
    QString CurrentCatalogue() const;
    void ChooseCatalogue(const QString& name);
    // The costume pictures of the chosen catalogue, as the thumbnails show them, and the
    // selected one (-1 for none).
    std::vector<std::string> CostumePictures() const { return pictures_; }
    int SelectedCostume() const;
    void SelectCostume(int index);
    // "Выбрать костюм" (and a double click on a thumbnail): the selected costume over the
    // photo; nothing without a selection.
    void ChooseSelectedCostume();
    bool CanGoToAdjustment() const;
    // "Далее...": the frame hidden, the page "Подстройка" shown.
    void GoToAdjustment();
    bool AdjustmentPageShown() const;
    // The hue slider (kMinTint..kMaxTint), shown only for colour formats.
    int Hue() const;
    void SetHue(int hue);
    bool HueControlsShown() const;

    // The toolbar's zoom (EditorZoom), 1 = 100 %: "Увеличить", "Уменьшить", "Масштаб 100%"
    // (1:1) and "Уместить" (the photo with room for the costume's overhang in the view).
    double Zoom() const;
    void ZoomIn();
    void ZoomOut();
    void ZoomToActualSize();
    void ZoomToFit();
    void SetZoom(double zoom);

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
    void OnOpening();
    void OnCatalogueChosen();
    void OnHueChanged();
    void ListCatalogues();
    void FillThumbnails(bool keepSelection);
    void ShowHueControls(bool shown);
    void Redraw();
    void ApplyZoom(double zoom);
    // Offsets the photo in the view; `centre` scrolls to the middle.
    void PlaceView(bool centre);
    void OnViewPress(Qt::MouseButton button, int x, int y);
    void OnViewMove(int x, int y);
    void OnViewRelease();
    double GripRadius() const;

    PhotoSession& session_;
    std::optional<CostumeFitting> fitting_;
    TBitmap32 composite_;
    std::vector<std::string> catalogues_;  // as the catalogue box lists them
    std::vector<std::string> pictures_;    // as the thumbnails show them
    EditorZoom zoom_;

    QTabWidget* pages_ = nullptr;
    QWidget* clothesPage_ = nullptr;     // "Одежда"
    QWidget* adjustmentPage_ = nullptr;  // "Подстройка"
    QComboBox* catalogueBox_ = nullptr;
    QListWidget* thumbnails_ = nullptr;
    QPushButton* chooseCostumeButton_ = nullptr;  // "Выбрать костюм"
    QPushButton* nextButton_ = nullptr;           // "Далее..."
    QLabel* doneAdvice_ = nullptr;
    QLabel* sizeHeading_ = nullptr;
    QLabel* sizeAdvice_ = nullptr;
    QLabel* colourHeading_ = nullptr;
    QLabel* colourAdvice_ = nullptr;
    QSlider* hueSlider_ = nullptr;
    LayeredView* view_ = nullptr;
    QWidget* viewArea_ = nullptr;  // the view with its scroll bars
    QScrollBar* horizontalBar_ = nullptr;
    QScrollBar* verticalBar_ = nullptr;
    QToolButton* zoomInButton_ = nullptr;
    QToolButton* zoomOutButton_ = nullptr;
    QToolButton* actualSizeButton_ = nullptr;
    QToolButton* fitButton_ = nullptr;
    QToolButton* videoLessonButton_ = nullptr;
    QPushButton* doneButton_ = nullptr;                // "Готово!"
    QPushButton* closeWithoutSavingButton_ = nullptr;  // "Закрыть без сохранения"
};

}  // namespace lixora
