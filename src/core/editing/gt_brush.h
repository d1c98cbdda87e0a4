#pragma once
// The brush engine: brushes that paint local corrections into a photo in dabs.
//
// A dab at (x, y) fills the stamp (a work bitmap of the tip's size) from the stroke's
// snapshot, lets the brush kind transform it, and blends it into the photo through the
// tip mask: black mask pixels apply the full effect, white ones none. Every dab of a
// stroke reads the snapshot taken when the stroke began, so overlapping dabs never
// compound; the next stroke takes a new snapshot and can deepen the effect.
//
// Calling order: SetTipMask (once per tip change), then per stroke SetPressure,
// SetSource, SetCombine, then any number of Dab calls (or StrokeTo).
#include <algorithm>
#include <cstdint>

#include "core/imaging/bitmap32.h"

namespace lixora {

struct IntPoint {
    int x = 0;
    int y = 0;
    bool operator==(const IntPoint&) const = default;
};

class TGTBrush {
public:
    // Merges a stamp pixel into a snapshot pixel with a byte weight: (context, source
    // colour, in/out destination colour, weight).
    using CombineFunction = void (*)(void* context, TColor32 source, TColor32& destination, uint8_t weight);

    TGTBrush();
    virtual ~TGTBrush() = default;
    TGTBrush(const TGTBrush&) = delete;
    TGTBrush& operator=(const TGTBrush&) = delete;

    // Copies `mask`, centres the tip on it (width div 2, height div 2), prepares the stamp.
    void SetTipMask(const TBitmap32& mask);
    // The stroke snapshot: a copy of the image the stroke paints on.
    void SetSource(const TBitmap32& image);
    void SetPressure(uint8_t pressure) { pressure_ = pressure; }
    // A null function means the stamp pixel is taken as it is.
    void SetCombine(CombineFunction function, void* context) {
        combine_ = function;
        combineContext_ = context;
    }

    // Sizes the stamp to the tip mask.
    virtual void PrepareStamp();
    // Fills the stamp for a dab at (x, y): the snapshot's pixels under the tip, 0 where
    // the tip leaves the snapshot.
    virtual void FillStamp(int x, int y);
    // One dab centred at (x, y) of `dest`. Tip pixels off `dest` or off the snapshot are
    // skipped; an empty tip mask makes it a no-op.
    virtual void Dab(TBitmap32& dest, int x, int y);

    // `a` over `b` with weight w: b itself when a = b in all 32 bits; otherwise
    // k = (alpha(a)·w) div 256, b when k = 0, else each of red, green and blue is
    // (a·k + b·(256 − k)) div 256 with b's alpha. Alpha 255 and w 255 give k = 254, so a
    // single dab never replaces a pixel completely.
    static TColor32 BlendPixel(TColor32 a, TColor32 b, uint8_t weight);
    // BlendPixel as a combine function (the default, and what the editor sets).
    static void BlendCombine(void* context, TColor32 source, TColor32& destination, uint8_t weight);

    const TBitmap32& Source() const { return source_; }
    const TBitmap32& TipMask() const { return tipMask_; }
    const TBitmap32& Stamp() const { return stamp_; }
    int CentreX() const { return centreX_; }
    int CentreY() const { return centreY_; }
    uint8_t Pressure() const { return pressure_; }

    // The pixels of `dest` a dab at (x, y) may change: the tip's square clipped to `dest`.
    IntRect DabArea(const TBitmap32& dest, int x, int y) const;

protected:
    TBitmap32 source_;
    TBitmap32 tipMask_;
    TBitmap32 stamp_;
    CombineFunction combine_ = &TGTBrush::BlendCombine;
    void* combineContext_ = nullptr;
    int centreX_ = 0;
    int centreY_ = 0;
    uint8_t pressure_ = 255;
};

// Paints a flat colour: background replacement.
class TPaintBrush : public TGTBrush {
public:
    TPaintBrush() = default;
    // Stores the colour and fills the whole stamp with it.
    void SetColor(TColor32 color);
    TColor32 Color() const { return color_; }
    void PrepareStamp() override;
    void FillStamp(int x, int y) override;  // the stamp keeps the colour

private:
    TColor32 color_ = 0xFF000000u;
};

// Paints the pixels of a pattern, wrapping round it; with a pattern of the photo's size
// it brings back the pattern at the very positions of the dab (the undo brush).
class TPatternBrush : public TGTBrush {
public:
    // Takes a whole copy of `pattern`.
    void SetPattern(const TBitmap32& pattern) {
        pattern_ = pattern;
        ++patternsTaken_;
    }
    const TBitmap32& Pattern() const { return pattern_; }
    // How many pictures the brush has copied as its pattern, for whoever keeps that rare.
    int PatternsTaken() const { return patternsTaken_; }
    // Stamp pixel (j, i) takes pattern pixel ((x mod pw) − CentreX + j, (y mod ph) −
    // CentreY + i), each coordinate folded into range once; still outside (or no
    // pattern at all) reads as 0.
    void FillStamp(int x, int y) override;

private:
    TBitmap32 pattern_;
    int patternsTaken_ = 0;
};

// Blurs: the snapshot's pixels through GaussianBlur with sigma 4·Amount/100 + 1.
class TBlurBrush : public TGTBrush {
public:
    void SetAmount(int amount) { amount_ = static_cast<uint8_t>(std::clamp(amount, 0, 100)); }
    int Amount() const { return amount_; }
    void FillStamp(int x, int y) override;

private:
    uint8_t amount_ = 100;
};

// Sharpens: the 3 × 3 sharpening with factor Amount/1150.
class TSharpenBrush : public TGTBrush {
public:
    void SetAmount(int amount) { amount_ = static_cast<uint8_t>(std::clamp(amount, 0, 100)); }
    int Amount() const { return amount_; }
    void FillStamp(int x, int y) override;

private:
    uint8_t amount_ = 100;
};

// Pushes channels away from mid-grey (Amount > 0) or toward it (Amount < 0).
class TContrastBrush : public TGTBrush {
public:
    void SetAmount(int amount) { amount_ = std::clamp(amount, -100, 100); }
    int Amount() const { return amount_; }
    void FillStamp(int x, int y) override;

private:
    int amount_ = 100;
};

// Changes saturation by S·Amount/255, keeping hue and lightness (the red-eye brush at −240).
class TSaturationBrush : public TGTBrush {
public:
    void SetAmount(int amount) { amount_ = std::clamp(amount, -255, 255); }
    int Amount() const { return amount_; }
    void FillStamp(int x, int y) override;

private:
    int amount_ = 0;
};

// What a walk stamped: the number of dabs and the pixels they may have changed.
struct DabTally {
    int dabs = 0;
    IntRect changed;  // empty (all zero) while nothing was stamped
    void Add(IntRect area);
};

// Walks the pointer path from `last` to `target` pixel by pixel (Bresenham) and dabs
// wherever the walked point lies at least `spacing` from the last stamped point.
// Returns the last stamped point, so that a remainder shorter than the spacing carries
// over to the next move; `last` itself is never stamped again.
IntPoint StrokeTo(TGTBrush& brush, TBitmap32& dest, IntPoint last, IntPoint target, double spacing,
                  DabTally* tally = nullptr);

}  // namespace lixora
