#pragma once
// Text encodings of the data files. Inside the program all text is UTF-8. Files made
// by the Windows program are in Windows-1251; files are read as UTF-8 when their bytes
// are valid UTF-8 and as Windows-1251 otherwise, and written back the same way.
#include <cstdint>
#include <string>
#include <string_view>

namespace lixora {

enum class TextEncoding { Utf8, Cp1251 };

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
// NUL bytes are valid.
bool IsValidUtf8(std::string_view bytes);

// Every byte has a character, so Windows-1251 -> UTF-8 -> Windows-1251 gives the same
// bytes back (the one unassigned byte 0x98 becomes U+0098).
std::string Cp1251ToUtf8(std::string_view bytes);

// Characters without a Windows-1251 byte, and bytes that are not valid UTF-8, become '?'.
std::string Utf8ToCp1251(std::string_view utf8);

// True when Utf8ToCp1251 would keep every character of `utf8`.
bool IsRepresentableInCp1251(std::string_view utf8);

// Case folding used for section, key and file names: ASCII letters and the Cyrillic
// letters (including Ё/ё and the other letters of U+0400..U+045F) compare equal to
// their lower-case forms; every other character compares exactly. Invalid UTF-8 bytes
// are kept as they are.
std::string FoldCase(std::string_view utf8);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// Decodes one code point at `pos` and advances it; an invalid byte decodes as
// 0xFFFFFFFF and advances by one.
std::uint32_t NextCodePoint(std::string_view utf8, std::size_t& pos);
void AppendUtf8(std::string& out, std::uint32_t codePoint);

}  // namespace lixora
