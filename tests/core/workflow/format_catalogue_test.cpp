/*
 * Tests FormatCatalogue, the editing state behind the catalogue of document formats. It holds a
 * list of names, a selected index, the selected format's values as a FormatEdit, and a dirty mark.
 * Select and Activate load the entry's INI file, or defaults when it has none, and drop unsaved
 * changes. Change holds values in range and marks them dirty; Save writes the entry and clears the
 * mark. AddNew and Delete change the list. FormatEdit converts DocFormat's corner and mat numbers
 * to the window's check box, type and paper, and back.
 */
#include "core/workflow/format_catalogue.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/error.h"
#include "core/storage/ini_file.h"

using namespace lixora;
namespace fs = std::filesystem;

namespace {

struct DocsFolder {
    fs::path path;
    DocsFolder() {
        // The counter, together with the process id, gives each fixture a folder of its own;
        // remove_all clears anything left by an earlier run.
        static int counter = 0;
        path = fs::temp_directory_path() /
               ("lixora-catalogue-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~DocsFolder() {
        // Given an error_code, remove_all reports a failure there instead of throwing out of the
        // destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string Str() const { return path.string(); }
    fs::path File(const std::string& name) const { return path / (name + ".ini"); }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(File(name), std::ios::binary) << text;
    }
    std::string Key(const std::string& name, const std::string& key) const {
        return IniFile(File(name).string()).ReadString("Base", key, "<none>");
    }
};

// A catalogue over {"A", "B", "C"} where only A and B have files.
struct CatalogueTest : ::testing::Test {
    DocsFolder docs;
    // Declared after docs, so the folder exists before the catalogue is built over it.
    FormatCatalogue catalogue{docs.Str()};
    void SetUp() override {
        // A sets every key and B only the size; C gets no file.
        docs.Write("A", "[Base]\r\nWidth=30\r\nHeight=40\r\nTop=4\r\nFace=13\r\nColor=1\r\nCorner=3\r\nMat=1\r\nBack=Белый фон\r\n");
        docs.Write("B", "[Base]\r\nWidth=35\r\nHeight=45\r\n");
        catalogue.SetNames({"A", "B", "C"});
    }
};

}  // namespace

TEST(FormatEdit, ShowsAndStoresCornerAndPaperAsTheWindowDoes) {
    struct Case {
        int corner, mat;
        bool checked;
        int type, paper;
    };
    // Corner 0 leaves the box clear; corners 3 and 5 give types 2 and 4; 9 and -2 tick the box
    // with no type. Paper is 0 only for mat 0: -1 and 7 both give 1.
    for (const Case& c : {Case{0, 0, false, -1, 0}, Case{3, 1, true, 2, 1}, Case{5, -1, true, 4, 1},
                          Case{9, 7, true, -1, 1}, Case{-2, 0, true, -1, 0}}) {
        DocFormat f;
        f.corner = c.corner;
        f.mat = c.mat;
        const FormatEdit e = FormatEdit::FromFormat(f);
        EXPECT_EQ(e.cornerChecked, c.checked) << c.corner;
        EXPECT_EQ(e.cornerType, c.type) << c.corner;
        EXPECT_EQ(e.paper, c.paper) << c.mat;
    }

    struct Save {
        bool checked;
        int type, paper;
        int corner, mat;
    };
    // A ticked box with type t saves corner t + 1 (2 gives 3, 0 gives 1). A ticked box without a
    // type, or any clear box, saves 0. Paper is stored as mat unchanged, -1 included.
    for (const Save& s : {Save{true, 2, 0, 3, 0}, Save{true, -1, 1, 0, 1}, Save{false, 4, -1, 0, -1},
                          Save{true, 0, 1, 1, 1}}) {
        FormatEdit e;
        e.cornerChecked = s.checked;
        e.cornerType = s.type;
        e.paper = s.paper;
        const DocFormat f = e.ToFormat();
        EXPECT_EQ(f.corner, s.corner) << s.checked << " " << s.type;
        EXPECT_EQ(f.mat, s.mat) << s.paper;
    }
}

TEST_F(CatalogueTest, ActivateSelectLoadsAndDropsChanges) {
    // Before any activation the first entry is selected.
    EXPECT_EQ(catalogue.Selected(), 0);
    catalogue.Activate();
    FormatEdit a = catalogue.Values();
    EXPECT_EQ(a.width, 30);
    EXPECT_EQ(a.face, 13);
    EXPECT_TRUE(a.color);
    EXPECT_TRUE(a.cornerChecked);
    EXPECT_EQ(a.cornerType, 2);
    EXPECT_EQ(a.paper, 1);
    EXPECT_EQ(a.background, "Белый фон");
    EXPECT_FALSE(catalogue.IsDirty());

    // Change holds the value at 500 and marks it unsaved.
    a.width = 600;  // an up-down holds 2..500
    catalogue.Change(a);
    EXPECT_TRUE(catalogue.NeedsSaveQuestion());
    EXPECT_EQ(catalogue.Values().width, 500);

    catalogue.Select(1);  // another entry: loaded, changes dropped, nothing asked
    EXPECT_FALSE(catalogue.IsDirty());
    EXPECT_EQ(catalogue.Values().width, 35);
    EXPECT_EQ(catalogue.Values().top, 47);
    EXPECT_FALSE(catalogue.Values().cornerChecked);
    EXPECT_EQ(catalogue.Values().cornerType, -1);
    EXPECT_EQ(catalogue.Values().background, "");
    // The dropped change never reached A's file.
    EXPECT_EQ(docs.Key("A", "Width"), "30");

    // An empty background text sends the next activation back to the first entry.
    catalogue.Activate();
    EXPECT_EQ(catalogue.Selected(), 0);
    catalogue.Select(1);
    FormatEdit b = catalogue.Values();
    b.background = "Серый фон";
    catalogue.Change(b);
    catalogue.Activate();  // keeps the entry, reloads it
    EXPECT_EQ(catalogue.Selected(), 1);
    // The unsaved "Серый фон" is dropped by the reload, so the file's empty background shows
    // again.
    EXPECT_EQ(catalogue.Values().background, "");

    catalogue.Select(2);  // no file: defaults
    EXPECT_EQ(catalogue.Values(), FormatEdit::FromFormat(DocFormat{}));
    // An index past the list leaves no selection; Change is then ignored and Save returns false.
    catalogue.Select(7);
    EXPECT_FALSE(catalogue.HasSelection());
    catalogue.Change(b);
    EXPECT_FALSE(catalogue.IsDirty());
    EXPECT_FALSE(catalogue.Save());
}

TEST_F(CatalogueTest, SaveWritesEveryKeyOfTheSelectedFormat) {
    catalogue.Select(2);
    FormatEdit e = catalogue.Values();
    e.width = 36;
    e.height = 46;
    e.top = 6;
    e.face = 14;
    e.color = true;
    e.cornerChecked = true;
    e.cornerType = -1;  // "Уголок" without a type
    e.paper = -1;
    e.background = "Голубой фон";
    catalogue.Change(e);
    // C had no file: the save creates it with all eight keys.
    ASSERT_TRUE(catalogue.Save());
    EXPECT_FALSE(catalogue.IsDirty());
    // Corner 0 because the box is ticked with no type; Mat is written as -1 unchanged.
    const std::pair<const char*, const char*> expected[] = {{"Width", "36"}, {"Height", "46"}, {"Top", "6"},
                                                            {"Face", "14"},  {"Color", "1"},   {"Corner", "0"},
                                                            {"Mat", "-1"},   {"Back", "Голубой фон"}};
    for (const auto& [key, value] : expected) EXPECT_EQ(docs.Key("C", key), value) << key;

    e.cornerType = 4;
    e.paper = 0;
    catalogue.Change(e);
    catalogue.Save();
    // Type 4 is saved as corner 5, and paper 0 as mat 0.
    EXPECT_EQ(docs.Key("C", "Corner"), "5");
    EXPECT_EQ(docs.Key("C", "Mat"), "0");
    catalogue.Select(0);
    // Selecting away and back reloads from the file, and every value matches what was saved.
    catalogue.Select(2);
    EXPECT_EQ(catalogue.Values(), e);
}

TEST_F(CatalogueTest, SaveFailureKeepsTheChangesUnsaved) {
    catalogue.Select(2);
    FormatEdit e = catalogue.Values();
    e.width = 50;
    catalogue.Change(e);
    // A folder at the file's path makes the write fail. Save throws, and the values stay unsaved.
    fs::create_directories(docs.File("C"));  // the file's place is taken
    EXPECT_THROW(catalogue.Save(), Error);
    EXPECT_TRUE(catalogue.IsDirty());
    EXPECT_TRUE(fs::is_directory(docs.File("C")));
}

TEST_F(CatalogueTest, NewFormatIsListedAtOnceButWrittenOnlyBySave) {
    catalogue.Select(0);  // colour, "Правый прямой", glossy: these stay
    // AddNew returns false when the name is taken. The size, top, face and background are the
    // new-format defaults, while colour, corner type and paper carry over from A.
    ASSERT_FALSE(catalogue.AddNew("Новый"));
    EXPECT_EQ(catalogue.Names(), (std::vector<std::string>{"A", "B", "C", "Новый"}));
    EXPECT_EQ(catalogue.Selected(), 3);
    EXPECT_TRUE(catalogue.NeedsSaveQuestion());
    const FormatEdit& v = catalogue.Values();
    EXPECT_EQ((std::vector<int>{v.width, v.height, v.top, v.face}), (std::vector<int>{37, 47, 5, 12}));
    EXPECT_EQ(v.background, "Однородный светлый фон");
    EXPECT_TRUE(v.color);
    EXPECT_EQ(v.cornerType, 2);
    EXPECT_EQ(v.paper, 1);
    EXPECT_FALSE(fs::exists(docs.File("Новый")));

    catalogue.Save();
    EXPECT_EQ(docs.Key("Новый", "Width"), "37");
    EXPECT_EQ(docs.Key("Новый", "Corner"), "3");
    EXPECT_EQ(docs.Key("Новый", "Back"), "Однородный светлый фон");
}

TEST_F(CatalogueTest, RefusedNewNamesChangeNothing) {
    catalogue.Select(1);
    for (const char* bad : {"", "   ", "../Confyg", "a/b", "a\\b"}) {
        // A refused name returns true and leaves the list, the selection and the dirty mark as
        // they were.
        EXPECT_TRUE(catalogue.AddNew(bad)) << bad;
        EXPECT_EQ(catalogue.Names().size(), 3u);
        EXPECT_EQ(catalogue.Selected(), 1);
        EXPECT_FALSE(catalogue.IsDirty());
    }
    // The empty name did not make a file called ".ini".
    EXPECT_FALSE(fs::exists(docs.path / ".ini"));
}

TEST_F(CatalogueTest, DeleteRemovesFileAndEntryAndLoadsTheFirst) {
    catalogue.Select(1);
    FormatEdit e = catalogue.Values();
    e.face = 20;
    catalogue.Change(e);
    // The unsaved face change goes with the entry; the first entry, A, is then loaded.
    EXPECT_TRUE(catalogue.Delete());
    EXPECT_FALSE(fs::exists(docs.File("B")));
    EXPECT_EQ(catalogue.Names(), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(catalogue.Selected(), 0);
    EXPECT_EQ(catalogue.Values().width, 30);
    EXPECT_FALSE(catalogue.IsDirty());

    catalogue.Select(1);  // "C" never had a file
    // Deleting C succeeds though it never had a file. The next Delete removes A and empties the
    // list, and a Delete with nothing selected returns false.
    EXPECT_TRUE(catalogue.Delete());
    catalogue.Delete();
    EXPECT_TRUE(catalogue.Names().empty());
    EXPECT_FALSE(catalogue.HasSelection());
    EXPECT_FALSE(catalogue.Delete());
}

TEST_F(CatalogueTest, UndeletableFileStaysButTheEntryLeaves) {
    fs::remove(docs.File("B"));
    // A non-empty folder at B's path cannot be removed as a file: Delete returns false, yet the
    // entry leaves the list.
    fs::create_directories(docs.File("B") / "inside");  // cannot be removed as a file
    catalogue.Select(1);
    EXPECT_FALSE(catalogue.Delete());
    EXPECT_TRUE(fs::exists(docs.File("B")));
    EXPECT_EQ(catalogue.Names(), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(catalogue.Selected(), 0);
}

TEST(FormatList, TakeBackAfterTheCatalogueCloses) {
    using V = std::vector<std::string>;
    const V three{"A", "B", "C"};
    struct Case {
        V catalogue;
        int before;
        FormatListUpdate expected;
    };
    // The catalogue's names are always taken. A list that grew or kept its size keeps the index. A
    // shorter one keeps it only below the new count minus 1 (0 < 1 for two names), otherwise -1.
    const Case cases[] = {
        {{"A", "B", "C", "D"}, 2, {{"A", "B", "C", "D"}, 2}},  // added: index kept
        {{"A", "B", "C", "D"}, 0, {{"A", "B", "C", "D"}, 0}},
        {{"A", "C"}, 0, {{"A", "C"}, 0}},                      // deleted: 0 < 2 - 1
        {{"A", "C"}, 1, {{"A", "C"}, -1}},                     // 1 is not < 1
        {{"A", "C"}, 2, {{"A", "C"}, -1}},
        {{}, 0, {{}, -1}},
        {{"A", "B", "C", "D"}, -1, {{"A", "B", "C", "D"}, -1}},
        {{"X", "Y", "Z"}, 2, {{"X", "Y", "Z"}, 2}},            // same count: names taken, choice kept
        {three, 1, {three, 1}},                                // nothing changed
    };
    for (const Case& c : cases)
        EXPECT_EQ(TakeBackFormatList(three, c.before, c.catalogue), c.expected)
            << c.catalogue.size() << " entries, selected " << c.before;
}

TEST_F(CatalogueTest, WebValuesAreWrittenOnlyWhenSetAndAFileWithoutThemStaysWithout) {
    const auto bytesOf = [&](const char* name) {
        std::ifstream in(docs.File(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = bytesOf("A");
    // Activating only loads: A's bytes must not change.
    catalogue.Activate();  // shown, not saved: the file is as it was
    EXPECT_EQ(catalogue.Values().webWidth, 0);
    EXPECT_EQ(bytesOf("A"), before);

    // A format the operator saves without web values gets none.
    FormatEdit e = catalogue.Values();
    e.width = 31;
    catalogue.Change(e);
    ASSERT_TRUE(catalogue.Save());
    for (const char* key : {"WebWidth", "WebHeight", "WebMaxKB"}) EXPECT_EQ(docs.Key("A", key), "<none>") << key;

    // Set, they are written and read back; values out of bounds are held at them.
    e.webWidth = 600;
    // Change holds 20000 at kWebPixelsMax before anything is saved.
    e.webHeight = 20000;
    e.webMaxKB = 240;
    catalogue.Change(e);
    EXPECT_EQ(catalogue.Values().webHeight, kWebPixelsMax);
    catalogue.Save();
    EXPECT_EQ(docs.Key("A", "WebWidth"), "600");
    EXPECT_EQ(docs.Key("A", "WebMaxKB"), "240");
    catalogue.Select(1);
    // Selecting away and back shows the saved web values as read from the file.
    catalogue.Select(0);
    EXPECT_EQ(catalogue.Values().webWidth, 600);
    EXPECT_EQ(catalogue.Values().webHeight, kWebPixelsMax);
    EXPECT_EQ(catalogue.Values().webMaxKB, 240);

    // Cleared, they leave the file; a new format starts without them.
    e = catalogue.Values();
    e.webWidth = e.webHeight = e.webMaxKB = 0;
    catalogue.Change(e);
    catalogue.Save();
    for (const char* key : {"WebWidth", "WebHeight", "WebMaxKB"}) EXPECT_EQ(docs.Key("A", key), "<none>") << key;
    e.webWidth = 600;
    catalogue.Change(e);
    // The new format starts with no web values, though the values being edited had a web width of
    // 600.
    ASSERT_FALSE(catalogue.AddNew("D"));
    EXPECT_EQ(catalogue.Values().webWidth, 0);
}
