#pragma once
// The state of the format catalogue window: the list of formats of a Docs folder, the
// selected entry, the values being edited and whether they are saved.
//
// The window is "clean" after a format is loaded or saved and "dirty" after any change;
// the dirty flag is what enables the window's "Сохранить" button. Selecting another
// entry while dirty loads it and drops the changes without asking; only closing asks.
#include <optional>
#include <string>
#include <vector>

#include "core/workflow/doc_format.h"

namespace lixora {

// The controls of the catalogue window as values.
struct FormatEdit {
    int width = kFormatSizeDefault;   // mm, 2..500
    int height = kFormatSizeDefault;
    int top = kFormatSizeDefault;
    int face = kFormatSizeDefault;
    bool color = false;          // "Цветное"
    bool cornerChecked = false;  // "Уголок"
    int cornerType = -1;         // position in kCornerTypeNames, -1 when none is selected
    int paper = 0;               // position in kPaperTypeNames, -1 when none is selected
    std::string background;      // "Требования к фону"
    int webWidth = 0;            // the photo for an online application, pixels; 0: not set
    int webHeight = 0;
    int webMaxKB = 0;            // its file-size limit in KB; 0: none

    bool operator==(const FormatEdit&) const = default;

    // What the window shows for a loaded format: the corner type only when "Уголок" is
    // checked and the stored type names an item; "Глянцевая" for any non-zero paper.
    static FormatEdit FromFormat(const DocFormat& format);
    // What "Сохранить" writes: "Corner" = type position + 1 when "Уголок" is checked and a
    // type is selected, else 0; "Mat" = the paper position (-1 when none).
    DocFormat ToFormat() const;
};

class FormatCatalogue {
public:
    explicit FormatCatalogue(std::string docsFolder);

    const std::string& DocsFolder() const { return docsFolder_; }

    // Replaces the list and selects its first entry (nothing when empty). The values are
    // loaded by the next Activate() or Select().
    void SetNames(std::vector<std::string> names);
    const std::vector<std::string>& Names() const { return names_; }
    // Selected entry, -1 when none.
    int Selected() const { return selected_; }
    bool HasSelection() const { return selected_ >= 0; }
    // Name of the selected entry; empty when none.
    std::string SelectedName() const;

    const FormatEdit& Values() const { return values_; }
    // Unsaved changes: the enabled state of "Сохранить". Never set without a selection.
    bool IsDirty() const { return dirty_; }
    // Closing the window asks "Сохранить изменения в данном формате?" exactly then.
    bool NeedsSaveQuestion() const { return dirty_; }

    // The window became active: when the background text is empty the first entry is
    // selected; then the selected format is loaded.
    void Activate();
    // Selects entry `index` and loads its file (defaults when it is missing); clean.
    // An index outside the list clears the selection and keeps the values shown.
    void Select(int index);
    // Any change of a control: takes the values (sizes brought into 2..500, web values
    // into 0..kWebPixelsMax and 0..kWebMaxKBMax); dirty.
    // Without a selection there is nothing to save to, so the window stays clean.
    void Change(const FormatEdit& values);
    // Writes the selected format's file; clean. Returns false (and writes nothing) when
    // no entry is selected. A file that cannot be written throws lixora::Error and the
    // window stays dirty.
    bool Save();
    // Appends a new entry and selects it: sizes 37, 47, 5, 12 and the background
    // "Однородный светлый фон" and no web values; "Цветное", "Уголок", the corner type
    // and the paper keep what they showed; dirty. No file is written until Save(). A name refused by
    // CheckNewFormatName is not added: the message is returned and nothing changes.
    std::optional<std::string> AddNew(const std::string& name);
    // Deletes the selected format (after the operator confirmed): removes its file, drops
    // the entry, selects the first entry and loads it. A file that cannot be removed stays
    // on disk while the entry still leaves the list; the result says whether the file is
    // gone (true also when there was none). Without a selection nothing happens.
    bool Delete();

private:
    void Load();

    std::string docsFolder_;
    std::vector<std::string> names_;
    int selected_ = -1;
    FormatEdit values_;
    bool dirty_ = false;
};

// The main window's format list after the catalogue closed with OK: when the catalogue
// holds a different number of entries the list is replaced, which clears the selection,
// and the old index is selected again only when it is less than the new count minus one.
// With as many entries as before (a format renamed) the names are taken and the
// selection stays, so the list never offers a format whose file is gone.
struct FormatListUpdate {
    std::vector<std::string> names;
    int selected = -1;
    bool operator==(const FormatListUpdate&) const = default;
};
FormatListUpdate TakeBackFormatList(const std::vector<std::string>& mainNames, int mainSelected,
                                    const std::vector<std::string>& catalogueNames);

}  // namespace lixora
