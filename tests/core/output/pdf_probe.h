#pragma once
// Reads back where a PDF written by the print routine put its picture: the page size and
// the rectangle the first image of the first page fills, in millimetres from the page's
// top-left corner. Enough of PDF for the files Qt writes: uncompressed or Flate page
// content, q/Q/cm/Do operators.
#include <zlib.h>

#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace lixora::testing {

struct PdfPicture {
    bool found = false;
    int pages = 0;
    double pageWidthMm = 0, pageHeightMm = 0;
    double leftMm = 0, topMm = 0, widthMm = 0, heightMm = 0;
    int pixelWidth = 0, pixelHeight = 0;  // of the image object
};

inline std::string PdfInflate(const std::string& data) {
    std::string out(data.size() * 8 + 1024, '\0');
    for (;;) {
        uLongf size = out.size();
        const int rc = uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                                  reinterpret_cast<const Bytef*>(data.data()), data.size());
        if (rc == Z_OK) {
            out.resize(size);
            return out;
        }
        if (rc != Z_BUF_ERROR) return {};
        out.resize(out.size() * 4);
    }
}

// The stream of object `number`, inflated when it says FlateDecode.
inline std::string PdfObjectStream(const std::string& pdf, int number) {
    const std::string head = "\n" + std::to_string(number) + " 0 obj";
    const size_t at = pdf.find(head);
    if (at == std::string::npos) return {};
    const size_t stream = pdf.find("stream", at);
    const size_t dictEnd = stream;
    size_t begin = stream + 6;
    if (pdf[begin] == '\r') ++begin;
    if (pdf[begin] == '\n') ++begin;
    const size_t end = pdf.find("endstream", begin);
    std::string body = pdf.substr(begin, end - begin);
    if (pdf.substr(at, dictEnd - at).find("FlateDecode") != std::string::npos) body = PdfInflate(body);
    return body;
}

inline PdfPicture ProbePdf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string pdf((std::istreambuf_iterator<char>(in)), {});
    PdfPicture result;
    const std::regex pageRe(R"(/Type /Page[^s])");
    result.pages = static_cast<int>(
        std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), pageRe), std::sregex_iterator()));
    std::smatch m;
    constexpr double kMmPerPoint = 25.4 / 72;
    if (!std::regex_search(pdf, m, std::regex(R"(/MediaBox \[([-\d.]+) ([-\d.]+) ([-\d.]+) ([-\d.]+)\])")))
        return result;
    const double pageHeightPt = std::stod(m[4]) - std::stod(m[2]);
    result.pageWidthMm = (std::stod(m[3]) - std::stod(m[1])) * kMmPerPoint;
    result.pageHeightMm = pageHeightPt * kMmPerPoint;
    if (std::regex_search(pdf, m, std::regex(R"(/Subtype /Image\s*/Width (\d+)\s*/Height (\d+))"))) {
        result.pixelWidth = std::stoi(m[1]);
        result.pixelHeight = std::stoi(m[2]);
    }
    if (!std::regex_search(pdf, m, std::regex(R"(/Contents (\d+) 0 R)"))) return result;
    std::istringstream content(PdfObjectStream(pdf, std::stoi(m[1])));

    using Matrix = std::array<double, 6>;  // a b c d e f
    auto multiply = [](const Matrix& m1, const Matrix& m2) {  // m1 then m2
        return Matrix{m1[0] * m2[0] + m1[1] * m2[2],        m1[0] * m2[1] + m1[1] * m2[3],
                      m1[2] * m2[0] + m1[3] * m2[2],        m1[2] * m2[1] + m1[3] * m2[3],
                      m1[4] * m2[0] + m1[5] * m2[2] + m2[4], m1[4] * m2[1] + m1[5] * m2[3] + m2[5]};
    };
    Matrix ctm{1, 0, 0, 1, 0, 0};
    std::vector<Matrix> saved;
    std::vector<double> operands;
    std::string token;
    while (content >> token) {
        if (token == "q") {
            saved.push_back(ctm);
        } else if (token == "Q") {
            if (!saved.empty()) ctm = saved.back(), saved.pop_back();
        } else if (token == "cm" && operands.size() >= 6) {
            const Matrix cm{operands[operands.size() - 6], operands[operands.size() - 5], operands[operands.size() - 4],
                            operands[operands.size() - 3], operands[operands.size() - 2], operands[operands.size() - 1]};
            ctm = multiply(cm, ctm);
        } else if (token == "Do") {
            // The unit square: x from e to e + a, y from f to f + d (d may be negative).
            const double x0 = ctm[4], x1 = ctm[4] + ctm[0];
            const double y0 = ctm[5], y1 = ctm[5] + ctm[3];
            result.found = true;
            result.leftMm = std::min(x0, x1) * kMmPerPoint;
            result.widthMm = std::abs(x1 - x0) * kMmPerPoint;
            result.heightMm = std::abs(y1 - y0) * kMmPerPoint;
            result.topMm = (pageHeightPt - std::max(y0, y1)) * kMmPerPoint;
            return result;
        } else {
            char* end = nullptr;
            const double v = std::strtod(token.c_str(), &end);
            if (end && *end == '\0') {
                operands.push_back(v);
                continue;
            }
        }
        operands.clear();
    }
    return result;
}

}  // namespace lixora::testing
