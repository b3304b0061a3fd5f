// The duplicate rule of loading and Put_String: which entries are kept, which messages are shown
// and in which order, on tricky inputs and against a plain model of the rule, small and large.
#include "foundation/ini/ini.h"
#include "foundation/streams/crc32.h"
#include "ini_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

using ini_test::BoxRecorder;
using ini_test::Load_Text;
using ini_test::Save_Text;

namespace {

// Pairs of different names with the same CRC-32.
const std::pair<const char*, const char*> SAME_CRC[] = {
    {"plumless", "buckeroo"}, {"uejgtcuo", "iiwucoup"}, {"lvtnpxbn", "cxjabgax"}};

// The text a fresh load shows for each entry it drops. "<unknown>" is the name an INIClass gives
// when it was not loaded from a named file, as Get_File_Name shows in the file tests.
std::string Load_Message(const std::string& section, const std::string& entry) {
    return "INIClass::Load - Duplicate Entry \"" + entry + "\" in section \"" + section +
           "\" (<unknown>)\n";
}

// The text Put_String shows when a new entry's CRC matches a held entry of another name. A
// replacement under the same name shows nothing.
std::string Put_Message(const std::string& section, const std::string& entry) {
    return "INIClass::Put_String - Duplicate Entry \"" + entry + "\" in section \"" + section +
           "\" (<unknown>)\n";
}

std::vector<std::string> Texts_Of(const BoxRecorder& boxes) {
    std::vector<std::string> texts;
    for (const auto& box : boxes.boxes) {
        texts.push_back(box.text);
    }
    return texts;
}

// Every twin test below relies on these collisions; if a pair stopped matching, those tests would
// no longer exercise the CRC rule.
TEST(IniDuplicatesTest, NamePairsShareTheirCrc) {
    for (const auto& [a, b] : SAME_CRC) {
        EXPECT_EQ(Compute_String_CRC32(a, 0), Compute_String_CRC32(b, 0)) << a << " " << b;
    }
}

TEST(IniDuplicatesTest, FreshLoadKeepsTheFirstOfEachCrcAndReportsTheRestInFileOrder) {
    struct Case {
        const char* text;
        const char* saved;
        std::vector<std::string> messages;
    };
    // In the fourth case buckeroo, x and iiwucoup are kept. plumless is a twin of buckeroo,
    // uejgtcuo is a twin of iiwucoup, and the second buckeroo repeats the first, so three messages
    // follow in the order those lines appear.
    const Case cases[] = {
        {"[S]\nA=1\nA=2\nA=3\n",
         "[S]\r\nA=1\r\n\r\n",
         {Load_Message("S", "A"), Load_Message("S", "A")}},
        {"[S]\nplumless=1\nbuckeroo=2\n",
         "[S]\r\nplumless=1\r\n\r\n",
         {Load_Message("S", "buckeroo")}},
        {"[S]\nb=2\na=1\nb=3\nc=4\na=5\n",
         "[S]\r\nb=2\r\na=1\r\nc=4\r\n\r\n",
         {Load_Message("S", "b"), Load_Message("S", "a")}},
        {"[S]\nbuckeroo=1\nx=2\niiwucoup=3\nplumless=4\nuejgtcuo=5\nbuckeroo=6\n",
         "[S]\r\nbuckeroo=1\r\nx=2\r\niiwucoup=3\r\n\r\n",
         {Load_Message("S", "plumless"), Load_Message("S", "uejgtcuo"),
          Load_Message("S", "buckeroo")}},
        // Repeats are per section: a section name given twice makes two sections.
        {"[S]\na=1\n[T]\na=2\n[S]\na=3\na=4\n",
         "[S]\r\na=1\r\n\r\n[T]\r\na=2\r\n\r\n[S]\r\na=3\r\n\r\n",
         {Load_Message("S", "a")}},
        // Case counts: "A" and "a" are two names.
        {"[S]\nA=1\na=2\n", "[S]\r\nA=1\r\na=2\r\n\r\n", {}},
        // Skipped lines never count as entries.
        {"[S]\nk=\nk=1\n;k=2\nk=3 ; c\n", "[S]\r\nk=1\r\n\r\n", {Load_Message("S", "k")}},
        // Empty sections, named or not, are dropped.
        {"[]\n", "", {}},
        {"[S]\n[]\n[T]\na=1\n[U]\n", "[T]\r\na=1\r\n\r\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new recorder and INIClass per case, so each case loads into an empty INI (a fresh
        // load) and sees only its own messages.
        BoxRecorder boxes;
        INIClass ini;
        ASSERT_TRUE(Load_Text(ini, c.text));
        EXPECT_EQ(Save_Text(ini), c.saved);
        EXPECT_EQ(Texts_Of(boxes), c.messages);
    }
}

// buckeroo=1 is kept and plumless=3 dropped, so a lookup by plumless finds buckeroo's entry by CRC
// and yields 1; x=5 is dropped, leaving buckeroo, x, y at indexes 0 to 2.
TEST(IniDuplicatesTest, EveryKeptEntryIsFoundByItsName) {
    BoxRecorder boxes;
    INIClass ini;
    ASSERT_TRUE(Load_Text(ini, "[S]\nbuckeroo=1\nx=2\nplumless=3\ny=4\nx=5\n"));
    EXPECT_EQ(ini.Entry_Count("S"), 3);
    EXPECT_STREQ(ini.Find_Entry("S", "plumless")->Get_Value(), "1");
    EXPECT_STREQ(ini.Find_Entry("S", "x")->Get_Value(), "2");
    EXPECT_STREQ(ini.Find_Entry("S", "y")->Get_Value(), "4");
    EXPECT_STREQ(ini.Get_Entry_Name("S", 2), "y");
}

// Trace: plumless=1, x=2; buckeroo=3 replaces plumless with a message and goes last (x, buckeroo);
// x=4 moves x last (buckeroo, x); an empty plumless removes buckeroo's entry, again with a message
// since the names differ; y=5 gives x, y.
TEST(IniDuplicatesTest, PutStringReplacesByCrcAndMovesTheEntryToTheEnd) {
    BoxRecorder boxes;
    INIClass ini;
    ini.Put_String("S", "plumless", "1");
    ini.Put_String("S", "x", "2");
    ini.Put_String("S", "buckeroo", "3");
    ini.Put_String("S", "x", "4");
    ini.Put_String("S", "plumless", "");
    ini.Put_String("S", "y", "5");
    EXPECT_EQ(Save_Text(ini), "[S]\r\nx=4\r\ny=5\r\n\r\n");
    EXPECT_EQ(Texts_Of(boxes), (std::vector<std::string>{Put_Message("S", "buckeroo"),
                                                         Put_Message("S", "plumless")}));
    EXPECT_EQ(ini.Entry_Count("S"), 2);
    EXPECT_EQ(ini.Find_Entry("S", "plumless"), nullptr);
}

// A section of a text given to the loader.
struct TextSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;
};

// The rule written plainly: entries in order; a repeat of a CRC in fresh mode is dropped and
// reported; in merging mode it replaces the old entry (reported when the names differ) at the end.
class Model {
public:
    // Each given section becomes its own model section even when its name repeats, and a section
    // left with no entries is not kept.
    void Load_Fresh(const std::vector<TextSection>& text) {
        for (const TextSection& given : text) {
            Section kept{given.name, {}, {}};
            for (const auto& [name, value] : given.entries) {
                // The lookup is by CRC, not by name, so a twin of a kept name is dropped and
                // reported under its own name.
                if (kept.by_crc.count(Crc(name)) != 0) {
                    messages.push_back(Load_Message(given.name, name));
                } else {
                    // The map holds a list iterator; list iterators stay valid when other elements
                    // are inserted or erased, so by_crc stays usable as the list changes.
                    kept.by_crc[Crc(name)] = kept.entries.insert(kept.entries.end(), {name, value});
                }
            }
            if (!kept.entries.empty()) {
                sections_.push_back(std::move(kept));
            }
        }
    }

    // Sections are matched by the CRC of their name, the first match wins, and a new section is
    // appended when none matches. Values from Random_Text are never empty, so the removal rule of
    // Put_String is not modelled.
    void Put(const std::string& section_name, const std::string& name, const std::string& value) {
        Section* section = nullptr;
        for (auto& held : sections_) {
            if (section == nullptr && Crc(held.name) == Crc(section_name)) {
                section = &held;
            }
        }
        if (section == nullptr) {
            section = &sections_.emplace_back(Section{section_name, {}, {}});
        }
        const auto old = section->by_crc.find(Crc(name));
        if (old != section->by_crc.end()) {
            // Replacing under the same name is silent; only a different name with the same CRC is
            // reported, under the new name.
            if (old->second->first != name) {
                messages.push_back(Put_Message(section_name, name));
            }
            // Erasing and reinserting at the end moves the replaced entry last, and the map slot
            // is then pointed at the new element.
            section->entries.erase(old->second);
        }
        section->by_crc[Crc(name)] = section->entries.insert(section->entries.end(), {name, value});
    }

    std::string Saved() const {
        std::string out;
        for (const auto& section : sections_) {
            out += "[" + section.name + "]\r\n";
            for (const auto& [name, value] : section.entries) {
                out += name + "=" + value + "\r\n";
            }
            out += "\r\n";
        }
        return out;
    }

    std::vector<std::string> messages;

private:
    using EntryList = std::list<std::pair<std::string, std::string>>;
    struct Section {
        std::string name;
        EntryList entries;
        std::unordered_map<uint32_t, EntryList::iterator> by_crc;
    };

    static uint32_t Crc(const std::string& name) { return Compute_String_CRC32(name.c_str(), 0); }

    std::list<Section> sections_;
};

std::string Text_Of(const std::vector<TextSection>& sections) {
    std::string text;
    for (const auto& section : sections) {
        text += "[" + section.name + "]\n";
        for (const auto& [name, value] : section.entries) {
            // The spaces around "=" exist only in the text, so the loader must trim them for its
            // save to match the model.
            text += name + " = " + value + "\n";
        }
    }
    return text;
}

// Sections named from a small set, entries named from a pool that holds CRC twins.
std::vector<TextSection> Random_Text(std::mt19937& random, int max_entries) {
    static const char* const SECTIONS[] = {"S", "T", "U"};
    static const char* const NAMES[] = {"a",        "b",        "A",        "plumless", "buckeroo",
                                        "uejgtcuo", "iiwucoup", "lvtnpxbn", "cxjabgax", "key"};
    // One to four sections, named with repeats from three names, so the same section name often
    // appears more than once.
    std::vector<TextSection> text(1 + random() % 4);
    int value = 0;
    for (auto& section : text) {
        section.name = SECTIONS[random() % 3];
        // Between 0 and max_entries entries; a count of 0 gives an empty section that a fresh load
        // must drop.
        const int count = static_cast<int>(random() % static_cast<uint32_t>(max_entries + 1));
        for (int i = 0; i < count; ++i) {
            // Values are numbered across the whole text, so every value is distinct and a wrongly
            // kept entry shows in the saved text.
            section.entries.emplace_back(NAMES[random() % 10], "v" + std::to_string(value++));
        }
    }
    return text;
}

TEST(IniDuplicatesTest, FreshAndMergingLoadsMatchThePlainRule) {
    std::mt19937 random(2024);
    for (int round = 0; round < 300; ++round) {
        const std::vector<TextSection> text = Random_Text(random, 12);
        SCOPED_TRACE(Text_Of(text));
        {
            BoxRecorder boxes;
            INIClass ini;
            Model model;
            Load_Text(ini, Text_Of(text));
            model.Load_Fresh(text);
            ASSERT_EQ(Save_Text(ini), model.Saved());
            ASSERT_EQ(Texts_Of(boxes), model.messages);
        }
        {
            BoxRecorder boxes;
            INIClass ini;
            Model model;
            // Holding entries first makes the following load a merging one. buckeroo is held so
            // that plumless in the text replaces it with a message.
            for (const char* name : {"T", "S"}) {
                ini.Put_String(name, "buckeroo", "held");
                model.Put(name, "buckeroo", "held");
            }
            Load_Text(ini, Text_Of(text));
            for (const auto& section : text) {
                for (const auto& [name, value] : section.entries) {
                    model.Put(section.name, name, value);
                }
            }
            ASSERT_EQ(Save_Text(ini), model.Saved());
            ASSERT_EQ(Texts_Of(boxes), model.messages);
        }
    }
}

// 40,000 entries in one section, a tenth of them repeats, loaded fresh and merged again.
TEST(IniDuplicatesTest, LargeSectionLoadsAndMergesByTheRule) {
    std::vector<TextSection> text(1);
    text[0].name = "Big";
    for (int i = 0; i < 40000; ++i) {
        // Every i ending in 9 reuses the name of i/2: i=9 writes k4 with value 9 after i=4 wrote
        // k4 with 4. The fresh load keeps 4, and the merge below ends with 9.
        const int number = i % 10 == 9 ? i / 2 : i;
        text[0].entries.emplace_back("k" + std::to_string(number), std::to_string(i));
    }
    // A CRC twin pair: the fresh load keeps buckeroo and reports plumless. The merge first
    // replaces buckeroo silently, then replaces it with plumless and reports that.
    text[0].entries.emplace_back("buckeroo", "1");
    text[0].entries.emplace_back("plumless", "2");
    BoxRecorder boxes;
    INIClass ini;
    Model model;
    const std::string loaded = Text_Of(text);
    ASSERT_TRUE(Load_Text(ini, loaded));
    model.Load_Fresh(text);
    ASSERT_EQ(Save_Text(ini), model.Saved());
    ASSERT_EQ(Texts_Of(boxes), model.messages);
    std::set<std::string> names;
    for (const auto& entry : text[0].entries) {
        names.insert(entry.first);
    }
    EXPECT_EQ(ini.Entry_Count("Big"), static_cast<int32_t>(names.size()) - 1); // one CRC twin

    // Merging the same text again replaces every entry in place.
    ASSERT_TRUE(Load_Text(ini, loaded));
    // The model replays the text as Puts on Big, which gives the expected order and messages of
    // the second load.
    for (const auto& [name, value] : text[0].entries) {
        model.Put("Big", name, value);
    }
    ASSERT_EQ(Save_Text(ini), model.Saved());
    ASSERT_EQ(Texts_Of(boxes), model.messages);
    // k4 was written last by i=9, so the merge leaves 9.
    EXPECT_STREQ(ini.Find_Entry("Big", "k4")->Get_Value(), "9");
}

} // namespace
