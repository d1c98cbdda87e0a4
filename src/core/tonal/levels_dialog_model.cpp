/*
 * Holds the tool, histogram and bar bitmaps behind the levels dialog, and turns each window event
 * into tool changes followed by a Refresh with the flags that event affects. Refresh recomputes
 * the transfer tables and repaints the requested parts of the bars. It then hands the control
 * values to the writer with the guard down, so up-down events raised by that writing are ignored.
 * Drags and up-down changes only refresh; mouse up, up-down release, the resets and auto levels
 * also Apply and pass the result to the sink. Every call that reaches the tool throws until Open
 * has run.
 */
#include "core/tonal/levels_dialog_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/error.h"
#include "core/imaging/rounding.h"

namespace lixora {

namespace {
// Only the four dialog channels 0..3 pass; anything else throws before the tool is touched.
void CheckDialogChannel(int channel) {
    if (channel < 0 || channel >= LevelsDialogModel::kChannels)
        throw Error("Канал уровней " + std::to_string(channel) + " не существует (0 яркость, 1 красный, 2 зелёный, 3 синий)");
}
}  // namespace

void LevelsDialogModel::Open(const TBitmap32& shown, int barWidth, int barHeight) {
    // Width 7 is the smallest that leaves one gradient column between the two 3-pixel borders.
    if (barWidth < 2 * kBarBorder + 1 || barHeight < TGimpLevelsTool32::kMarkerBase + 1)
        throw Error("Полоса уровней слишком мала: " + std::to_string(barWidth) + " × " + std::to_string(barHeight));
    // A second Open first drops the previous tool, result, drag state and control values.
    Close();
    inputBar_.SetSize(barWidth, barHeight, kButtonFace);
    outputBar_.SetSize(barWidth, barHeight, kButtonFace);
    inputStrip_.SetSize(barWidth - 2 * kBarBorder, kStripHeight, kButtonFace);
    outputStrip_.SetSize(barWidth - 2 * kBarBorder, kStripHeight, kButtonFace);
    tool_ = std::make_unique<TGimpLevelsTool32>(shown);
    // A fresh colour bar has its drawn-once flag clear, so the first refresh paints the whole
    // input strip. Its lower half then keeps the gradient of the opening levels.
    colorBar_ = TGimpColorBar32();
    histogram_ = TGimpHistogram32();
    histogram_.SetBarColor(kHistogramBars);
    histogram_.SetScale(HistogramScale::Linear);
    // The counts are made once here; SelectChannel only renders another channel and never
    // recounts.
    histogram_.Calculate(tool_->Source());
    histogram_.Render(0);
    Refresh(kRefreshAll | kHistogramRendered);
    tool_->SetActivePicker(0);
}

void LevelsDialogModel::Close() {
    tool_.reset();
    histogram_ = TGimpHistogram32();
    result_.Clear();
    dragging_ = Drag::None;
    controls_ = LevelsControls();
}

TGimpLevelsTool32& LevelsDialogModel::MutableTool() {
    if (!tool_) throw Error("Окно уровней не открыто");
    return *tool_;
}

const TGimpLevelsTool32& LevelsDialogModel::Tool() const {
    if (!tool_) throw Error("Окно уровней не открыто");
    return *tool_;
}

int LevelsDialogModel::Channel() const { return Tool().Channel(); }

void LevelsDialogModel::CopyStrip(const TBitmap32& strip, TBitmap32& bar) {
    // Rows and columns are limited to what fits, and the strip lands kBarBorder pixels in. With a
    // 320 bar, the 314 strip columns go to bar columns 3..316.
    const int rows = std::min(strip.Height(), bar.Height());
    const int columns = std::min(strip.Width(), bar.Width() - kBarBorder);
    for (int y = 0; y < rows; ++y) std::copy_n(strip.Row(y), columns, bar.Row(y) + kBarBorder);
}

void LevelsDialogModel::Refresh(int flags) {
    TGimpLevelsTool32& tool = MutableTool();
    // The transfer tables are recomputed first, so the input gradient below shows the current
    // levels.
    tool.CalculateTransfers();
    // The guard is down for the whole refresh, writer call included, and the destructor raises it
    // again even when a step throws. Up-down handlers fired while the writer sets the controls
    // therefore return at once instead of feeding the values back.
    guard_ = false;
    struct GuardUp {
        bool& guard;
        ~GuardUp() { guard = true; }
    } guardUp{guard_};

    // The up-downs hold only 0..255, so tool values outside that range are shown limited.
    auto upDown = [](int value) { return std::clamp(value, 0, kMaxLevel); };
    if (flags & kRefreshLowInput) controls_.lowInput = upDown(tool.GetLowInput());
    if (flags & kRefreshGamma) {
        controls_.gammaPosition = UpDownFromGamma(tool.GetGamma());
        controls_.gammaText = GammaText(tool.GetGamma(), decimalSeparator_);
    }
    if (flags & kRefreshHighInput) controls_.highInput = upDown(tool.GetHighInput());
    if (flags & kRefreshLowOutput) controls_.lowOutput = upDown(tool.GetLowOutput());
    if (flags & kRefreshHighOutput) controls_.highOutput = upDown(tool.GetHighOutput());

    if (flags & kRefreshInputGradient) {
        // The first painting fills the whole strip; later ones only its upper half, so
        // the lower half keeps the plain gradient of the opening for comparison.
        if (!colorBar_.DrawnOnce()) inputStrip_.Fill(kButtonFace);
        const auto& transfer = tool.Levels().transfer;
        // Channel 0 puts its one table into all three colours, giving a grey ramp. The other
        // channels show the red, green and blue tables together.
        if (tool.Channel() == 0)
            colorBar_.SetTables(transfer[0], transfer[0], transfer[0]);
        else
            colorBar_.SetTables(transfer[1], transfer[2], transfer[3]);
        colorBar_.Draw(inputStrip_);
        CopyStrip(inputStrip_, inputBar_);
    }
    if (flags & kRefreshOutputGradient) {
        // The shared colour bar's tables are replaced by a plain ramp of the channel. The output
        // strip depends only on the channel, not on the output levels.
        colorBar_.SetChannel(tool.Channel());
        colorBar_.DrawWhole(outputStrip_);
        CopyStrip(outputStrip_, outputBar_);
    }
    if (flags & kRefreshInputMarkers) {
        // The marker area below the strip is cleared first so markers from the previous positions
        // do not remain.
        inputBar_.FillRect({0, kStripHeight, inputBar_.Width(), inputBar_.Height()}, kButtonFace);
        tool.DrawInputSliders(inputBar_, kBarBorder);
    }
    if (flags & kRefreshOutputMarkers) {
        outputBar_.FillRect({0, kStripHeight, outputBar_.Width(), outputBar_.Height()}, kButtonFace);
        tool.DrawOutputSliders(outputBar_, kBarBorder);
    }
    // The writer gets the flags so it can update just the controls and bitmaps that changed.
    if (writer_) writer_(controls_, flags);
}

const TBitmap32& LevelsDialogModel::Apply() {
    MutableTool().ApplyTo(result_);
    if (sink_) sink_(result_);
    return result_;
}

// --- the rules -------------------------------------------------------------------

double LevelsDialogModel::GammaFromUpDown(int position) { return (position - 10) / 10.0 + 1; }

int LevelsDialogModel::UpDownFromGamma(double gamma) {
    if (!std::isfinite(gamma)) return kGammaUpDownNeutral;
    // The ±1000 limit keeps huge gammas inside int before the cast. Gamma 2.5 gives 15 + 10 = 25.
    // Gamma 0.04 gives −9.6, which rounds to −10, then 0, then is limited to 1.
    const double position = std::clamp(std::nearbyint((gamma - 1) * 10), -1000.0, 1000.0) + 10;
    return std::clamp(static_cast<int>(position), kGammaUpDownMin, kGammaUpDownMax);
}

std::string LevelsDialogModel::GammaText(double gamma, char decimalSeparator) {
    char buffer[64];
    // %.15g drops trailing zeros: 1.0 prints "1", and 0.25 with ',' becomes "0,25".
    std::snprintf(buffer, sizeof buffer, "%.15g", gamma);
    std::string text = buffer;
    for (char& c : text)
        if (c == '.') c = decimalSeparator;
    return text;
}

double LevelsDialogModel::GammaFromMarker(int x, int lowMarker, int highMarker, double current) {
    // Holding x between the markers makes a drag past either end give exactly 10 or 0.1 after
    // rounding.
    if (x < lowMarker) x = lowMarker;
    if (x > highMarker) x = highMarker;
    const double half = (highMarker - lowMarker) / 2.0;
    // Coinciding markers leave no span to measure gamma in: it stays as it is.
    if (half == 0) return current;
    const double middle = lowMarker + half;
    // With markers 3 and 317, half is 157 and middle is 160. x = 160 gives 1, x = 3 gives 10 and x
    // = 317 gives 0.1, each rounded half-even to hundredths.
    const double gamma = 1.0 / std::pow(10.0, (x - middle) / half);
    return static_cast<double>(RoundHalfEven(gamma * 100)) / 100;
}

int LevelsDialogModel::LevelAt(int x, int barWidth) {
    // With bar 320 the usable width is 314. x = 3 gives 0 and x = 317 gives 255. x = 160 gives
    // 127.5, rounded half-even to 128. x = 0 gives −2, left for the caller to limit.
    const double usable = barWidth - 2.0 * kBarBorder;
    return static_cast<int>(RoundHalfEven((x - kBarBorder) / usable * 255));
}

int LevelsDialogModel::NearestSlider(int x, const TGimpLevelsTool32& tool, std::initializer_list<int> candidates) {
    // Starting with the first candidate and replacing only on a strictly smaller distance keeps
    // ties on the earliest one. The list must not be empty.
    int best = *candidates.begin();
    int bestDistance = std::abs(x - tool.SliderPosition(best));
    for (int slider : candidates) {
        const int distance = std::abs(x - tool.SliderPosition(slider));
        if (distance < bestDistance) {
            best = slider;
            bestDistance = distance;
        }
    }
    return best;
}

// --- mouse -----------------------------------------------------------------------

void LevelsDialogModel::ApplyInputPosition(int x) {
    TGimpLevelsTool32& tool = MutableTool();
    const int level = LevelAt(x, inputBar_.Width());
    switch (tool.ActiveSlider()) {
    case kLowInputSlider:
        // Each input end is held against the other, so a drag cannot push low input past high
        // input.
        tool.SetLowInput(std::min(std::max(level, 0), tool.GetHighInput()));
        break;
    case kHighInputSlider:
        tool.SetHighInput(std::min(std::max(level, tool.GetLowInput()), 255));
        break;
    case kGammaSlider:
        // Gamma is measured between the markers' current positions, not from the level at x.
        tool.SetGamma(GammaFromMarker(x, tool.SliderPosition(kLowInputSlider), tool.SliderPosition(kHighInputSlider),
                                      tool.GetGamma()));
        break;
    default:
        // With no input slider active, nothing changes and nothing is refreshed.
        return;
    }
    // During a drag only the bar is refreshed; the up-downs and gamma field catch up at mouse up,
    // which refreshes everything.
    Refresh(kRefreshInputBar);
}

void LevelsDialogModel::ApplyOutputPosition(int x) {
    TGimpLevelsTool32& tool = MutableTool();
    // Output levels are limited only to 0..255, so the two output markers may cross.
    const int level = std::clamp(LevelAt(x, outputBar_.Width()), 0, 255);
    if (tool.ActiveSlider() == kLowOutputSlider)
        tool.SetLowOutput(level);
    else if (tool.ActiveSlider() == kHighOutputSlider)
        tool.SetHighOutput(level);
    else
        return;
    // The output gradient does not change with the levels, so only the markers are redrawn.
    Refresh(kRefreshOutputMarkers);
}

void LevelsDialogModel::InputBarMouseDown(int x) {
    TGimpLevelsTool32& tool = MutableTool();
    tool.SetActiveSlider(NearestSlider(x, tool, {kLowInputSlider, kGammaSlider, kHighInputSlider}));
    // Dragging is set before the first position is applied, so the following moves are accepted.
    dragging_ = Drag::Input;
    ApplyInputPosition(x);
}

void LevelsDialogModel::InputBarMouseMove(int x) {
    if (dragging_ == Drag::Input) ApplyInputPosition(x);
}

void LevelsDialogModel::InputBarMouseUp() {
    // An up without a matching down on this bar does nothing.
    if (dragging_ != Drag::Input) return;
    dragging_ = Drag::None;
    Refresh(kRefreshAll);
    Apply();
}

void LevelsDialogModel::OutputBarMouseDown(int x) {
    TGimpLevelsTool32& tool = MutableTool();
    tool.SetActiveSlider(NearestSlider(x, tool, {kLowOutputSlider, kHighOutputSlider}));
    dragging_ = Drag::Output;
    ApplyOutputPosition(x);
}

void LevelsDialogModel::OutputBarMouseMove(int x) {
    if (dragging_ == Drag::Output) ApplyOutputPosition(x);
}

void LevelsDialogModel::OutputBarMouseUp() {
    if (dragging_ != Drag::Output) return;
    dragging_ = Drag::None;
    Refresh(kRefreshAll);
    Apply();
}

// --- up-downs ----------------------------------------------------------------------

void LevelsDialogModel::LowInputUpDownChanged(int position) {
    // A lowered guard means Refresh is writing the controls. The event only echoes the model's own
    // value, so it is ignored.
    if (!guard_) return;
    // There is no cross-limit here: the low input up-down may go above high input.
    MutableTool().SetLowInput(std::clamp(position, 0, kMaxLevel));
    Refresh(kRefreshInputBar);
}

void LevelsDialogModel::HighInputUpDownChanged(int position) {
    if (!guard_) return;
    MutableTool().SetHighInput(std::clamp(position, 0, kMaxLevel));
    Refresh(kRefreshInputBar);
}

void LevelsDialogModel::GammaUpDownChanged(int position) {
    if (!guard_) return;
    position = std::clamp(position, kGammaUpDownMin, kGammaUpDownMax);
    MutableTool().SetGamma(GammaFromUpDown(position));
    // The field shows the new gamma; the up-down already stands at `position`.
    Refresh(kRefreshGamma | kRefreshInputBar);
}

void LevelsDialogModel::LowOutputUpDownChanged(int position) {
    if (!guard_) return;
    MutableTool().SetLowOutput(std::clamp(position, 0, kMaxLevel));
    Refresh(kRefreshOutputMarkers);
}

void LevelsDialogModel::HighOutputUpDownChanged(int position) {
    if (!guard_) return;
    MutableTool().SetHighOutput(std::clamp(position, 0, kMaxLevel));
    Refresh(kRefreshOutputMarkers);
}

// --- channel and buttons --------------------------------------------------------------

void LevelsDialogModel::SelectChannel(int channel) {
    CheckDialogChannel(channel);
    MutableTool().SetChannel(channel);
    // Only the picture is redrawn from the counts made at Open.
    histogram_.Render(channel);
    // A channel change alters no level, so nothing is applied.
    Refresh(kRefreshAll | kHistogramRendered);
}

void LevelsDialogModel::ResetChannel() {
    MutableTool().ResetCurrentChannel();
    Refresh(kRefreshAll);
    Apply();
}

void LevelsDialogModel::ResetAllChannels() {
    MutableTool().ResetAllChannels();
    Refresh(kRefreshAll);
    Apply();
}

void LevelsDialogModel::AutoLevels() {
    // AutoAdjust is handed the counts made at Open.
    MutableTool().AutoAdjust(histogram_);
    Refresh(kRefreshAll);
    Apply();
}

void LevelsDialogModel::SetChannelLevels(int channel, const ChannelLevels& levels) {
    CheckDialogChannel(channel);
    // The values go into the tool's tables as given. Only the refresh limits what the up-downs
    // show.
    TLevels& all = MutableTool().Levels();
    const auto c = static_cast<size_t>(channel);
    all.lowInput[c] = levels.lowInput;
    all.gamma[c] = levels.gamma;
    all.highInput[c] = levels.highInput;
    all.lowOutput[c] = levels.lowOutput;
    all.highOutput[c] = levels.highOutput;
    Refresh(kRefreshAll);
}

ChannelLevels LevelsDialogModel::GetChannelLevels(int channel) const {
    CheckDialogChannel(channel);
    const TLevels& all = Tool().Levels();
    const auto c = static_cast<size_t>(channel);
    return {all.lowInput[c], all.gamma[c], all.highInput[c], all.lowOutput[c], all.highOutput[c]};
}

ScreenRect PlaceBesideView(const ScreenRect& view, int width, int height, const ScreenRect& screen) {
    // The top starts at the view's top; the steps below choose only the left edge.
    ScreenRect placed{0, view.top, width, height};
    const int roomRight = screen.Right() - (view.Right() + kBesideGap);
    const int roomLeft = (view.left - kBesideGap) - screen.left;
    // With view 200..1400 on a 1600-wide screen and width 450, both sides have 192 pixels. The tie
    // goes to the right edge, so left is 1150.
    if (roomRight >= width)
        placed.left = view.Right() + kBesideGap;
    else if (roomLeft >= width)
        placed.left = view.left - kBesideGap - width;
    else if (roomRight >= roomLeft)
        placed.left = screen.Right() - width;
    else
        placed.left = screen.left;
    // On the screen: the right and bottom edges first, so a dialog larger than the screen
    // shows its title bar.
    placed.left = std::max(std::min(placed.left, screen.Right() - width), screen.left);
    // For a 1200-high dialog on a screen 0..1000 tall, min gives −200 and max gives 0, so the top
    // edge stays on the screen.
    placed.top = std::max(std::min(placed.top, screen.Bottom() - height), screen.top);
    return placed;
}

}  // namespace lixora
