#pragma once
// Everything the levels dialog "Уровни" computes, without a window: the tool over a
// copy of the shown picture, the histogram picture, the input and output bars with
// their gradients and markers, the values of the read-only fields and their up-downs,
// and the rules of the marker drags, up-downs and buttons. The window only forwards
// mouse and control events here, shows the bitmaps and writes the control values it is
// handed, and copies each applied result into the shown picture.
//
// Input bar drag, for a bar of width C (W = C − 6 usable pixels, d = (x − 3) / W · 255):
//   low marker:  low input  = rnd(d) limited to 0..high input;
//   high marker: high input = rnd(d) limited to low input..255;
//   gamma marker: x limited to the low and high markers, h their half span and m their
//     middle, gamma = 1 / 10^((x − m) / h) rounded to 2 decimals (on the low marker
//     10.0, on the high marker 0.1); when the two markers coincide gamma stays as it is.
// The marker pressed is the nearest by horizontal distance, ties to the lower number.
// Gamma up-down: position p (1..100) means gamma (p − 10) / 10 + 1 (1 -> 0.1, 100 -> 10).
#include <functional>
#include <memory>
#include <string>

#include "core/imaging/bitmap32.h"
#include "core/tonal/levels_color_bar.h"
#include "core/tonal/levels_histogram.h"
#include "core/tonal/levels_tool.h"

namespace lixora {

// The five values of one channel, in the order the fields show them.
struct ChannelLevels {
    int lowInput = 0;
    double gamma = 1.0;
    int highInput = 255;
    int lowOutput = 0;
    int highOutput = 255;
    bool operator==(const ChannelLevels&) const = default;
};

// What a refresh brings into line (combine with |).
enum LevelsRefresh : int {
    kRefreshLowInput = 1,        // low input up-down
    kRefreshGamma = 2,           // gamma up-down and the gamma field
    kRefreshHighInput = 4,       // high input up-down
    kRefreshLowOutput = 8,       // low output up-down
    kRefreshHighOutput = 16,     // high output up-down
    kRefreshInputGradient = 32,  // input gradient strip
    kRefreshOutputGradient = 64,
    kRefreshInputMarkers = 128,
    kRefreshOutputMarkers = 256,
    kRefreshInputBar = kRefreshInputGradient | kRefreshInputMarkers,  // 160, during an input drag
    kRefreshAll = 4095,
    // Not a refresh of its own: tells the control writer that the histogram picture
    // was rendered again (after a channel change).
    kHistogramRendered = 4096,
};

// The values the dialog's controls show, as of the last refresh of each.
struct LevelsControls {
    int lowInput = 0;        // up-down 0..255
    int gammaPosition = 10;  // up-down 1..100
    std::string gammaText = "1";
    int highInput = 255;
    int lowOutput = 0;
    int highOutput = 255;
};

// A rectangle on the desktop, in screen pixels.
struct ScreenRect {
    int left = 0, top = 0, width = 0, height = 0;
    int Right() const { return left + width; }
    int Bottom() const { return top + height; }
};

// Where the levels dialog (`width` × `height`) opens so that it leaves the photo it
// changes in sight: `kBesideGap` pixels right of the main view when it fits on the
// screen, else as far left of it; when neither side has the room, on the side with more
// room against the screen's edge. Its top is the view's top; the dialog is kept on the
// screen wherever it can be.
//   view 100..900 × 50..750 on a 1600 × 1000 screen, dialog 450 × 400: at (908, 50);
//   view 600..1500: at (142, 50); view 0..1400: at (1150, 50).
inline constexpr int kBesideGap = 8;
ScreenRect PlaceBesideView(const ScreenRect& view, int width, int height, const ScreenRect& screen);

class LevelsDialogModel {
public:
    static constexpr int kBarWidth = 320;
    static constexpr int kBarHeight = 20;
    static constexpr int kBarBorder = 3;
    static constexpr int kStripHeight = 12;
    static constexpr int kChannels = 4;  // "Яркость", "Красный", "Зелёный", "Синий"
    static constexpr int kGammaUpDownMin = 1;
    static constexpr int kGammaUpDownMax = 100;
    static constexpr int kGammaUpDownNeutral = 10;
    // The values the controls can reach: levels on the up-downs, gamma from the up-down
    // (position 1 and 100) and the marker (on the high and on the low marker).
    static constexpr int kMaxLevel = 255;
    static constexpr double kMinGamma = 0.1;
    static constexpr double kMaxGamma = 10.0;
    // The colour the bars are cleared to around the gradients and markers.
    static constexpr TColor32 kButtonFace = Color32(240, 240, 240);
    // The histogram columns of the dialog.
    static constexpr TColor32 kHistogramBars = clBlack32;

    // Called with the guard down, while the window writes its controls: `flags` says
    // which values and bitmaps changed.
    using ControlWriter = std::function<void(const LevelsControls& controls, int flags)>;
    // Called with each applied result, for the window to copy into the shown picture.
    using ResultSink = std::function<void(const TBitmap32& result)>;

    LevelsDialogModel() = default;
    LevelsDialogModel(const LevelsDialogModel&) = delete;
    LevelsDialogModel& operator=(const LevelsDialogModel&) = delete;

    void SetControlWriter(ControlWriter writer) { writer_ = std::move(writer); }
    void SetResultSink(ResultSink sink) { sink_ = std::move(sink); }
    // The decimal separator of the gamma field (the system's number format).
    void SetDecimalSeparator(char separator) { decimalSeparator_ = separator; }

    // Opening: copies `shown`, makes the tool, counts the histogram of the copy and
    // renders channel 0, refreshes everything. The shown picture is not touched until a
    // change is applied. Bars are barWidth × barHeight (at least 7 × 20).
    void Open(const TBitmap32& shown, int barWidth = kBarWidth, int barHeight = kBarHeight);
    // Closing: frees the tool, the histogram counts and the copy; the next Open starts
    // from reset levels.
    void Close();
    bool IsOpen() const { return tool_ != nullptr; }

    // Brings the control values and bar bitmaps in line with the tool (LevelsRefresh).
    void Refresh(int flags);
    // Maps the copy through the levels into the result and hands it to the result sink.
    const TBitmap32& Apply();

    // Input bar mouse (x in bar pixels). Down picks the nearest marker and applies x;
    // moves apply x while the button is held; up refreshes everything and applies.
    void InputBarMouseDown(int x);
    void InputBarMouseMove(int x);
    void InputBarMouseUp();
    // Output bar mouse: the nearest of the two output markers; the value is limited to
    // 0..255 only, so low and high output may cross.
    void OutputBarMouseDown(int x);
    void OutputBarMouseMove(int x);
    void OutputBarMouseUp();
    bool Dragging() const { return dragging_ != Drag::None; }

    // Up-down changes (ignored while the guard is down); none is limited by the others.
    void LowInputUpDownChanged(int position);
    void GammaUpDownChanged(int position);
    void HighInputUpDownChanged(int position);
    void LowOutputUpDownChanged(int position);
    void HighOutputUpDownChanged(int position);
    // The mouse released on any up-down: applies.
    void UpDownReleased() { Apply(); }

    // Channel list: 0..3. Refreshes everything and renders the channel's histogram.
    void SelectChannel(int channel);
    // "Сбросить канал", "Сброс уровней", "Авто уровни": each refreshes and applies.
    void ResetChannel();
    void ResetAllChannels();
    void AutoLevels();

    // Sets all five values of a channel 0..3 at once, as the markers and up-downs can,
    // and refreshes everything; Apply shows them.
    void SetChannelLevels(int channel, const ChannelLevels& levels);
    ChannelLevels GetChannelLevels(int channel) const;

    // True while the up-downs' change handlers act (false only inside Refresh).
    bool Guard() const { return guard_; }
    int Channel() const;
    const LevelsControls& Controls() const { return controls_; }
    const TBitmap32& HistogramPicture() const { return histogram_.Picture(); }
    const TBitmap32& InputBar() const { return inputBar_; }
    const TBitmap32& OutputBar() const { return outputBar_; }
    const TBitmap32& Result() const { return result_; }
    const TGimpLevelsTool32& Tool() const;
    const TGimpHistogram32& Histogram() const { return histogram_; }

    // The pure rules, for the window's text and for tests.
    static double GammaFromUpDown(int position);
    static int UpDownFromGamma(double gamma);
    static std::string GammaText(double gamma, char decimalSeparator);
    // Gamma from the gamma marker dragged to x between the low and high markers;
    // `current` when the markers coincide.
    static double GammaFromMarker(int x, int lowMarker, int highMarker, double current);
    // The level of bar position x: rnd((x − 3) / (barWidth − 6) · 255), not limited.
    static int LevelAt(int x, int barWidth);
    // The slider of `candidates` (LevelsSlider numbers, lowest first) nearest to x.
    static int NearestSlider(int x, const TGimpLevelsTool32& tool, std::initializer_list<int> candidates);

private:
    enum class Drag { None, Input, Output };
    TGimpLevelsTool32& MutableTool();
    void ApplyInputPosition(int x);
    void ApplyOutputPosition(int x);
    void CopyStrip(const TBitmap32& strip, TBitmap32& bar);

    std::unique_ptr<TGimpLevelsTool32> tool_;
    TGimpColorBar32 colorBar_;
    TGimpHistogram32 histogram_;
    TBitmap32 result_;
    TBitmap32 inputStrip_, outputStrip_;
    TBitmap32 inputBar_, outputBar_;
    Drag dragging_ = Drag::None;
    bool guard_ = true;
    LevelsControls controls_;
    char decimalSeparator_ = ',';
    ControlWriter writer_;
    ResultSink sink_;
};

}  // namespace lixora
