#pragma once
// The parts of the streamed render of a JPEG photo (RenderPhotoCrop): its plan (the rows
// the turn reads and how deep the ring of picture rows must be), the decoder that fills the ring (on a core of its own for a large
// frame) and the row pipeline that scales the turned rows as they are made. Together they
// give the whole-picture render's bytes without holding the picture, the turned frame or
// the file.
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "core/imaging/bitmap32.h"
#include "core/imaging/transform.h"

namespace lixora {

// The picture rows each live canvas row of `turn` reads (needs[i] for row Live().top + i;
// empty for a row that reads none), and the part of the pictureWidth × pictureHeight
// picture they cover together.
struct TurnReads {
    std::vector<IntRect> needs;
    IntRect part;
    bool Any() const { return part.left < part.right && part.top < part.bottom; }
};
TurnReads ReadsOfTurn(const RegionTurn& turn, int pictureWidth, int pictureHeight);

// The ring for a sequence of output rows, each reading the picture rows `needs[i]` (top to
// bottom; an empty rectangle reads none), the picture decoded from `firstRow` to `endRow`.
struct RingPlan {
    // Rows the ring holds: at every output row, enough to span from the lowest row that
    // row or a later one still reads to the highest row read so far. At least 1.
    int depth = 1;
    // [i]: the lowest picture row output row i or a later one reads (endRow past the end):
    // the rows above it may be overwritten once row i is made.
    std::vector<int> lowestFrom;
    // The end of the rows any output row reads: what the decoder must reach.
    int lastRow = 0;
};
RingPlan PlanRing(const std::vector<IntRect>& needs, int firstRow, int endRow);

// Picture rows decoded from the top down into a ring of rows, either as they are asked for
// or on a thread of its own running ahead of the reader, as far as the ring allows without
// overwriting a row still needed. The reader and the decoder each wait only for the other's
// progress.
class RowRing {
public:
    // Decodes the next n rows of the picture, top down, into rows[0..n).
    using Decode = std::function<void(TColor32* const* rows, int n)>;

    // A ring of `depth` rows of `width` pixels for a picture of `pictureHeight` rows whose
    // decode begins at `firstRow`.
    RowRing(int width, int pictureHeight, int firstRow, int depth, Decode decode);
    // Stops and joins the decoder thread, however the reading ended.
    ~RowRing();
    RowRing(const RowRing&) = delete;
    RowRing& operator=(const RowRing&) = delete;

    // Decodes the rows up to `endRow` on a thread of its own from now on; the rows below
    // `lowestNeeded` are free from the start.
    void StartThread(int endRow, int lowestNeeded);
    // Makes the rows up to `end` (exclusive) ready, saying that rows below `lowest` will
    // not be read again; the rows from `lowest` to `end` must fit in the ring
    // (std::logic_error otherwise). The decoder's failure is thrown here.
    void RowsThrough(int end, int lowest);
    // Indexed by picture row: the row while the ring holds it.
    const TColor32* const* Rows() const { return rowAt_.data(); }
    // Waits for the decoder thread to finish the rows it was started for.
    void Join();

private:
    void DecodeTo(int end);
    TColor32* Slot(int row) { return ring_.Row((row - firstRow_) % depth_); }

    TBitmap32 ring_;
    std::vector<const TColor32*> rowAt_;
    std::vector<TColor32*> targets_;
    Decode decode_;
    const int firstRow_;
    int depth_;
    int decoded_;  // rows below it are in the ring (the decoding side's count)

    // Shared with the decoder thread, under mutex_.
    bool threaded_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    int published_;     // rows below it are in the ring, as the reader may see them
    int lowestNeeded_;  // rows below it may be overwritten
    bool stop_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};

// The row pipeline: a width × height picture whose rows `makeRow(k, out)` makes one by one
// (k = 0, 1, ... in order, each once), scaled to outWidth × outHeight pixel for pixel as
// the draft resampler scales the whole picture. Only the rows the resampler is still
// averaging are held; at the same size the rows go straight into the result.
TBitmap32 ScaleRowsAsMade(int width, int height, int outWidth, int outHeight,
                          const std::function<void(int row, TColor32* out)>& makeRow);

}  // namespace lixora
