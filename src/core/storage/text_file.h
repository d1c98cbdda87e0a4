#pragma once
// A text file as lines, remembering what is needed to write it back byte for byte:
// its encoding (UTF-8 or Windows-1251), a UTF-8 byte-order mark, and each line's own
// line end (CR LF, LF or CR). Untouched lines are written back exactly as read.
#include <string>
#include <string_view>
#include <vector>

#include "core/storage/text_encoding.h"

namespace lixora {

struct TextLine {
    std::string text;  // UTF-8
    std::string end;   // "\r\n", "\n", "\r", or empty for a last line without a line end
};

struct TextFile {
    std::vector<TextLine> lines;
    TextEncoding encoding = TextEncoding::Utf8;
    bool bom = false;
    std::string lineEnd = "\r\n";  // used for new lines: the file's first line end

    // Bytes that are valid UTF-8 (after an optional BOM) are read as UTF-8, others as
    // Windows-1251. An empty input gives no lines.
    static TextFile Parse(std::string_view bytes);

    // Writes the lines back in the file's encoding. When the file is Windows-1251 but
    // holds a character Windows-1251 cannot show, the file becomes UTF-8 (`encoding`
    // changes), so nothing is turned into '?'.
    std::string Serialize();

    // Inserts a line before `index`, with the file's line end; when it becomes the last
    // line after a last line without a line end, the line before gets one and the new
    // line goes without, so the file keeps ending the way it did.
    void InsertLine(std::size_t index, std::string text);
};

}  // namespace lixora
