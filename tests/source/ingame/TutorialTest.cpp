// The tutorial's chapters and pages over the province world: what a chapter
// file gives its pages, every page key, the entries a page refuses, the
// chapter's end, the text commands a shown page sends (a recording screen),
// the pause a page allows, and how plain and interactive pages end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "country/Country.h"
#include "game/KT7Gui.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/InstantTextBox.h"
#include "ingame/KT7Idler.h"
#include "ingame/Tutorial.h"
#include "ingame/TutorialChapter.h"
#include "ingame/TutorialPage.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "rules/Flags.h"
#include "rules/Settings.h"
#include "script/keywords/EffectKeywordRegistry.h"
#include "script/keywords/ScriptKeywords.h"
#include "source/commands/CommandWorld.h"
#include "support/DiscOnlySystem.h"
#include "system/System.h"

namespace {

// The windows pages open: a page window with three texts and Next, the
// interactive trio and a decoration.
const char* const kTutorialTestGui =
    "guiTypes = {\n"
    "  windowType = { name = \"page\" size = { x = 200 y = 100 } background = \"background\"\n"
    "    guiButtonType = { name = \"background\" size = { x = 200 y = 100 } }\n"
    "    instantTextBoxType = { name = \"Text1\" maxWidth = 180 maxHeight = 20 }\n"
    "    instantTextBoxType = { name = \"Text2\" maxWidth = 180 maxHeight = 20 }\n"
    "    instantTextBoxType = { name = \"Text3\" maxWidth = 180 maxHeight = 20 }\n"
    "    guiButtonType = { name = \"NextButton\" } }\n"
    "  windowType = { name = \"hint\" size = { x = 50 y = 20 } guiButtonType = { name = \"HintButton\" } }\n"
    "  windowType = { name = \"hinttext\" size = { x = 90 y = 40 }\n"
    "    instantTextBoxType = { name = \"Text1\" maxWidth = 180 maxHeight = 20 }\n"
    "    guiButtonType = { name = \"CloseButton\" } }\n"
    "  windowType = { name = \"continue\" size = { x = 90 y = 40 } guiButtonType = { name = \"NextButton\" } }\n"
    "  windowType = { name = \"arrow\" size = { x = 10 y = 10 } }\n"
    "}\n";

// A screen that notes the text commands and the centring the pages ask for.
class CRecordingTutorialScreen : public CKT7Idler {
public:
    void ExecuteTextCommand(const std::string& command, const std::string& argument, const std::string& second,
                            int32_t number) override {
        lines.push_back(command + "|" + argument + "|" + second + "|" + std::to_string(number));
    }
    void CentreOnProvinceId(int32_t provinceId) override { lines.push_back("centre " + std::to_string(provinceId)); }
    std::vector<std::string> lines;
};

class TutorialWorld : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        RegisterScriptKeywords();
        SetSystem(std::make_unique<CDiscOnlySystem>());
        CreateTextDatabase(BlobOf("CODE;ENGLISH;\r\nVEL;Velmar;\r\nPAGE_ONE;First line;\r\nPAGE_TWO;Second line;\r\n"
                                  "HINT_TEXT;Taxes of $WHO$;\r\n"),
                           GetSettings().GetLanguage());
        CInput reader = CInput::Text(kTutorialTestGui, "tutorial.gui");
        m_gui.Read(*reader);
        ASSERT_TRUE(reader->GetErrors().empty()) << reader->GetErrorText();
        m_gui.ResolveTypes();
        m_recording.SetGui(&m_gui);
        Own("VEL", {1, 2, 3});
    }
    void TearDown() override {
        m_chapter.reset();
        m_gui.DeleteAll();
        ShutdownSystem();
        ClearScriptKeywords();
        ClearEffectRegistry();
        CCommandWorld::TearDown();
    }

    // A chapter read from text; its reader's errors as "<message> <token>".
    CTutorialChapter& ReadChapter(const std::string& text, std::vector<std::string>* errors = nullptr) {
        m_chapter = std::make_unique<CTutorialChapter>();
        const std::vector<SReaderError> found = ReadFromText(*m_chapter, text);
        if (errors)
            for (const SReaderError& e : found) errors->push_back(e.message + " " + e.token);
        else
            EXPECT_TRUE(found.empty()) << text;
        return *m_chapter;
    }
    CTutorialPage& ReadPage(const std::string& body, std::vector<std::string>* errors = nullptr) {
        CTutorialChapter& chapter = ReadChapter("country = VEL tutorial_window = page page = { " + body + " }", errors);
        EXPECT_EQ(chapter.GetPageCount(), 1);
        return *chapter.GetPage(0);
    }
    static bool Shown(const CFixedWindow* window) { return window && window->IsVisible(); }
    static std::string Label(const CFixedWindow* window, const char* name) {
        const CInstantTextBox* box = window ? window->GetInstantTextBox(name) : nullptr;
        return box ? box->GetText() : "<none>";
    }

    CKT7Gui m_gui{nullptr, nullptr};
    CRecordingTutorialScreen m_recording;
    std::unique_ptr<CTutorialChapter> m_chapter;
};

// The chapter's "tutorial_window", "exclusive" and "interactive" reach the
// pages read after them; a page's own keys win; only "yes" is true; the
// chapter's country is every page's, an unknown tag the empty one.
TEST_F(TutorialWorld, ChapterDefaultsReachThePagesReadAfterThem) {
    CTutorialChapter& chapter = ReadChapter(
        "title = T1 desc = D1 save_game = \"war.kt7\"\n"
        "page = { }\n"
        "tutorial_window = page exclusive = yes interactive = Yes\n"
        "page = { }\n"
        "page = { tutorial_window = arrow exclusive = no interactive = yes }\n"
        "country = VEL\n");
    EXPECT_EQ(chapter.GetTitle(), "T1");
    EXPECT_EQ(chapter.GetDescription(), "D1");
    EXPECT_EQ(chapter.GetSaveGame(), "war.kt7");
    EXPECT_EQ(chapter.GetCountry().GetText(), "VEL");
    ASSERT_EQ(chapter.GetPageCount(), 3);
    struct SCase {
        const char* window;
        bool exclusive;
        bool interactive;
    };
    const SCase expected[] = {{"", false, false}, {"page", true, false}, {"arrow", false, true}};
    for (int32_t i = 0; i < 3; ++i) {
        const CTutorialPage& page = *chapter.GetPage(i);
        EXPECT_EQ(page.GetWindowType(), expected[i].window) << i;
        EXPECT_EQ(page.IsExclusive(), expected[i].exclusive) << i;
        EXPECT_EQ(page.IsInteractive(), expected[i].interactive) << i;
        EXPECT_EQ(page.GetCountry().GetText(), "VEL") << i;
    }
    EXPECT_EQ(chapter.GetCurrentPageIndex(), -1);

    const CTutorialChapter& unknown = ReadChapter("country = QQQ page = { }");
    EXPECT_EQ(unknown.GetCountry().GetText(), "---");
    EXPECT_EQ(unknown.GetPage(0)->GetCountry().GetText(), "---");
}

TEST_F(TutorialWorld, EveryPageKeyIsRead) {
    const CTutorialPage& page = ReadPage(
        "effect = { set_country_flag = seen } trigger = { has_country_flag = seen treasury = 5 }\n"
        "tutorial_window = arrow tutorial_window_position = { 10 20 } tutorial_window_size = { 300 200 }\n"
        "text1 = PAGE_ONE text10 = PAGE_TWO\n"
        "panel = court domestic_panel = economy province_panel = cot close_window = all close_window = mine\n"
        "exclusive = yes interactive = no select_province = 2 goto = 3 mapmode = trade zoom = 400 select_units = 1\n"
        "window = hint text = HINT_TEXT window_position = { 5 6 } window_size = { 7 8 } window = continue\n"
        "args = { WHO = VEL WHOM = PAGE_ONE }\n"
        "select_army = 1 select_navy = 2 message_log = yes\n");
    EXPECT_TRUE(page.HasEffect());
    EXPECT_EQ(page.GetConditionCount(), 2u);
    EXPECT_EQ(page.GetWindowType(), "arrow");
    const std::vector<int32_t> placed = {page.GetWindowX(), page.GetWindowY(), page.GetWindowWidth(),
                                         page.GetWindowHeight()};
    EXPECT_EQ(placed, std::vector<int32_t>({10, 20, 300, 200}));
    EXPECT_EQ(page.GetText(1), "PAGE_ONE");
    EXPECT_EQ(page.GetText(10), "PAGE_TWO");
    EXPECT_EQ(page.GetText(2), "");
    EXPECT_EQ(std::vector<std::string>(page.GetPanels().begin(), page.GetPanels().end()),
              std::vector<std::string>({"court", "economy", "cot"}));
    EXPECT_EQ(std::vector<std::string>(page.GetClosedWindows().begin(), page.GetClosedWindows().end()),
              std::vector<std::string>({"all", "mine"}));
    EXPECT_TRUE(page.IsExclusive());
    EXPECT_FALSE(page.IsInteractive());
    EXPECT_EQ(page.GetSelectedProvince(), 2);
    EXPECT_EQ(page.GetGotoProvince(), 3);
    EXPECT_EQ(page.GetMapMode(), "trade");
    EXPECT_EQ(page.GetZoom(), 400);
    EXPECT_EQ(page.GetSelectedUnits(), 1);
    ASSERT_EQ(page.GetElementCount(), 2);
    const CTutorialPage::SElement& first = page.GetElement(0);
    EXPECT_EQ(first.windowType, "hint");
    EXPECT_EQ(first.textKey, "HINT_TEXT");
    EXPECT_EQ(std::vector<int32_t>({first.x, first.y, first.width, first.height}), std::vector<int32_t>({5, 6, 7, 8}));
    EXPECT_EQ(page.GetElement(1).windowType, "continue");
    ASSERT_EQ(page.GetArgCount(), 2);
    EXPECT_EQ(page.GetArg(0), std::make_pair(std::string("WHO"), std::string("VEL")));
    EXPECT_EQ(page.GetArg(1), std::make_pair(std::string("WHOM"), std::string("PAGE_ONE")));
}

// What belongs to an element before the first "window", and an eleventh
// window or argument, is refused with a reader error and written nowhere.
TEST_F(TutorialWorld, EntriesBeyondThePagesTablesAreRefused) {
    std::string elevenWindows, elevenArgs;
    for (int32_t i = 0; i < 11; ++i) {
        elevenWindows += "window = w" + std::to_string(i) + " ";
        elevenArgs += "A" + std::to_string(i) + " = K" + std::to_string(i) + " ";
    }
    struct SCase {
        const char* name;
        std::string body;
        int32_t elements;
        int32_t args;
    };
    const SCase cases[] = {
        {"TextFirst", "text = HINT_TEXT window = hint", 1, 0},
        {"PositionFirst", "window_position = { 5 6 } window = hint", 1, 0},
        {"SizeFirst", "window_size = { 7 8 } window = hint", 1, 0},
        {"ElevenWindows", elevenWindows, 10, 0},
        {"ElevenArgs", "args = { " + elevenArgs + "}", 0, 10},
    };
    for (const SCase& c : cases) {
        std::vector<std::string> errors;
        const CTutorialPage& page = ReadPage(c.body, &errors);
        EXPECT_EQ(errors.size(), 1u) << c.name;
        EXPECT_EQ(page.GetElementCount(), c.elements) << c.name;
        EXPECT_EQ(page.GetArgCount(), c.args) << c.name;
        for (int32_t i = 0; i < page.GetElementCount(); ++i) {
            const CTutorialPage::SElement& element = page.GetElement(i);
            EXPECT_EQ(element.textKey, "") << c.name;
            EXPECT_EQ(std::vector<int32_t>({element.x, element.y, element.width, element.height}),
                      std::vector<int32_t>({0, 0, 0, 0}))
                << c.name;
        }
    }
}

// Before its start a chapter has not ended; at the page count it has; past
// it (an index set from outside) it has not.
TEST_F(TutorialWorld, AdvanceReportsTheEndOnlyAtThePageCount) {
    CTutorialChapter& chapter = ReadChapter("page = { } page = { }");
    struct SCase {
        int32_t index;
        bool ended;
    };
    for (const SCase c : {SCase{-1, false}, SCase{2, true}, SCase{3, false}}) {
        chapter.SetCurrentPageIndex(c.index);
        EXPECT_EQ(chapter.Advance(m_recording), c.ended) << c.index;
    }
    EXPECT_TRUE(m_recording.lines.empty());
}

// A plain page's commands in their order: close_all for "all" only, the
// centring on "goto", then the province (centred first), zoom, map mode,
// units, the panels by their table (others ignored), and "exclusive" last.
TEST_F(TutorialWorld, APlainPageSendsItsTableOfCommands) {
    CTutorialPage& page = ReadPage(
        "close_window = mine close_window = all goto = 3 select_province = 2 zoom = 400 mapmode = trade\n"
        "select_units = 1 panel = court province_panel = build_army panel = nosuch domestic_panel = ledger\n"
        "province_panel = send_spies exclusive = yes\n");
    page.Show(m_recording);
    EXPECT_EQ(m_recording.lines,
              (std::vector<std::string>{"close_all|||0", "centre 3", "centre 2", "province|open||2", "zoom|||400",
                                        "mapmode|trade||0", "units|||1", "court|||0", "province|tab|build_army|0",
                                        "ledger|||0", "province|tab|send_spies|0", "exclusive|yes||0"}));
    page.CloseWindows(m_recording);

    // Nothing to select, zoom or open: the "exclusive" line alone.
    m_recording.lines.clear();
    CTutorialPage& bare = ReadPage("zoom = 0 select_units = 0 select_province = -1");
    bare.Show(m_recording);
    EXPECT_EQ(m_recording.lines, (std::vector<std::string>{"exclusive|no||0"}));
    bare.CloseWindows(m_recording);
}

// An interactive page sends only what comes before its kind is asked.
TEST_F(TutorialWorld, AnInteractivePageSendsOnlyItsCloseAndGoto) {
    CTutorialPage& page = ReadPage(
        "interactive = yes close_window = all goto = 3 select_province = 2 zoom = 400 mapmode = trade panel = court\n"
        "window = hint window = hinttext window = continue");
    page.Show(m_recording);
    EXPECT_EQ(m_recording.lines, (std::vector<std::string>{"close_all|||0", "centre 3"}));
    page.CloseWindows(m_recording);
}

// The page window shows its texts and the background takes the exclusive
// flag; Next, or the conditions holding, ends a plain page; one without
// conditions never ends by itself; the windows go when it is closed.
TEST_F(TutorialWorld, APlainPageEndsByItsConditionsOrNext) {
    CTutorialChapter& chapter = ReadChapter(
        "country = VEL tutorial_window = page exclusive = yes\n"
        "page = { text1 = PAGE_ONE text2 = PAGE_TWO text9 = PAGE_ONE window = arrow window_position = { 30 40 } }\n"
        "page = { effect = { set_country_flag = seen } trigger = { has_country_flag = seen } }\n"
        "page = { }\n");
    chapter.Start(m_recording);
    CTutorialPage& first = *chapter.GetPage(0);
    CFixedWindow* window = first.GetPageWindow();
    ASSERT_TRUE(Shown(window));
    EXPECT_EQ(Label(window, "Text1"), "First line");
    EXPECT_EQ(Label(window, "Text2"), "Second line");
    EXPECT_EQ(Label(window, "Text3"), "");
    ASSERT_NE(window->GetBackground(), nullptr);
    EXPECT_TRUE(window->GetBackground()->IsInputBlocking());
    ASSERT_TRUE(Shown(first.GetElementWindow(0)));
    EXPECT_EQ(first.GetElementWindow(0)->GetPosition().x, 30);
    for (int32_t frame = 0; frame < 3; ++frame) EXPECT_FALSE(chapter.Advance(m_recording));
    EXPECT_EQ(chapter.GetCurrentPageIndex(), 0);
    window->GetButton("NextButton")->Click();
    // The page ends at the next frame: its windows go, the second shows and
    // runs its action, whose flag ends it at the frame after.
    EXPECT_FALSE(chapter.Advance(m_recording));
    EXPECT_TRUE(window->IsRemoved());
    EXPECT_EQ(chapter.GetCurrentPageIndex(), 1);
    EXPECT_TRUE(Country("VEL").GetFlags().HasFlag("seen"));
    EXPECT_FALSE(chapter.Advance(m_recording));
    EXPECT_EQ(chapter.GetCurrentPageIndex(), 2);
    for (int32_t frame = 0; frame < 3; ++frame) EXPECT_FALSE(chapter.Advance(m_recording));
    chapter.GetPage(2)->OnNext();
    EXPECT_TRUE(chapter.Advance(m_recording));
    EXPECT_TRUE(chapter.Advance(m_recording));
}

// Only the hint shows at first; the hint and close buttons toggle the hint
// text; the continue window comes once the conditions hold, and only its
// Next ends the page, even when the conditions hold no longer.
TEST_F(TutorialWorld, AnInteractivePageEndsOnlyByNextAfterItsConditions) {
    CTutorialPage& page = ReadPage(
        "interactive = yes trigger = { has_country_flag = ready }\n"
        "window = hint window = hinttext text = HINT_TEXT window = continue args = { WHO = VEL }");
    page.Show(m_recording);
    CFixedWindow* hint = page.GetElementWindow(0);
    CFixedWindow* text = page.GetElementWindow(1);
    CFixedWindow* next = page.GetElementWindow(2);
    ASSERT_TRUE(hint && text && next);
    EXPECT_TRUE(Shown(hint));
    EXPECT_FALSE(Shown(text));
    EXPECT_FALSE(Shown(next));
    EXPECT_EQ(Label(text, "Text1"), "Taxes of Velmar");
    hint->GetButton("HintButton")->Click();
    EXPECT_TRUE(Shown(text));
    text->GetButton("CloseButton")->Click();
    EXPECT_FALSE(Shown(text));
    EXPECT_TRUE(page.Poll(m_recording));
    EXPECT_FALSE(Shown(next));
    Country("VEL").GetFlags().SetFlag("ready");
    EXPECT_TRUE(page.Poll(m_recording));
    EXPECT_TRUE(Shown(next));
    EXPECT_FALSE(Shown(hint));
    Country("VEL").GetFlags().ClearFlag("ready");
    EXPECT_TRUE(page.Poll(m_recording));
    next->GetButton("NextButton")->Click();
    EXPECT_FALSE(page.Poll(m_recording));
    page.CloseWindows(m_recording);
    EXPECT_TRUE(hint->IsRemoved());
    EXPECT_EQ(page.GetElementWindow(0), nullptr);
}

// An interactive page with fewer than three elements makes those it has.
TEST_F(TutorialWorld, AnInteractivePageUsesTheElementsItHas) {
    CTutorialPage& page = ReadPage("interactive = yes window = hint");
    page.Show(m_recording);
    EXPECT_TRUE(Shown(page.GetElementWindow(0)));
    EXPECT_EQ(page.GetElementWindow(1), nullptr);
    page.OnHint();
    EXPECT_TRUE(page.Poll(m_recording));
    page.CloseWindows(m_recording);
}

// The pause is the player's on an interactive page and without a page.
TEST_F(TutorialWorld, ThePauseIsTheInteractivePagesOnly) {
    m_dir.WriteFile("tutorial/b.txt", "country = VEL page = { interactive = yes window = hint } page = { }");
    m_dir.WriteFile("tutorial/a.txt", "country = VEL tutorial_window = page page = { }");
    m_dir.WriteFile("tutorial/c.txt", "page = { }");
    m_dir.WriteFile("tutorial/notes.text", "page = { }");
    CTutorial tutorial;
    ASSERT_EQ(tutorial.GetChapterCount(), 3);
    EXPECT_TRUE(tutorial.CanTogglePause());
    // The files come by name: a.txt is the first chapter.
    tutorial.StartChapter(0, m_recording);
    EXPECT_FALSE(tutorial.CanTogglePause());
    m_recording.lines.clear();
    tutorial.StartChapter(1, m_recording);
    // The running chapter's page closed first.
    EXPECT_EQ(m_recording.lines.front(), "close_all|||0");
    EXPECT_EQ(tutorial.GetCurrentIndex(), 1);
    EXPECT_TRUE(tutorial.CanTogglePause());
    tutorial.GetCurrentChapter()->GetPage(0)->OnNext();
    EXPECT_FALSE(tutorial.Update(m_recording));
    EXPECT_FALSE(tutorial.CanTogglePause());
    // Indexes beyond the set start its last chapter.
    tutorial.StartChapter(7, m_recording);
    EXPECT_EQ(tutorial.GetCurrentIndex(), 2);
    tutorial.GetCurrentChapter()->GetPage(0)->OnNext();
    EXPECT_TRUE(tutorial.Update(m_recording));
    EXPECT_TRUE(tutorial.IsFinished());
    tutorial.GetCurrentChapter()->ClosePage(m_recording);
}

}  // namespace
