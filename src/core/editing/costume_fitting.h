#pragma once
// Fitting a costume over the processed photo: the model behind the costume editor
// (CostumeEditor) and `lixora-cli costume`.
//
// The photo is a 24-bit copy of the shown picture, layer 0. Choosing a costume lays it
// as layer 1: the picture with its mask as alpha, 1.2 times the photo's width, centred,
// saturation +1 %, grey for a black-and-white format. The operator moves and resizes
// the layer (see costume_layer.h) and may turn its hue; Flatten() gives the photo with
// the costume composed over it, at the photo's size ("Готово!"). Nothing here touches
// the picture the editor was opened with, so closing without saving leaves it as it was.
//
// Processing operations on the layer keep one undo snapshot, as the editor's view does:
// each stores the layer before it changes it, and Undo restores that snapshot and keeps
// it. The hue slider undoes and then turns, so every move starts again from the costume
// as it stood before the first turn (as loaded) and moves never accumulate.
#include <optional>
#include <string>

#include "core/editing/costume_layer.h"
#include "core/imaging/bitmap32.h"

namespace lixora {

// The hue slider: 1..200 degrees, 1 at start.
constexpr int kMinTint = 1;
constexpr int kMaxTint = 200;
constexpr int kDefaultTint = 1;
// The saturation raise of a chosen costume, in percent.
constexpr int kCostumeSaturation = 1;

class CostumeFitting {
public:
    // Starts on `photo` (copied, made opaque). `colourFormat`: the document format is in
    // colour ("Цветное"); otherwise costumes turn grey and the hue controls are hidden.
    CostumeFitting(const TBitmap32& photo, bool colourFormat);

    const TBitmap32& Photo() const { return photo_; }
    bool ColourFormat() const { return colourFormat_; }
    // "Цвет одежды" and the slider are shown exactly for a colour format.
    bool HueControlsVisible() const { return colourFormat_; }

    // "Выбрать костюм": loads the picture and its mask (costume_catalogue.h) and lays it,
    // replacing the costume chosen before. On failure (missing mask, unreadable file)
    // lixora::Error is thrown and the costume shown before stays.
    void ChooseCostumeFile(const std::string& picturePath);
    // The same with a costume already loaded (the picture with the mask as alpha).
    void ChooseCostume(TBitmap32 costume);

    bool HasCostume() const { return !layerPicture_.Empty(); }
    // "Далее..." is enabled once a costume has been chosen.
    bool NextEnabled() const { return HasCostume(); }
    // The layer's frame with its grips, shown from the choice until "Далее...".
    bool FrameShown() const { return frameShown_; }
    // "Далее...": hides the frame (the "Подстройка" page follows).
    void HideFrame() { frameShown_ = false; }

    // The costume picture as the layer holds it (the picture's own size; drawn stretched
    // over Layer()).
    const TBitmap32& LayerPicture() const { return layerPicture_; }
    const LayerRect& Layer() const { return layer_; }
    // Moves and resizes the layer (held inside the limits of costume_layer.h).
    void SetLayer(const LayerRect& layer);
    // The part of the layer that lies on the photo.
    IntRect VisibleLayer() const { return VisiblePart(layer_, photo_.Width(), photo_.Height()); }

    // Pointer interaction in photo pixels. Press: starts moving or resizing when the
    // pointer is on the layer or a grip (gripRadius in photo pixels); false otherwise.
    LayerGrip HitTest(double px, double py, double gripRadius) const;
    bool PointerPressed(double px, double py, double gripRadius);
    // Move with the button held: the layer follows; false when no drag is going on.
    bool PointerMoved(double px, double py);
    void PointerReleased();
    // Ends a drag, putting the layer back where the press found it.
    void CancelDrag();
    bool Dragging() const { return drag_.Active(); }

    // The hue slider moved to `position` (kMinTint..kMaxTint, lixora::Error otherwise):
    // undo, then AdjustTint(position). Nothing happens for a black-and-white format,
    // whose hue controls are hidden, or before a costume has been chosen.
    void SetTint(int position);

    // "Готово!": the layers composed into one picture of the photo's size (the costume
    // cropped to the photo, composed through its alpha). Without a costume, the photo.
    TBitmap32 Flatten() const;
    // The same into `target` (resized as needed), for a view that redraws while the
    // pointer moves.
    void FlattenInto(TBitmap32& target) const;

private:
    // A processing operation on the layer: the layer is kept as the undo snapshot first.
    template <class Operation>
    void Process(Operation operation);

    TBitmap32 photo_;
    bool colourFormat_;
    TBitmap32 layerPicture_;
    std::optional<TBitmap32> undoSnapshot_;
    LayerRect layer_;
    bool frameShown_ = false;
    LayerDrag drag_;
};

// Draws `picture` stretched over `layer` onto `target`, composed through its alpha and
// cropped to the target. Reducing averages the covered area, enlarging interpolates
// linearly; colours are weighted by their alpha, so transparent pixels never tint the
// edge. Only the part that lies on the target is computed.
void DrawLayerOver(TBitmap32& target, const TBitmap32& picture, const LayerRect& layer);

}  // namespace lixora
