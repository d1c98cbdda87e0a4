#include "core/storage/text_file.h"

namespace lixora {

namespace {
constexpr std::string_view kBom = "\xEF\xBB\xBF";
}

TextFile TextFile::Parse(std::string_view bytes) {
    TextFile file;
    if (bytes.substr(0, kBom.size()) == kBom) {
        file.bom = true;
        bytes.remove_prefix(kBom.size());
    }
    std::string decoded;
    if (IsValidUtf8(bytes)) {
        file.encoding = TextEncoding::Utf8;
        decoded.assign(bytes);
    } else {
        file.encoding = TextEncoding::Cp1251;
        decoded = Cp1251ToUtf8(bytes);
    }
    std::string_view text = decoded;
    bool firstEnd = true;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t stop = text.find_first_of("\r\n", start);
        TextLine line;
        if (stop == std::string_view::npos) {
            line.text.assign(text.substr(start));
            start = text.size();
        } else {
            line.text.assign(text.substr(start, stop - start));
            bool crlf = text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n';
            std::size_t endLength = crlf ? 2 : 1;
            line.end = crlf ? "\r\n" : (text[stop] == '\r' ? "\r" : "\n");
            start = stop + endLength;
            if (firstEnd) {
                file.lineEnd = line.end;
                firstEnd = false;
            }
        }
        file.lines.push_back(std::move(line));
    }
    return file;
}

std::string TextFile::Serialize() {
    std::string text;
    for (const TextLine& line : lines) {
        text += line.text;
        text += line.end;
    }
    std::string out = bom ? std::string(kBom) : std::string();
    if (encoding == TextEncoding::Cp1251 && !IsRepresentableInCp1251(text))
        encoding = TextEncoding::Utf8;
    out += encoding == TextEncoding::Cp1251 ? Utf8ToCp1251(text) : text;
    return out;
}

void TextFile::InsertLine(std::size_t index, std::string text) {
    if (index > lines.size()) index = lines.size();
    TextLine line{std::move(text), lineEnd};
    if (index == lines.size() && index > 0 && lines.back().end.empty()) {
        lines.back().end = lineEnd;
        line.end.clear();
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(index), std::move(line));
}

}  // namespace lixora
