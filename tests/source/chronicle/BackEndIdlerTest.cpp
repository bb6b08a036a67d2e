// The chronicle screen over the history test world, with the sample
// interface's chronicle window on a recording device, a noting music player
// and a recording mouse: what the constructor sets, the rows Enter lists for
// six rulers (two hidden, a regent, the last one's end), a second Enter,
// the paragraph's rows, a missing backdrop, the game's war lists, and Exit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "chronicle/BackEndIdler.h"
#include "chronicle/ChronicleText.h"
#include "country/MessageHandler.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "game/GameGraphicsFactory.h"
#include "game/KT7Application.h"
#include "game/KT7Gui.h"
#include "graphics/BitmapFont.h"
#include "graphics/Graphics.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "gui/FixedWindow.h"
#include "gui/InstantTextBox.h"
#include "gui/PictureButton.h"
#include "graphics/RenderView.h"
#include "gui/ScrollingListbox.h"
#include "gui/StandardListboxItem.h"
#include "map/Map.h"
#include "military/War.h"
#include "rules/GraphicalCultureType.h"
#include "ostrevainelib/gui/ApplicationFakes.h"
#include "ostrevainelib/text/TextTestSupport.h"
#include "source/history/HistoryWorld.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/Sound.h"

namespace {

// Runs the chronicle screen inside a real application object whose windows, devices, graphics and
// music are test doubles that record what reaches them. The fixture's SetUp fills global slots
// (system, music, graphics, front-end factory, message handler) and TearDown empties or resets
// them, so one test's state does not reach the next. A test makes a screen with MakeScreen, calls
// Enter or OnExit itself, and then reads the result back from the window's list, the noted music
// calls, the captured log or the front end's call log. Expected rows come from six rulers written
// into VEL's history.
constexpr int32_t kScreenWidth = 1024;
constexpr int32_t kScreenHeight = 768;

// The western name is a parameter because the backdrop's sprite name is built from this text: with
// "Westmarch" the screen looks for "BG_Westmarch", which the missing-backdrop test relies on. The
// IDLE1, IDLE2 and REGENCY words let a row show which text it came from.
std::string TextTable(const std::string& westernName) {
    return "#CODE;ENGLISH;\r\n"
           "# The chronicle screen's texts;\r\n"
           "latingfx;" + westernName + ";\r\n"
           "bg_idle_1;IDLE1 $MONARCHNAME$;\r\n"
           "bg_idle_2;IDLE2 $MONARCHNAME$;\r\n"
           "bg_regent;REGENCY;\r\n"
           "bg_end_reigning;to this day;\r\n"
           "bg_exit;Exit;\r\n";
}

// Music calls, as "PlayFile PATH" and "Play".
class CNotingMusic : public CNullMusic {
public:
    // Keeps a reference, so the vector must outlive this player; TearDown takes the player out of
    // the global slot while the fixture's m_music still exists.
    explicit CNotingMusic(std::vector<std::string>& calls) : m_calls(calls) {}
    // Answers true without looking for the file, so the caller goes on to Play as after a
    // successful load.
    bool PlayFile(const std::string& path) override {
        m_calls.push_back("PlayFile " + path);
        return true;
    }
    bool Play() override {
        m_calls.push_back("Play");
        return true;
    }

private:
    std::vector<std::string>& m_calls;
};

// The recording devices over the test's folder, whose pictures it finds.
class CFolderDeviceSystem : public CDeviceSystem {
public:
    // Relative paths resolve against the current directory, so the answer depends on SetUp having
    // entered the test folder. A directory counts as not found.
    bool FileExists(const std::string& path) override { return std::filesystem::is_regular_file(path); }
};

// The front end the chronicle's exit makes: a recording idler.
class CFrontEndFactory : public CGameGraphicsFactory {
public:
    explicit CFrontEndFactory(CCallLog& log) : m_log(log) {}
    // The test installs its graphics itself with SetGraphics, so this factory has none to offer.
    std::unique_ptr<CGraphics> CreateGraphics() override { return nullptr; }
    bool ReadTypeFile(const std::string&) override { return false; }
    // The idler made here writes to the shared log under the name "frontend"; an empty log
    // therefore shows that the handover has not happened yet.
    std::unique_ptr<CIdler> CreateFrontEndScreen(CKT7Application&) override {
        ++made;
        return std::make_unique<CRecordingIdler>("frontend", m_log);
    }
    int32_t made = 0;

private:
    CCallLog& m_log;
};

// Members own the application, texts and folder, while the devices, graphics, music and factory
// belong to global slots. The raw pointers m_system and m_factory are views into those slots and
// die with their contents.
class BackEndIdlerTest : public CHistoryWorld {
protected:
    void SetUp() override {
        // The countries find their graphical culture as they are read.
        {
            CInput cultures = CInput::Text("latingfx\r\nnorthgfx\r\n", "screen-test-cultures");
            GetGraphicalCultureDatabase().Load(*cultures);
        }
        CHistoryWorld::SetUp();
        // The interface's files and fonts, read from a copy as the game
        // reads them from its folder.
        namespace fs = std::filesystem;
        const fs::path data = fs::path(KT7_SOURCE_DIR) / "data";
        // Working on a copy lets SetUp add shield.gfx to the interface folder without touching the
        // source tree.
        fs::copy(data / "interface", m_dir.Path() / "interface", fs::copy_options::recursive);
        // A recursive copy creates its target folder but not that folder's parents, so gfx must
        // exist before gfx/fonts and gfx/interface are copied into it.
        fs::create_directories(m_dir.Path() / "gfx");
        fs::copy(data / "gfx" / "fonts", m_dir.Path() / "gfx" / "fonts", fs::copy_options::recursive);
        fs::copy(data / "gfx" / "interface", m_dir.Path() / "gfx" / "interface", fs::copy_options::recursive);
        // From here on the short names such as "interface/core.gfx" mean the copied files.
        m_dir.Enter();
        m_texts = std::make_unique<CScopedTextDatabase>(TextTable("Western"), 1);
        // Must come before SetSixRulers, which applies VEL's history up to the current date. At
        // 1410.1.1 the latest entry, 1390.3.1, is still included.
        m_game->SetCurrentDate(CKT7Date("1410.1.1"));
        m_game->SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
        SetSixRulers();

        SetWindowSystem(std::make_unique<CFakeWindowSystem>());
        SetSystem(std::make_unique<CFolderDeviceSystem>());
        // SetSystem has taken ownership, so the typed pointer is fetched back from the global
        // slot; the exit test reads the mouse's cursors through it.
        m_system = static_cast<CDeviceSystem*>(GetSystem());
        m_app = std::make_unique<CKT7Application>(m_system, &m_settings);
        // Frames run one after another without real waiting.
        m_app->SetSleepFunction([](int32_t) {});
        m_app->CreateMainWindow();
        m_app->Init();
        // The chronicle tells the history world's game.
        SetGameState(m_game.get());
        SetMusic(std::make_unique<CNotingMusic>(m_music));
        SetGraphics(std::make_unique<CGraphics>(std::make_unique<CRecordingGraphicsDevice>(kScreenWidth, kScreenHeight),
                                                kScreenWidth, kScreenHeight));
        // The map view's shield stands in as a plain sprite.
        std::ofstream(m_dir.Path() / "interface" / "shield.gfx")
            << "spriteTypes = { spriteType = { name = \"GFX_shield\" textureFile = \"gfx/interface/shield_frame.tga\" } }\r\n";
        for (const char* file : {"interface/fonts.gfx", "interface/core.gfx", "interface/chronicle.gfx",
                                 "interface/shield.gfx"})
            ReadFile(*GetGraphics(), file);
        CKT7Gui& gui = m_app->CreateGui(GetGraphics(), nullptr);
        // A file that fails to load ends SetUp with a fatal failure; the framework then skips the
        // test body but still runs TearDown.
        for (const char* file : {"interface/core.gui", "interface/chronicle.gui"}) ASSERT_TRUE(gui.ReadFile(file));
        // Done once after both files, when the types of both are known.
        gui.ResolveTypes();
        auto factory = std::make_unique<CFrontEndFactory>(m_calls);
        // Taken before the move, since the unique_ptr is empty afterwards. The pointer holds until
        // another factory, or null, is installed.
        m_factory = factory.get();
        InstallGameGraphicsFactory(std::move(factory));
        GetMessageHandler()->Enable();
    }

    // The application goes first, while the graphics, system and windows it was built on still
    // exist. The factory and music follow before the fixture's members, because both hold
    // references to them.
    void TearDown() override {
        m_app.reset();
        InstallGameGraphicsFactory(nullptr);
        SetGraphics(nullptr);
        SetMusic(nullptr);
        ShutdownSystem();
        ShutdownWindowSystem();
        // The screen's constructor switches this shared handler off, so it is switched on again
        // for whatever test runs next.
        GetMessageHandler()->Enable();
        // The war lists are global too, and one test adds wars to them.
        ClearGameWars();
        m_texts.reset();
        CHistoryWorld::TearDown();
        // Last, the reverse of SetUp: the cultures were loaded before the history world because
        // its countries refer to them.
        DestroyGraphicalCultureDatabase();
    }

    // Parse errors become non-fatal failures that name the file, so one run reports them together
    // instead of stopping at the first.
    static void ReadFile(CPersistent& object, const std::string& file) {
        CReader reader(std::make_unique<CTextLexer>(file), file);
        object.Read(reader);
        for (const SReaderError& error : reader.GetErrors()) ADD_FAILURE() << file << ": " << error.message;
    }

    // Six rulers: one named by an undated line only, one before 1300, a
    // queen, a regency written between parentheses, a king, and the
    // reigning one.
    void SetSixRulers() {
        // A ruler's end is the next one's start: Maud runs from 1320.5.1 to 1350.2.1, where the
        // regency begins. Aldo has no successor and so no end date.
        CInput input = CInput::Text("monarch = { name = \"Ulric the Unnamed\" }\r\n"
                                    "1250.1.1 = { monarch = { name = \"Harald Oldcrown\" } }\r\n"
                                    "1320.5.1 = { monarch = { name = \"Maud Aleimund\" female = yes } }\r\n"
                                    "1350.2.1 = { monarch = { name = \"(Regency Council)\" regent = yes } }\r\n"
                                    "1362.6.1 = { monarch = { name = \"Edric Toraedan\" } }\r\n"
                                    "1390.3.1 = { monarch = { name = \"Aldo Stern\" } }\r\n",
                                    "screen-test");
        Country("VEL").GetHistory().Read(*input);
        // A fatal failure here returns from this helper alone; SetUp carries on, but the framework
        // still skips the test body.
        ASSERT_TRUE(input->HasNoErrors()) << input->GetErrorText();
        // The span starts before the earliest dated entry, so Harald's 1250 reign is applied as
        // well and it is the screen, not the history, that leaves him out.
        Country("VEL").GetHistory().ApplyBetween(CKT7Date("-1.1.1"), m_game->GetCurrentDate());
    }

    // Attaches the input devices but does not enter, so tests can look at the state before Enter.
    // The caller's pointer must go before TearDown destroys the application and GUI the screen
    // refers to; a local in the test body does.
    std::unique_ptr<CBackEndIdler> MakeScreen() {
        auto screen = std::make_unique<CBackEndIdler>(GetGraphics(), *m_app->GetGui(), *m_app);
        screen->Attach(m_app->GetMouse(), m_app->GetKeyboard());
        return screen;
    }

    // The list's rows: each row's instant texts joined by "|".
    static std::vector<std::string> Rows(const CBackEndIdler& screen) {
        std::vector<std::string> rows;
        // Without a window or a "kings" list the result is empty, so a comparison fails instead of
        // crashing.
        CListboxWidget* kings = screen.GetWindow() ? screen.GetWindow()->GetListbox("kings") : nullptr;
        if (!kings) return rows;
        for (const CStandardlistboxItem* row : kings->GetRows()) {
            std::string texts = row->GetWindow() ? row->GetWindow()->GetName() : "?";
            // Other kinds of child are passed over, so a row with no instant text yields just its
            // window's name, as "king_entry2" does.
            if (row->GetWindow())
                for (const CGuiObject* child : row->GetWindow()->GetOrderedChildren())
                    if (const auto* box = dynamic_cast<const CInstantTextBox*>(child)) texts += "|" + box->GetText();
            rows.push_back(texts);
        }
        return rows;
    }

    // Counts lines on the error channel that contain the part anywhere. Callers include the quotes
    // in the part, so a longer name that merely contains the word does not match.
    static int32_t CountErrors(const CLogCapture& log, const std::string& part) {
        int32_t count = 0;
        for (const SCapturedLogLine& line : log.Lines())
            if (line.channel == LOG_ERROR && line.text.find(part) != std::string::npos) ++count;
        return count;
    }

    TempDir m_dir;
    std::unique_ptr<CScopedTextDatabase> m_texts;
    CDeviceSystem* m_system = nullptr;
    CSystemSettings m_settings;
    std::unique_ptr<CKT7Application> m_app;
    std::vector<std::string> m_music;
    CCallLog m_calls;
    CFrontEndFactory* m_factory = nullptr;
};

TEST_F(BackEndIdlerTest, TheConstructorTakesOverTheScreensAndSilencesMessagesButLeavesTheChecksum) {
    // Read before the screen exists, so the later comparison shows what the constructor did to it.
    const int32_t checksum = m_app->GetChecksumRecord().GetData();
    ASSERT_TRUE(GetMessageHandler()->IsEnabled());
    const std::unique_ptr<CBackEndIdler> screen = MakeScreen();
    // A finished game must not set this machine apart from every later
    // network game.
    EXPECT_EQ(m_app->GetChecksumRecord().GetData(), checksum);
    EXPECT_EQ(m_app->GetGameState()->GetCurrentScreen(), screen.get());
    // The check is made only if a map is loaded. The cast selects the screen's CMapScreen base, so
    // both sides compare as the same pointer type.
    if (CMap* map = GetMap()) {
        EXPECT_EQ(map->GetIdler(), static_cast<CMapScreen*>(screen.get()));
    }
    // A disabled handler shows and logs nothing.
    EXPECT_FALSE(GetMessageHandler()->IsEnabled());
    // The screen's own clock, made by the system.
    EXPECT_NE(screen->GetScreenClock(), nullptr);
    // No tooltips, nothing entered yet.
    STooltipData tooltip;
    screen->GetHoverTooltip(tooltip);
    EXPECT_EQ(screen->GetWindow(), nullptr);
    EXPECT_EQ(screen->GetRenderView(), nullptr);
}

TEST_F(BackEndIdlerTest, EnterListsTheRulersFrom1300WithTheirDatesAndParagraphs) {
    const std::unique_ptr<CBackEndIdler> screen = MakeScreen();
    screen->Enter();
    ASSERT_NE(screen->GetWindow(), nullptr);
    EXPECT_EQ(m_music, (std::vector<std::string>{"PlayFile music\\diesiraeintro.mp3", "Play"}));
    // Expected dates go through the same formatter as the screen's, so this test does not pin the
    // date format. The regency's date appears twice, as Maud's end and as the regency's start.
    const std::string maud = ChronicleDate(CKT7Date("1320.5.1"));
    const std::string regency = ChronicleDate(CKT7Date("1350.2.1"));
    const std::string edric = ChronicleDate(CKT7Date("1362.6.1"));
    const std::string aldo = ChronicleDate(CKT7Date("1390.3.1"));
    // Ulric (no dated start) and Harald (1250) are not listed; the regency
    // loses its parentheses in the row and in its paragraph; the reigning
    // ruler's end keeps the window file's text.
    EXPECT_EQ(Rows(*screen), (std::vector<std::string>{
                                 "king_entry|Maud Aleimund|" + maud + "|" + regency,
                                 "king_entry2",
                                 "king_entry_text|IDLE1 Maud Aleimund",
                                 "king_entry|Regency Council|" + regency + "|" + edric,
                                 "king_entry2",
                                 "king_entry_text|REGENCY",
                                 "king_entry|Edric Toraedan|" + edric + "|" + aldo,
                                 "king_entry2",
                                 "king_entry_text|IDLE2 Edric Toraedan",
                                 "king_entry|Aldo Stern|" + aldo + "|to this day",
                                 "king_entry2",
                                 "king_entry_text|IDLE2 Aldo Stern",
                             }));
    // The country's own boxes and both shields.
    CFixedWindow& window = *screen->GetWindow();
    EXPECT_EQ(window.GetInstantTextBox("country_value")->GetText(), Country("VEL").GetName());
    EXPECT_EQ(window.GetInstantTextBox("reputation_value")->GetText(), Country("VEL").GetBadboyText());
    EXPECT_EQ(window.GetInstantTextBox("prestige_value")->GetText(), Country("VEL").GetPrestigeText());
    // (Which shield a shield sprite shows is the map view's; the program's
    // run looks at it.)
    for (const char* shield : {"player_shield", "player_shield_right"})
        EXPECT_TRUE(window.GetIcon(shield)->IsVisible()) << shield;
    EXPECT_TRUE(window.GetIcon("Background")->IsVisible());
    // The render view: the whole screen, once.
    ASSERT_NE(screen->GetRenderView(), nullptr);
    EXPECT_EQ(screen->GetRenderView()->GetViewport().width, kScreenWidth);
    EXPECT_EQ(screen->GetRenderView()->GetViewport().height, kScreenHeight);
}

TEST_F(BackEndIdlerTest, ASecondEnterBuildsTheWindowAnewWithoutASecondRenderView) {
    const std::unique_ptr<CBackEndIdler> screen = MakeScreen();
    screen->Enter();
    const CFixedWindow* first = screen->GetWindow();
    const std::vector<std::string> rows = Rows(*screen);
    // Noted after the first Enter, which already added the screen's view; an unchanged count later
    // means the second Enter reused it.
    const size_t views = GetGraphics()->GetViews().size();
    CRenderView* view = screen->GetRenderView();
    screen->Enter();
    EXPECT_NE(screen->GetWindow(), first);
    // Reads the first window after it was replaced, so this relies on removal marking the window
    // and not freeing it at once. That also keeps the address comparison above meaningful.
    EXPECT_TRUE(first->IsRemoved());
    EXPECT_EQ(Rows(*screen), rows);
    EXPECT_EQ(screen->GetRenderView(), view);
    EXPECT_EQ(GetGraphics()->GetViews().size(), views);
    // The music every time.
    EXPECT_EQ(m_music.size(), 4u);
}

TEST_F(BackEndIdlerTest, AParagraphGivesARowPerWrappedLineWithoutBlankOrOneBytePieces) {
    struct SCase {
        const char* what;
        std::string text;
        std::vector<std::string> rows;
    } cases[] = {
        {"three lines", "First line\nsecond line\nthird line", {"First line", "second line", "third line"}},
        {"trailing blank lines", "A reign told.  \n  \n", {"A reign told."}},
        {"a one-byte piece", "Told.\n x \nAgain.", {"Told.", "Again."}},
        {"tabs and blanks trimmed", "\t Told. \t", {"Told."}},
        {"nothing", "", {}},
    };
    // There is no font to measure with here, so these cases cover line breaks and trimming. " x "
    // is trimmed to "x", a single byte, and dropped; the blank pieces after "A reign told." go the
    // same way.
    for (const SCase& c : cases) EXPECT_EQ(SplitChronicleRows(c.text, nullptr, 400), c.rows) << c.what;

    // In the row's font a long paragraph wraps into rows no wider than the
    // box less its margin, and every word stays.
    const auto* font = dynamic_cast<const CFont*>(GetGraphics()->GetFont("normal_14"));
    // Without the font the call below would not test wrapping by width, so the test stops here.
    ASSERT_NE(font, nullptr);
    std::string text;
    for (int32_t i = 0; i < 12; ++i) text += "word" + std::to_string(i) + " ";
    const std::vector<std::string> rows = SplitChronicleRows(text, font, 300);
    EXPECT_EQ(rows.size(), 3u);
    std::string joined;
    // Puts back one space after each row. The result equals the text, which itself ends in a
    // space, only if rows break at spaces and no word is lost, doubled or reordered.
    for (const std::string& row : rows) joined += row + " ";
    EXPECT_EQ(joined, text);
}

TEST_F(BackEndIdlerTest, AMissingBackdropIsSaidOnceAndTheScreenGoesOn) {
    // The old texts must go first: a plain assignment would build the new database before
    // destroying the old one, and the two scopes would overlap.
    m_texts.reset();
    m_texts = std::make_unique<CScopedTextDatabase>(TextTable("Westmarch"), 1);
    CLogCapture log;
    const std::unique_ptr<CBackEndIdler> screen = MakeScreen();
    screen->Enter();
    screen->Enter();
    EXPECT_EQ(CountErrors(log, "\"BG_Westmarch\""), 1);

    EXPECT_EQ(CountErrors(log, "\"back_end\""), 1);
    ASSERT_NE(screen->GetWindow(), nullptr);
    // Four listed rulers with three rows each; Ulric and Harald add none.
    EXPECT_EQ(Rows(*screen).size(), 12u);
}

TEST_F(BackEndIdlerTest, AMissingWindowTypeIsSaidOnceAndNothingIsBuilt) {
    // MakeScreen takes the application's current GUI, so this new one, given core.gui alone,
    // leaves the screen without the chronicle's window type.
    CKT7Gui& bare = m_app->CreateGui(GetGraphics(), nullptr);
    ReadFile(bare, "interface/core.gui");
    CLogCapture log;
    const std::unique_ptr<CBackEndIdler> screen = MakeScreen();
    screen->Enter();
    screen->Enter();
    // Update has to cope with a screen that was entered but has no window.
    screen->Update();
    EXPECT_EQ(screen->GetWindow(), nullptr);
    EXPECT_EQ(CountErrors(log, "The chronicle's window type \"back_end\""), 1);
}

TEST_F(BackEndIdlerTest, EnteringTwiceLeavesTheGamesWarListsAsTheyWere) {
    auto running = std::make_unique<CWar>();
    running->SetName("Running War");
    AddGameWar(std::move(running));
    auto ended = std::make_unique<CWar>();
    ended->SetName("Ended War");
    AddPreviousGameWar(std::move(ended));
    const std::unique_ptr<CBackEndIdler> screen = MakeScreen();
    screen->Enter();
    screen->Enter();
    // One war in each list after two Enters: none was added again, dropped or moved to the other
    // list.
    EXPECT_EQ(GetGameWars().size(), 1u);
    EXPECT_EQ(GetPreviousGameWars().size(), 1u);
}

TEST_F(BackEndIdlerTest, ExitMakesTheGameNewUnderTheBusyCursorAndHandsOverAfterTheFrame) {
    // Ownership passes to the application through SetIdler; the raw pointer serves the frame
    // watcher while the screen is still current.
    CBackEndIdler* screen = MakeScreen().release();
    m_app->SetIdler(screen);
    // Gives the game a player first, so that finding none after the exit means something.
    m_app->GetGameState()->SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
    // Exit pressed inside the second frame's Update (the GUI's click).
    int32_t frames = 0;
    std::vector<int32_t> cursors;
    // Each flag starts at the opposite of its expected value, so the test fails if the watcher
    // never gets as far as the exit.
    bool playerAfterExit = true, windowShown = true, stillCurrent = false;
    m_app->GetFrontEndHooks().frameWatcher = [&](bool) {
        if (++frames != 2) return;
        // Drops cursors set in earlier frames; the copy taken right after OnExit then holds just
        // the busy and normal pair.
        m_system->mouse->cursors.clear();
        screen->OnExit();
        cursors = m_system->mouse->cursors;
        playerAfterExit = m_app->GetGameState()->GetPlayerTag().IsValid();
        windowShown = screen->GetWindow() && screen->GetWindow()->IsVisible();
        // Checked right after OnExit, inside the same frame: the screen is still the idler and the
        // front end has logged nothing.
        stillCurrent = m_app->GetIdler() == screen && m_calls.empty();
    };
    m_app->SetFrameLimit(3);
    m_app->Run();
    EXPECT_EQ(cursors, (std::vector<int32_t>{CBackEndIdler::kBusyCursor, CBackEndIdler::kNormalCursor}));
    // The game is new, with nobody playing; the windows are closed; the
    // front end waited for the frame's end.
    EXPECT_FALSE(playerAfterExit);
    EXPECT_FALSE(windowShown);
    EXPECT_TRUE(stillCurrent);
    EXPECT_EQ(m_factory->made, 1);
    // The pointer is only compared here, not followed, because the application has already
    // replaced that idler.
    EXPECT_NE(m_app->GetIdler(), static_cast<CIdler*>(screen));
    ASSERT_FALSE(m_calls.empty());
    EXPECT_EQ(m_calls.front(), "frontend:attach");
    EXPECT_EQ(m_app->GetGameState()->GetCurrentScreen(), nullptr);
    // The limit allows three frames, but the watcher is not called again after the handover.
    EXPECT_EQ(frames, 2);
}

TEST_F(BackEndIdlerTest, ExitWithoutAFrontEndEndsTheProgram) {
    // This also frees the fixture's factory, so m_factory must not be used in this test.
    InstallGameGraphicsFactory(nullptr);
    const std::unique_ptr<CBackEndIdler> screen = MakeScreen();
    screen->Enter();
    screen->OnExit();
    SWindowMessage message;
    bool quit = false;
    // Empties the queue and looks for a quit message anywhere in it, since other messages may come
    // first.
    while (GetWindowSystem()->PeekMessage(message))
        if (message.message == WM_MSG_QUIT) quit = true;
    EXPECT_TRUE(quit);
}

}  // namespace
