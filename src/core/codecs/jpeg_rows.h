#pragma once
// A JPEG file decoded from the top down a few rows at a time, at full scale, only the
// rows and columns of a window, straight from the file (no copy of it in memory). The
// rows are those ReadImageWindow gives for the same window. For callers that consume a
// large photo band by band instead of holding it whole.
#include <memory>
#include <string>

#include "core/imaging/bitmap32.h"

namespace lixora {

class JpegRowReader {
public:
    // Opens `path` and reads its header. nullptr when the file cannot be opened or does
    // not begin as a JPEG file (the whole-picture reader then says why); a header that is
    // damaged or claims an absurd size is a lixora::Error naming the file.
    static std::unique_ptr<JpegRowReader> Open(const std::string& path);
    ~JpegRowReader();
    JpegRowReader(const JpegRowReader&) = delete;
    JpegRowReader& operator=(const JpegRowReader&) = delete;

    // The picture as stored (before its EXIF orientation) and that orientation (1..8).
    int Width() const;
    int Height() const;
    int Orientation() const;

    // Starts the decode of the whole picture reduced by 1/denom (1, 2, 4 or 8) as the
    // whole-picture reader reduces it: Window() is then the reduced picture at (0, 0).
    void StartReduced(int denom);
    // Starts the decode of the stored pixels `part` (clipped to the picture, at least one
    // pixel) as ReadImageWindow decodes a part: with a margin around it, the columns
    // widened to whole blocks, the rows above skipped. After it, Window() is what the rows
    // hold: Window().Width() pixels each, from Window().top to Window().bottom; it holds
    // the part.
    void Start(IntRect part);
    IntRect Window() const;
    // The picture row the next Read begins with.
    int NextRow() const;
    // Decodes the next n rows (at most Window().bottom − NextRow()) into rows[0..n).
    // Damaged data is a lixora::Error naming the file; the reader is then done.
    void Read(TColor32* const* rows, int n);

    struct State;  // libjpeg's objects and the file

private:
    explicit JpegRowReader(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace lixora
