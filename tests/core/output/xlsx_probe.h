/*
 * Reads a saved workbook back for tests, first as a ZIP and then as the XML of its parts.
 * ReadZipEntries finds the end record of the central directory, walks its entries to each local
 * header, and copies stored data or inflates deflated data into a map keyed by entry name.
 * ReadXlsxSheet then reads the sheet list, the shared strings and the font, fill and cell-format
 * tables, and resolves each cell's style index of the first worksheet against those tables. The
 * XML is searched with regular expressions, flat and without a parser.
 */
#pragma once
// Reads back a workbook as the tests need it: the ZIP entries (stored or deflated, found
// through the central directory), the cells of the first sheet with their text and the
// font, fill and alignment of their style, the columns and the row heights.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace lixora::testing {

inline std::map<std::string, std::string> ReadZipEntries(const std::string& zip) {
    // Little-endian reads with a bounds check; a read past the end throws instead of touching
    // memory beyond the string.
    auto u16 = [&](size_t at) {
        if (at + 2 > zip.size()) throw std::runtime_error("zip: truncated");
        return uint32_t(uint8_t(zip[at])) | uint32_t(uint8_t(zip[at + 1])) << 8;
    };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    // The end record is at least 22 bytes long and may be followed by a comment, so the search
    // steps backward from the last place it could start, down to offset 0.
    size_t end = zip.size() < 22 ? std::string::npos : zip.size() - 22;
    while (end != std::string::npos && u32(end) != 0x06054b50) end = end == 0 ? std::string::npos : end - 1;
    if (end == std::string::npos) throw std::runtime_error("zip: no end of central directory");
    // Offset 10 of the end record holds the total number of entries, and offset 16 the start of
    // the central directory.
    const uint32_t count = u16(end + 10);
    size_t at = u32(end + 16);
    std::map<std::string, std::string> entries;
    for (uint32_t i = 0; i < count; ++i) {
        if (u32(at) != 0x02014b50) throw std::runtime_error("zip: bad central directory");
        // Fields of a central-directory entry: method at 10, packed size at 20, full size at 24,
        // then the name, extra and comment lengths at 28, 30 and 32, the local header offset at
        // 42, and the name itself at 46.
        const uint32_t method = u16(at + 10), packed = u32(at + 20), size = u32(at + 24);
        const uint32_t nameLength = u16(at + 28), extra = u16(at + 30), comment = u16(at + 32);
        const size_t local = u32(at + 42);
        const std::string name = zip.substr(at + 46, nameLength);
        at += 46 + nameLength + extra + comment;
        if (u32(local) != 0x04034b50) throw std::runtime_error("zip: bad local header of " + name);
        // The data follows the 30-byte local header plus that header's own name and extra lengths,
        // which need not match the central directory's, so they are read from the local header.
        const size_t data = local + 30 + u16(local + 26) + u16(local + 28);
        if (data + packed > zip.size()) throw std::runtime_error("zip: truncated " + name);
        // The output is sized from the directory's full size; a stored entry replaces it with its
        // raw bytes.
        std::string out(size, '\0');
        if (method == 0) {
            out = zip.substr(data, packed);
        } else if (method == 8) {
            z_stream z{};
            // -MAX_WBITS selects raw deflate, with no zlib header, which is how ZIP stores it.
            if (inflateInit2(&z, -MAX_WBITS) != Z_OK) throw std::runtime_error("zip: inflate");
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.data() + data));
            z.avail_in = packed;
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = size;
            // One Z_FINISH call into a buffer of exactly the stated size. Any result other than
            // the stream's end throws, including output that would overrun that size.
            const int result = inflate(&z, Z_FINISH);
            inflateEnd(&z);
            if (result != Z_STREAM_END) throw std::runtime_error("zip: cannot inflate " + name);
        } else {
            throw std::runtime_error("zip: method " + std::to_string(method) + " of " + name);
        }
        // A name that appears twice keeps the later entry's data.
        entries[name] = std::move(out);
    }
    return entries;
}

// One cell of the first sheet, with the font, fill and alignment copied from its cell format.
struct XlsxCell {
    std::string text;  // shared or inline string; empty for a blank cell
    bool isText = false;
    double fontSize = 0;
    bool bold = false;
    std::string fill;    // solid fill colour as ARGB, empty without a fill
    std::string hAlign;  // "center", ... or empty
};

// One col element: the range of columns it covers, their width, and the font size of its style.
struct XlsxColumn {
    int min = 0, max = 0;  // 1-based
    double width = 0;
    double fontSize = 0;
};

struct XlsxSheet {
    int sheetCount = 0;
    std::string sheetName;
    std::map<std::string, XlsxCell> cells;  // by reference, "B1"
    std::vector<XlsxColumn> columns;
    std::map<int, double> rowHeights;  // 1-based row
    int lastRow = 0;                   // the highest row holding a cell
    // Null when no cell with that reference was read. The pointer refers into cells and stays
    // valid while cells is not changed.
    const XlsxCell* Cell(const std::string& ref) const {
        auto it = cells.find(ref);
        return it == cells.end() ? nullptr : &it->second;
    }
};

// Only the five named entities are decoded. &amp; comes last, so "&amp;lt;" becomes "&lt;" and not
// "<"; numeric references are left as they are.
inline std::string XmlText(std::string s) {
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (auto [from, to] : entities)
        for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += std::string(to).size())
            s.replace(at, std::string(from).size(), to);
    return s;
}

// The name goes into the pattern unescaped. An absent attribute and an empty one both give an
// empty string.
inline std::string XmlAttribute(const std::string& tag, const std::string& name) {
    std::smatch m;
    const std::regex rule("\\b" + name + "=\"([^\"]*)\"");
    return std::regex_search(tag, m, rule) ? m[1].str() : std::string();
}

inline std::vector<std::string> XmlElements(const std::string& xml, const std::string& name) {
    // <name .../> or <name ...>...</name>, not nested.
    std::vector<std::string> out;
    // The lookahead needs a space, "/" or ">" after the name, so "c" does not match "<cols" or
    // "<col". The lazy body ends at the first closing tag of that name.
    const std::regex rule("<" + name + "(?=[\\s/>])(?:[^>]*/>|[^>]*>[\\s\\S]*?</" + name + ">)");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), rule); it != std::sregex_iterator(); ++it)
        out.push_back(it->str());
    return out;
}

inline std::string XmlSection(const std::string& xml, const std::string& name) {
    const size_t from = xml.find("<" + name);
    const size_t to = xml.find("</" + name + ">");
    // The slice runs from the first opening tag to just before the first closing tag. It is empty
    // when either tag is missing.
    return from == std::string::npos || to == std::string::npos ? std::string() : xml.substr(from, to - from);
}

inline XlsxSheet ReadXlsxSheet(const std::string& path) {
    // The whole file is read into memory; a missing part throws through entry, except the shared
    // strings, which are optional.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const auto entries = ReadZipEntries(bytes.str());
    auto entry = [&](const std::string& name) {
        auto it = entries.find(name);
        if (it == entries.end()) throw std::runtime_error("workbook without " + name);
        return it->second;
    };
    XlsxSheet sheet;
    // The count and name come from workbook.xml. The cells are always read from sheet1.xml,
    // whatever the first sheet is called.
    const std::vector<std::string> sheets = XmlElements(XmlSection(entry("xl/workbook.xml"), "sheets"), "sheet");
    sheet.sheetCount = static_cast<int>(sheets.size());
    if (!sheets.empty()) sheet.sheetName = XmlText(XmlAttribute(sheets[0], "name"));

    std::vector<std::string> strings;
    if (entries.count("xl/sharedStrings.xml"))
        for (const std::string& si : XmlElements(entry("xl/sharedStrings.xml"), "si")) {
            std::string text;
            // Each shared string joins all its t pieces, so text split into formatted runs reads
            // as one string.
            for (const std::string& t : XmlElements(si, "t")) {
                const size_t open = t.find('>');
                // The text between the first ">" and the 4-character "</t>" closing tag.
                text += XmlText(t.substr(open + 1, t.size() - open - 1 - 4));
            }
            strings.push_back(text);
        }

    const std::string styles = entry("xl/styles.xml");
    struct Font { double size = 0; bool bold = false; };
    std::vector<Font> fonts;
    for (const std::string& f : XmlElements(XmlSection(styles, "fonts"), "font")) {
        Font font;
        // When a font has several sz elements the last one wins. A font counts as bold when it
        // holds any b element; the lookahead keeps names such as "<bgColor" from matching.
        for (const std::string& sz : XmlElements(f, "sz")) font.size = std::atof(XmlAttribute(sz, "val").c_str());
        font.bold = !XmlElements(f, "b").empty();
        fonts.push_back(font);
    }
    std::vector<std::string> fills;
    for (const std::string& f : XmlElements(XmlSection(styles, "fills"), "fill")) {
        const auto pattern = XmlElements(f, "patternFill");
        const auto colour = XmlElements(f, "fgColor");
        // Only a solid patternFill with an fgColor gives a colour; every other fill pushes an
        // empty string, so the list stays aligned with fillId.
        fills.push_back(!pattern.empty() && XmlAttribute(pattern[0], "patternType") == "solid" && !colour.empty()
                            ? XmlAttribute(colour[0], "rgb")
                            : std::string());
    }
    struct Style { Font font; std::string fill, align; };
    std::vector<Style> xfs;
    for (const std::string& xf : XmlElements(XmlSection(styles, "cellXfs"), "xf")) {
        Style s;
        // A missing id reads as 0, and an id past the end of its table leaves that part of the
        // style empty.
        const size_t fontId = std::atoi(XmlAttribute(xf, "fontId").c_str());
        const size_t fillId = std::atoi(XmlAttribute(xf, "fillId").c_str());
        if (fontId < fonts.size()) s.font = fonts[fontId];
        if (fillId < fills.size()) s.fill = fills[fillId];
        for (const std::string& a : XmlElements(xf, "alignment")) s.align = XmlAttribute(a, "horizontal");
        xfs.push_back(s);
    }
    auto styleOf = [&](const std::string& tag, const char* attribute = "s") {
        // A cell without an "s" attribute gets format 0, since atoi of an empty string is 0; an
        // index past the table gives an empty Style.
        const size_t id = std::atoi(XmlAttribute(tag, attribute).c_str());
        return id < xfs.size() ? xfs[id] : Style{};
    };

    const std::string xml = entry("xl/worksheets/sheet1.xml");
    for (const std::string& col : XmlElements(XmlSection(xml, "cols"), "col")) {
        XlsxColumn c;
        c.min = std::atoi(XmlAttribute(col, "min").c_str());
        c.max = std::atoi(XmlAttribute(col, "max").c_str());
        c.width = std::atof(XmlAttribute(col, "width").c_str());
        c.fontSize = styleOf(col, "style").font.size;
        sheet.columns.push_back(c);
    }
    for (const std::string& row : XmlElements(xml, "row")) {
        // Only the row's own start tag is searched, so the "r" attributes of its cells cannot be
        // taken for the row's.
        const int r = std::atoi(XmlAttribute(row.substr(0, row.find('>')), "r").c_str());
        const std::string height = XmlAttribute(row.substr(0, row.find('>')), "ht");
        if (!height.empty()) sheet.rowHeights[r] = std::atof(height.c_str());
        for (const std::string& c : XmlElements(row, "c")) {
            const std::string head = c.substr(0, c.find('>'));
            XlsxCell cell;
            const Style s = styleOf(head);
            cell.fontSize = s.font.size;
            cell.bold = s.font.bold;
            cell.fill = s.fill;
            cell.hAlign = s.align;
            const std::string type = XmlAttribute(head, "t");
            const auto values = XmlElements(c, "v");
            if (type == "s" && !values.empty()) {
                const std::string& v = values[0];
                // values[0] is the whole "<v>…</v>" element. substr(3) skips "<v>" and atoi stops
                // at "<", so "<v>12</v>" gives index 12.
                const size_t index = std::atoi(v.substr(3).c_str());
                cell.isText = true;
                if (index < strings.size()) cell.text = strings[index];
            } else if (type == "inlineStr") {
                cell.isText = true;
                for (const std::string& t : XmlElements(c, "t")) {
                    const size_t open = t.find('>');
                    cell.text += XmlText(t.substr(open + 1, t.size() - open - 1 - 4));
                }
            } else if (!values.empty()) {
                // The 3 characters of "<v>" and the 4 of "</v>" are cut off: "<v>3.5</v>" → "3.5".
                cell.text = values[0].substr(3, values[0].size() - 7);
            }
            // Styled cells with no text and no value do not raise lastRow.
            if (cell.isText || !cell.text.empty()) sheet.lastRow = std::max(sheet.lastRow, r);
            // Cells are keyed by their own reference, such as "B1"; a second cell with the same
            // reference replaces the first.
            sheet.cells[XmlAttribute(head, "r")] = cell;
        }
    }
    return sheet;
}

}  // namespace lixora::testing
