/*
 * Holds what the format catalogue window shows and edits: the format names, the selected entry,
 * the control values as a FormatEdit, and a dirty flag. FormatEdit converts between the stored
 * DocFormat and the control values. Select and Activate load a file, Change takes new control
 * values, and Save writes them back. Loading or saving clears the dirty flag, while Change and
 * AddNew set it.
 */
#include "core/workflow/format_catalogue.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace lixora {

FormatEdit FormatEdit::FromFormat(const DocFormat& format) {
    FormatEdit e;
    e.width = format.width;
    e.height = format.height;
    e.top = format.top;
    e.face = format.face;
    e.color = format.color;
    // Any non-zero Corner ticks the box, even one that matches no list item: 9 gives a checked box
    // with type -1, and saving that writes Corner 0.
    e.cornerChecked = format.corner != 0;
    e.cornerType = CornerTypeIndex(format.corner);
    // Mat -1 (no paper chosen) also shows the glossy item, and saving then writes 1.
    e.paper = format.mat != 0 ? 1 : 0;
    e.background = format.background;
    e.webWidth = format.webWidth;
    e.webHeight = format.webHeight;
    e.webMaxKB = format.webMaxKB;
    return e;
}

DocFormat FormatEdit::ToFormat() const {
    DocFormat f;
    f.width = width;
    f.height = height;
    f.top = top;
    f.face = face;
    f.color = color;
    // With the box checked, type position 2 stores 3; an unchecked box stores 0 whatever type is
    // selected.
    f.corner = cornerChecked && cornerType >= 0 ? cornerType + 1 : 0;
    f.mat = paper >= 0 ? paper : -1;
    f.background = background;
    f.webWidth = webWidth;
    f.webHeight = webHeight;
    f.webMaxKB = webMaxKB;
    return f;
}

FormatCatalogue::FormatCatalogue(std::string docsFolder) : docsFolder_(std::move(docsFolder)) {}

void FormatCatalogue::SetNames(std::vector<std::string> names) {
    names_ = std::move(names);
    selected_ = names_.empty() ? -1 : 0;
    dirty_ = false;
}

std::string FormatCatalogue::SelectedName() const { return HasSelection() ? names_[selected_] : std::string(); }

void FormatCatalogue::Activate() {
    // An empty background is taken to mean nothing is loaded yet, so the first entry is chosen.
    // With an empty list selected_ stays -1, and Select then only clears the selection.
    if (values_.background.empty() && !names_.empty()) selected_ = 0;
    Select(selected_);
}

void FormatCatalogue::Select(int index) {
    // The flag is cleared before the range check, so even an index outside the list drops unsaved
    // changes.
    dirty_ = false;
    if (index < 0 || index >= static_cast<int>(names_.size())) {
        selected_ = -1;
        return;
    }
    selected_ = index;
    Load();
}

void FormatCatalogue::Load() {
    values_ = FormatEdit::FromFormat(LoadDocFormat(FormatFilePath(docsFolder_, names_[selected_])));
}

void FormatCatalogue::Change(const FormatEdit& values) {
    values_ = values;
    values_.width = ClampFormatSize(values_.width);
    values_.height = ClampFormatSize(values_.height);
    values_.top = ClampFormatSize(values_.top);
    values_.face = ClampFormatSize(values_.face);
    values_.webWidth = std::clamp(values_.webWidth, 0, kWebPixelsMax);
    values_.webHeight = std::clamp(values_.webHeight, 0, kWebPixelsMax);
    values_.webMaxKB = std::clamp(values_.webMaxKB, 0, kWebMaxKBMax);
    dirty_ = HasSelection();
}

bool FormatCatalogue::Save() {
    if (!HasSelection()) return false;
    SaveDocFormat(FormatFilePath(docsFolder_, names_[selected_]), values_.ToFormat());
    dirty_ = false;
    return true;
}

std::optional<std::string> FormatCatalogue::AddNew(const std::string& name) {
    if (auto refusal = CheckNewFormatName(name)) return refusal;
    names_.push_back(name);
    selected_ = static_cast<int>(names_.size()) - 1;
    const DocFormat start = NewFormatDefaults(DocFormat{});
    values_.width = start.width;
    values_.height = start.height;
    values_.top = start.top;
    values_.face = start.face;
    values_.background = start.background;
    values_.webWidth = values_.webHeight = values_.webMaxKB = 0;
    // The flag is set so that Save writes the file, which does not exist yet, and so that closing
    // the window asks first.
    dirty_ = true;
    return std::nullopt;
}

bool FormatCatalogue::Delete() {
    if (!HasSelection()) return false;
    std::error_code ec;
    // remove reports no error when the file is absent, so a missing file still counts as removed;
    // the entry is erased either way.
    std::filesystem::remove(FormatFilePath(docsFolder_, names_[selected_]), ec);
    const bool removed = !ec;
    names_.erase(names_.begin() + selected_);
    Select(names_.empty() ? -1 : 0);
    return removed;
}

FormatListUpdate TakeBackFormatList(const std::vector<std::string>& mainNames, int mainSelected,
                                    const std::vector<std::string>& catalogueNames) {
    // Renamed or replaced in place: the names follow the catalogue, the choice stays.
    if (catalogueNames.size() == mainNames.size()) return {catalogueNames, mainSelected};
    FormatListUpdate update{catalogueNames, -1};
    const int count = static_cast<int>(catalogueNames.size());
    // Example: five entries before with index 2 selected and four after: 2 < 3, so it stays, while
    // index 3 would give -1.
    if (mainSelected >= 0 && mainSelected < count - 1) update.selected = mainSelected;
    return update;
}

}  // namespace lixora
