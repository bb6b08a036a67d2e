// Messages on the screen: the dispatcher's switches, the map text's place,
// the parameter binding, the popups' layouts and answers, the cascade, the
// new-colony dialog and its rename, the settings window.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "commands/ControlCommands.h"
#include "commands/StandingCommands.h"
#include "country/MessageHandler.h"
#include "game/KT7Gui.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/EditBox.h"
#include "gui/InstantTextBox.h"
#include "gui/PictureButton.h"
#include "gui/ScrollingListbox.h"
#include "gui/StandardListboxItem.h"
#include "gui/TextLabel.h"
#include "ingame/KT7Dialog.h"
#include "ingame/KT7DialogGui.h"
#include "ingame/MessageDialog.h"
#include "ingame/MessageDispatcher.h"
#include "ingame/MessageSettingWindow.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/text/TextTestSupport.h"
#include "source/commands/CommandWorld.h"
#include "source/map/RecordingGraphicalMap.h"
#include "support/LogCapture.h"
#include "support/RecordingSession.h"
#include "text/Localisation.h"

namespace {

// The popups' window types on fixture positions: the header at y 10, the
// lines' gaps D = (6, 4) and D2 = (0, 9), the buttons B = (0, 30) above the
// bottom.
const char* const kPopupGui =
    "guitypes = {\n"
    "  kt7dialogtype = { name = \"DefaultPopup\" size = { x = 300 y = 200 } background = \"bg\"\n"
    "    guiButtonType = { name = \"bg\" }\n"
    "    textBoxType = { name = \"Header\" position = { x = 10 y = 10 } }\n"
    "    textBoxType = { name = \"Line1\" position = { x = 10 y = 500 } }\n"
    "    textBoxType = { name = \"Line2\" position = { x = 12 y = 501 } }\n"
    "    textBoxType = { name = \"Line3\" position = { x = 14 y = 502 } }\n"
    "    textBoxType = { name = \"Line4\" position = { x = 16 y = 503 } }\n"
    "    textBoxType = { name = \"Line5\" position = { x = 18 y = 504 } }\n"
    "    textBoxType = { name = \"Line6\" position = { x = 20 y = 505 } }\n"
    "    guiButtonType = { name = \"CenterOK\" position = { x = 120 y = 0 } }\n"
    "    guiButtonType = { name = \"AgreeButton\" position = { x = 40 y = 0 } }\n"
    "    guiButtonType = { name = \"DeclineButton\" position = { x = 200 y = 0 } }\n"
    "    shieldtype = { name = \"LeftShield\" position = { x = 8 y = 8 } }\n"
    "    shieldtype = { name = \"RightShield\" position = { x = 260 y = 8 } } }\n"
    "  kt7dialogtype = { name = \"EndOfLandCombatPopup\" size = { x = 400 y = 300 } background = \"bg\"\n"
    "    guiButtonType = { name = \"bg\" }\n"
    "    textBoxType = { name = \"Line1\" } textBoxType = { name = \"winORLose\" }\n"
    "    textBoxType = { name = \"OurLeader\" } iconType = { name = \"our_fire_value\" }\n"
    "    guiButtonType = { name = \"CenterOK\" } guiButtonType = { name = \"AgreeButton\" }\n"
    "    guiButtonType = { name = \"DeclineButton\" } }\n"
    "  kt7dialogtype = { name = \"EndOfNavalCombatPopup\" size = { x = 400 y = 300 } background = \"bg\"\n"
    "    guiButtonType = { name = \"bg\" } textBoxType = { name = \"Line1\" }\n"
    "    textBoxType = { name = \"Our_unit_type_1_4_text\" }\n"
    "    listBoxType = { name = \"captured_ships\" size = { x = 200 y = 100 } }\n"
    "    guiButtonType = { name = \"CenterOK\" } guiButtonType = { name = \"AgreeButton\" }\n"
    "    guiButtonType = { name = \"DeclineButton\" } }\n"
    "  windowType = { name = \"capture_ship_entry\" size = { x = 200 y = 16 }\n"
    "    instantTextBoxType = { name = \"text\" } }\n"
    "  guiButtonType = { name = \"MarketShield\" }\n"
    "  kt7dialogtype = { name = \"NewColonyDialog\" size = { x = 300 y = 300 } background = \"bg\"\n"
    "    guiButtonType = { name = \"bg\" } guiButtonType = { name = \"GotoButton\" }\n"
    "    guiButtonType = { name = \"NewColSendButton\" } editBoxType = { name = \"Title\" }\n"
    "    textBoxType = { name = \"Cost_Text_Value\" } textBoxType = { name = \"failed\" }\n"
    "    windowType = { name = \"infoWidow\" textBoxType = { name = \"provincetext_natives\" } } }\n"
    "  windowType = { name = \"MessageSettingWindow\" size = { x = 200 y = 160 }\n"
    "    textBoxType = { name = \"title_text\" }\n"
    "    checkboxType = { name = \"log_button\" } checkboxType = { name = \"popup_button\" }\n"
    "    checkboxType = { name = \"onmap_button\" } checkboxType = { name = \"pause_button\" }\n"
    "    guiButtonType = { name = \"ok_button\" } guiButtonType = { name = \"cancel_button\" } }\n"
    "  positionType = { name = \"popup_bottom_button_pos\" position = { x = 0 y = 30 } }\n"
    "  positionType = { name = \"popup_textline_dist\" position = { x = 6 y = 4 } }\n"
    "  positionType = { name = \"popup_textline_dist_two\" position = { x = 0 y = 9 } }\n"
    "}\n";

// Keys are a type's name and a suffix, as the popups, the map text and the log look them up:
// PLAIN_HEADER, PLAIN_1, PLAIN_BTN1, PLAIN_MAP, PLAIN_LOG. A value of "*" makes a line that shows
// no text. ASK has no entries on purpose, so a caption looked up for it shows its key. YES is held
// with a different text, Aye, so a test can tell a localised value from a raw one.
const char* const kTexts =
    "#CODE;ENGLISH;\n"
    "PLAIN_HEADER;Header;\n"
    "PLAIN_1;One $WHO$;\n"
    "PLAIN_2;*;\n"
    "PLAIN_3;*;\n"
    "PLAIN_4;*;\n"
    "PLAIN_5;*;\n"
    "PLAIN_6;*;\n"
    "June;June;\n"
    "PLAIN_BTN1;Fine;\n"
    "PLAIN_BTN2;Yes;\n"
    "PLAIN_BTN3;No;\n"
    "PLAIN_MAP;At $WHO$;\n"
    "PLAIN_LOG;Log $WHO$ $N$;\n"
    "SIX_HEADER;H;\n"
    "SIX_1;*;\n"
    "SIX_2;Two;\n"
    "SIX_3;Three;\n"
    "SIX_4;*;\n"
    "SIX_5;*;\n"
    "SIX_6;Six;\n"
    "YES;Aye;\n";

// Messages of the types below; the screen records its log entries.
class CLoggingScreen : public CKT7Idler {
public:
    using CKT7Idler::CKT7Idler;
    // The entry is taken over and kept alive, so a test can later call Activate or Clone on what
    // the dispatcher logged.
    void AddLogMessage(std::unique_ptr<CMessage> message) override { log.push_back(std::move(message)); }
    std::vector<std::unique_ptr<CMessage>> log;
};

// Stands in for the drawn map. The calls are kept as text, so a test compares the province, the
// text type and the words in one string.
class CTextMap : public CRecordingGraphicalMap {
public:
    // The float is left out of the record, so no test here depends on it. A line reads "2
    // MessageMapText At Anna": the province id, the type, then the finished text.
    void ShowProvinceText(const CProvince& province, const std::string& type, const std::string& text,
                          float) override {
        texts.push_back(std::to_string(province.GetId()) + " " + type + " " + text);
    }
    std::vector<std::string> texts;
};

// A small world with two countries, the popup windows above and a set of message types, plus a
// screen whose posted commands and log entries can be read back. Tests either send a message
// through ShowMessage, which runs the dispatcher, or build a popup directly with Popup.
class MessageDialogWorld : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        m_texts = std::make_unique<CScopedTextDatabase>(kTexts, 1);
        // The ids matter to the tests below: VEL holds 1 to 3 with its capital at 2, ORM holds 4
        // as its capital, and 5 is given to nobody here. Map texts for a tag land on 2 or 4.
        Own("VEL", {1, 2, 3});
        Country("VEL").SetCapitalId(2);
        Own("ORM", {4});
        Country("ORM").SetCapitalId(4);
        // VEL is the player's country. The colony rename tests rely on it: province 3 is the
        // player's own, province 4 is not.
        m_game.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
        CInput reader = CInput::Text(kPopupGui, "popups.gui");
        m_gui.Read(*reader);
        // A fatal failure here ends SetUp and the test body is not run, though TearDown still is.
        // A misspelt fixture thus shows up as its own error text, not as missing elements later.
        ASSERT_TRUE(reader->GetErrors().empty()) << reader->GetErrorText();
        // Must follow the Read: the tests build windows from the type names just read. Tests that
        // read further gui text call it again.
        m_gui.ResolveTypes();
        // PLAIN alone asks for a map text and ASK alone for an option. The two WEF names differ by
        // one L and have the same flags, which the raise test needs.
        Read("PLAIN = { popup = yes onmap = yes }\r\nSIX = { popup = yes }\r\nASK = { popup = yes option = yes }\r\n"
             "WEFCARDINABRIBE = { popup = yes }\r\nWEFCARDINALBRIBE = { popup = yes }\r\n"
             "LANDBATTLEOVER = { popup = yes }\r\nNAVALBATTLEOVER = { popup = yes }\r\nCOLSUCCESS = { popup = yes }\r\n",
             [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
        // The text above gives these types flags but no layout, so the kind is set by hand. Find
        // is dereferenced directly, so a name used here must also be in that text.
        GetMessageHandler()->Find("LANDBATTLEOVER")->SetPopupKind(CMessageType::POPUP_END_OF_LAND_COMBAT);
        GetMessageHandler()->Find("NAVALBATTLEOVER")->SetPopupKind(CMessageType::POPUP_END_OF_NAVAL_COMBAT);
        GetMessageHandler()->Find("COLSUCCESS")->SetPopupKind(CMessageType::POPUP_NEW_COLONY);
        // Comes last because the screen is given m_gui, which has to hold its types before a popup
        // is built on it.
        UseScreen(m_local, SESSION_MODE_LOCAL);
    }
    // The order follows who points at whom. The handler lets go of the presenter first, the
    // screens go before the sessions whose raw pointers they were given, and the texts stay until
    // both are gone.
    void TearDown() override {
        GetMessageHandler()->SetPresenter(nullptr);
        m_screens.clear();
        m_game.SetCurrentScreen(&m_screen);
        m_sessions.clear();
        m_texts.reset();
        CCommandWorld::TearDown();
    }

    // A screen on a session of the mode, installed as the game's screen
    // with its dispatcher as the presenter.
    CLoggingScreen& UseScreen(std::vector<std::unique_ptr<CCommand>>& posted, int32_t mode) {
        // The endpoint is given the caller's vector, so what is posted on this session is read
        // from there. SetUp passes m_local, the place to look when a test uses the default screen.
        m_sessions.push_back(std::make_unique<CSession>("test", mode, std::make_unique<CRecordingEndpoint>(posted)));
        // The clock is a closure over the fixture, so it reads m_now at the time of each call and
        // not once at construction.
        m_screens.push_back(std::make_unique<CLoggingScreen>(m_sessions.back().get(), [this] { return m_now; }));
        CLoggingScreen& screen = *m_screens.back();
        screen.SetGui(&m_gui);
        m_game.SetCurrentScreen(&screen);
        // The handler gets a raw pointer, so the fixture keeps the dispatcher. Earlier dispatchers
        // and screens also stay in their lists when a test installs another one.
        m_dispatchers.push_back(std::make_unique<CMessageDispatcher>(screen));
        GetMessageHandler()->SetPresenter(m_dispatchers.back().get());
        return screen;
    }
    // The screen installed last, the same one the dispatcher set as presenter writes to.
    CLoggingScreen& Screen() { return *m_screens.back(); }

    // Appends one by one, so order and repeated names survive. The battle reports need both:
    // several OURFLAG entries make several shields, and several CAPTURE entries make several rows.
    static MessageParameterList Params(std::initializer_list<SMessageParameter> list) {
        MessageParameterList parameters;
        for (const SMessageParameter& p : list) parameters.Append(p);
        return parameters;
    }
    // "XXX" is the tag that stands for no country, so by default a message names no country and no
    // province. The province is passed as a pointer, null for none.
    static CMessage Msg(const char* type, MessageParameterList parameters = {}, const char* first = "XXX",
                        CProvince* province = nullptr, const char* second = "XXX") {
        return CMessage(FindMessageType(type), parameters, Tag(first), province, Tag(second));
    }
    // A popup built directly on the current screen.
    std::unique_ptr<CMessageDialog> Popup(const CMessage& message, FMessageCallback callback = {}) {
        // The test owns the popup and the screen's list does not hold it, so GetUpdateableCount
        // does not count it. Whether it has closed is read from IsActive.
        return std::make_unique<CMessageDialog>(
            Screen(), message, std::move(callback),
            CMessageDialog::GetWindowTypeName(message.GetType()->GetPopupKind()));
    }
    static CTextLabel* Label(const CMessageDialog& popup, const char* name) {
        return popup.GetWindow()->GetTextLabel(name);
    }
    static CButton* Button(const CMessageDialog& popup, const char* name) { return popup.GetWindow()->GetButton(name); }

    // Declared before the screens that point to it, so it is destroyed after them. The same holds
    // for m_local, which comes before the sessions that post into it.
    CKT7Gui m_gui{nullptr, nullptr};
    std::unique_ptr<CScopedTextDatabase> m_texts;
    std::vector<std::unique_ptr<CCommand>> m_local;
    std::vector<std::unique_ptr<CSession>> m_sessions;
    std::vector<std::unique_ptr<CLoggingScreen>> m_screens;
    std::vector<std::unique_ptr<CMessageDispatcher>> m_dispatchers;
};

// Counts the pause commands and skips other kinds. It also checks each one it finds: a message's
// pause must not be forced and must be of the sort that only pauses, so it cannot set a stopped
// game running.
size_t CountPauses(const std::vector<std::unique_ptr<CCommand>>& posted) {
    size_t count = 0;
    for (const auto& command : posted)
        if (const auto* pause = dynamic_cast<const CPauseGame*>(command.get())) {
            EXPECT_FALSE(pause->IsForced());
            EXPECT_TRUE(pause->IsOnlyPause());
            ++count;
        }
    return count;
}

// Keeps just the error channel, in the order logged, so a test can compare the whole list and
// notice an extra line as well as a missing one.
std::vector<std::string> ErrorLines(const CLogCapture& log) {
    std::vector<std::string> lines;
    for (const SCapturedLogLine& line : log.Lines())
        if (line.channel == LOG_ERROR) lines.push_back(line.text);
    return lines;
}

}  // namespace

// --- the dispatcher ------------------------------------------------------------------

TEST_F(MessageDialogWorld, DispatchTable) {
    // Either flag alone brings the popup. The pause needs three things at once: the pausePopup
    // flag, a local session and a game not yet paused. Row three (false, true, false, false) gives
    // one popup and one pause; with paused or multiplayer set, the same flags give one popup and
    // no pause.
    const struct {
        bool popup, pausePopup, multiplayer, paused;
        size_t popups, pauses;
    } cases[] = {
        {false, false, false, false, 0, 0}, {true, false, false, false, 1, 0}, {false, true, false, false, 1, 1},
        {true, true, false, false, 1, 1},   {false, true, false, true, 1, 0},  {false, true, true, false, 1, 0},
        {true, false, true, false, 1, 0},   {true, true, true, true, 1, 0},
    };
    CMessageType* type = GetMessageHandler()->Find("PLAIN");
    // PLAIN is read with onmap = yes. It is turned off here because this table is about popups and
    // pauses alone.
    type->SetOnMap(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.popup << c.pausePopup << c.multiplayer << c.paused);
        std::vector<std::unique_ptr<CCommand>> posted;
        // A new screen and a new vector for each row, so the counts below start from zero and need
        // no subtraction.
        CLoggingScreen& screen = UseScreen(posted, c.multiplayer ? SESSION_MODE_HOST : SESSION_MODE_LOCAL);
        if (c.paused) screen.Pause(false, "A");
        // Both flags are set anew in each row, since the type is shared by the handler and keeps
        // what the row before left.
        type->SetPopup(c.popup);
        type->SetPausePopup(c.pausePopup);
        ShowMessage(Msg("PLAIN"));
        EXPECT_EQ(screen.GetUpdateableCount(), c.popups);
        EXPECT_EQ(CountPauses(posted), c.pauses);
        // The log entry does not depend on the popup flags: even the first row, which shows
        // nothing, leaves one.
        EXPECT_EQ(screen.log.size(), 1u);
    }
}

TEST_F(MessageDialogWorld, KindFourShowsNoPopupButTheRestAndDisplayOffShowsNothing) {
    CTextMap map;
    InstallGraphicalMap(&map);
    CMessageType* type = GetMessageHandler()->Find("PLAIN");
    // PLAIN still has popup = yes and now the pause flag as well, so it is the kind alone that
    // holds the popup back.
    type->SetPopupKind(4);
    type->SetPausePopup(true);
    CLogCapture log;
    ShowMessage(Msg("PLAIN", Params({{"WHO", "Anna"}}), "VEL"));
    EXPECT_EQ(Screen().GetUpdateableCount(), 0u);
    // The pause is posted although no popup stands on the screen: the kind stops the window, not
    // the other effects.
    EXPECT_EQ(CountPauses(m_local), 1u);
    // The message has no province, so the text stands at VEL's capital, province 2, with $WHO$
    // replaced by Anna.
    EXPECT_EQ(map.texts, (std::vector<std::string>{"2 MessageMapText At Anna"}));
    EXPECT_EQ(Screen().log.size(), 1u);
    size_t gameLines = 0;
    // Adds the comparison's result, 1 for a line on the game channel and 0 for others.
    for (const SCapturedLogLine& line : log.Lines()) gameLines += line.channel == LOG_GAME;
    EXPECT_EQ(gameLines, 1u);
    // Off (the front end), and without a presenter (no screen): nothing.
    type->SetPopupKind(0);
    // Each round closes one way by itself. The first disables the handler and enables it again at
    // its end, so in the second the absent presenter is the sole reason that nothing shows.
    for (int32_t round = 0; round < 2; ++round) {
        if (round == 0) GetMessageHandler()->Disable();
        else GetMessageHandler()->SetPresenter(nullptr);
        // A fresh capture for each round; the outer one already holds the first message's game
        // line.
        CLogCapture quiet;
        ShowMessage(Msg("PLAIN", {}, "VEL"));
        EXPECT_EQ(Screen().GetUpdateableCount(), 0u);
        // Still the single entry of the first message, so neither round reached the screen's log.
        EXPECT_EQ(Screen().log.size(), 1u);
        EXPECT_TRUE(quiet.Lines().empty());
        GetMessageHandler()->Enable();
    }
    // The map is a local object and the installed pointer is global, so it must be withdrawn
    // before the test returns.
    InstallGraphicalMap(nullptr);
}

TEST_F(MessageDialogWorld, MapTextStandsAtTheProvinceElseTheFirstThenTheSecondTagsCapital) {
    CTextMap map;
    InstallGraphicalMap(&map);
    // With the popup off, a message here leaves a map text and a log entry and builds no window.
    GetMessageHandler()->Find("PLAIN")->SetPopup(false);
    // The order of choice is province, first tag, second tag. Row one names ORM but stands at 3,
    // the given province, though that belongs to VEL. Row two falls back to ORM's capital 4, row
    // three to VEL's capital 2, and row four has no place left and shows nothing.
    const struct {
        const char* first;
        int32_t province;
        const char* second;
        const char* shown;
    } cases[] = {{"ORM", 3, "VEL", "3 MessageMapText At X"},
                 {"ORM", 0, "VEL", "4 MessageMapText At X"},
                 {"XXX", 0, "VEL", "2 MessageMapText At X"},
                 {"XXX", 0, "XXX", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        map.texts.clear();
        // Id 0 in the table means no province and becomes a null pointer.
        ShowMessage(Msg("PLAIN", Params({{"WHO", "X"}}), c.first, c.province ? &P(c.province) : nullptr, c.second));
        EXPECT_EQ(map.texts, c.shown ? std::vector<std::string>{c.shown} : std::vector<std::string>{});
    }
    InstallGraphicalMap(nullptr);
}

// A chat line, a name or a number was looked up as a text key: each added
// an entry showing itself, with a missing-key line. Now only a held key is
// localised, the rest shown as it stands.
TEST_F(MessageDialogWorld, ParameterValuesThatAreNoKeysStayPlainText) {
    CTextMap map;
    InstallGraphicalMap(&map);
    // Taken before the first message, so the check at the end shows that none of the lookups
    // between added an entry.
    const size_t entries = GetTextDatabase()->GetEntryCount();
    SetLastOpenedFileName("game.txt");
    CLogCapture log;
    MessageParameterList parameters;
    // The third field marks typed text, which is never looked up. The value holds $B$ to show that
    // a replaced value is not searched again for parameters: it comes out as "a $B$ c".
    parameters.Append({"WHO", "a $B$ c", true});
    parameters.Append({"N", "17"});
    const CMessage chat = Msg("PLAIN", parameters, "VEL");
    ShowMessage(chat);
    // The same message is shown twice, by the dispatcher and by a popup built here, so that the
    // popup's line can be read through the test's own pointer.
    auto popup = Popup(chat);
    EXPECT_EQ(Label(*popup, "Line1")->GetText(), "One a $B$ c");
    EXPECT_EQ(map.texts, (std::vector<std::string>{"2 MessageMapText At a $B$ c"}));
    EXPECT_NE(chat.GetLogText().find(" Log a $B$ c 17"), std::string::npos) << chat.GetLogText();
    // A held key is localised; a chat line never is.
    EXPECT_NE(Msg("PLAIN", Params({{"WHO", "YES"}})).GetLogText().find(" Log Aye "), std::string::npos);
    // The same word as the line before, now marked as typed. YES has an entry in the texts, yet it
    // must stay YES and not turn into Aye.
    MessageParameterList typed;
    typed.Append({"WHO", "YES", true});
    EXPECT_NE(Msg("PLAIN", typed).GetLogText().find("Log YES"), std::string::npos);
    EXPECT_EQ(GetTextDatabase()->GetEntryCount(), entries);
    for (const SCapturedLogLine& line : log.Lines()) EXPECT_NE(line.channel, LOG_TEXT_WARNINGS) << line.text;
    SetLastOpenedFileName("none");
    InstallGraphicalMap(nullptr);
}

// --- the dialog base -------------------------------------------------------------------

TEST_F(MessageDialogWorld, AnUnknownDialogTypeIsOneErrorLineAndGoesTheNextFrame) {
    CLogCapture log;
    // The screen takes the dialog even though it has no window. Its place in the list is what lets
    // the next frame remove it.
    Screen().AddUpdateable(std::make_unique<CKT7Dialog>(Screen(), "NoSuchDialog"));
    EXPECT_EQ(ErrorLines(log), (std::vector<std::string>{"No dialog window type is named NoSuchDialog\n"}));
    EXPECT_EQ(Screen().GetUpdateableCount(), 1u);
    // One pass over the list is one frame. The dialog reports itself finished there and is
    // dropped, so a missing type costs one log line and no lasting entry.
    Screen().UpdateUpdateables();
    EXPECT_EQ(Screen().GetUpdateableCount(), 0u);
}

TEST_F(MessageDialogWorld, ShieldsTakeBothTagsOneTagTwiceOrStayAsTheyAre) {
    // With one valid tag both sides show it, whichever position it came in: VEL with XXX gives VEL
    // twice, XXX with ORM gives ORM twice. With none, nothing is set.
    const struct {
        const char* first;
        const char* second;
        const char* left;
        const char* right;
    } cases[] = {{"VEL", "ORM", "VEL", "ORM"}, {"VEL", "XXX", "VEL", "VEL"}, {"XXX", "ORM", "ORM", "ORM"},
                 {"XXX", "XXX", nullptr, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        auto popup = Popup(Msg("PLAIN", {}, c.first, nullptr, c.second));
        const CKT7DialogGui& window = *popup->GetWindow();
        ASSERT_NE(window.GetShield("LeftShield"), nullptr);
        // A shield that was given no country holds -1; otherwise the value is the tag's index.
        EXPECT_EQ(window.GetShield("LeftShield")->GetValue(), c.left ? Tag(c.left).GetIndex() : -1);
        EXPECT_EQ(window.GetShield("RightShield")->GetValue(), c.right ? Tag(c.right).GetIndex() : -1);
    }
}

// --- the default popup ---------------------------------------------------------------

// Headless texts measure 0 high: each shown line stands its gap below the
// last; empty and "*" lines keep their place and take no room.
TEST_F(MessageDialogWorld, DefaultPopupStacksTheShownLinesAndSizesItsBackground) {
    // With the header at y 10: PLAIN's Line1 stands at 10 + 4 = 14. SIX's Line2 takes the other
    // gap, 10 + 9 = 19, then Line3 is 19 + 4 = 23 and Line6, past two empty lines, 23 + 4 = 27.
    // Lines not shown keep the y of the gui text, such as 501.
    const struct {
        const char* type;
        std::vector<int16_t> lineY;
        int16_t height;
    } cases[] = {
        // Line1 D.y under the header; Line2 "*".
        {"PLAIN", {14, 501, 502, 503, 504, 505}, 14 + 30 + 6},
        // Line2 takes D2.y though Line1 is empty.
        {"SIX", {500, 19, 23, 503, 504, 27}, 27 + 30 + 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto popup = Popup(Msg(c.type));
        for (int32_t i = 1; i <= 6; ++i)
            EXPECT_EQ(Label(*popup, ("Line" + std::to_string(i)).c_str())->GetPosition().y, c.lineY[i - 1]) << i;
        // The width stays as the window type gives it and the height is worked out from the last
        // shown line: 14 + 30 + 6 = 50 for PLAIN, 27 + 30 + 6 = 63 for SIX. The declared height of
        // 200 is not used.
        EXPECT_EQ(popup->GetBackgroundSize(), (SGuiPoint{300, c.height}));
        // The three buttons move with the new bottom edge, hidden or not: at y 20 for PLAIN and 33
        // for SIX.
        for (const char* name : {"CenterOK", "AgreeButton", "DeclineButton"})
            EXPECT_EQ(Button(*popup, name)->GetPosition().y, c.height - 30) << name;
    }
    // The text "*" is turned into an empty label and never appears on the screen as a star.
    EXPECT_EQ(Label(*Popup(Msg("PLAIN")), "Line2")->GetText(), "");
}

TEST_F(MessageDialogWorld, AnswerButtonsByTheOptionAndTheCallback) {
    std::vector<int32_t> answers;
    // Captured by reference, so changing it between clicks changes what the owner returns for the
    // same popup.
    bool keepOpen = true;
    // The return value decides what a decline does: true leaves the popup open, false closes it.
    const FMessageCallback owner = [&](const CMessage& message, int32_t answer) {
        EXPECT_EQ(message.GetType()->GetName(), "ASK");
        answers.push_back(answer);
        return keepOpen;
    };
    // Option and callback: decline answers 0 and may stay; agree closes.
    auto asked = Popup(Msg("ASK"), owner);
    EXPECT_FALSE(Button(*asked, "CenterOK")->IsVisible());
    // There is no text for ASK_BTN2, so the key itself is the caption. It also shows which suffix
    // the agree button takes: BTN2, while CenterOK takes BTN1.
    EXPECT_EQ(Button(*asked, "AgreeButton")->GetText(), "ASK_BTN2");
    Button(*asked, "DeclineButton")->Click();
    // A popup that stayed open can be answered again; each click calls the owner once more with 0.
    Button(*asked, "DeclineButton")->Click();
    EXPECT_EQ(answers, (std::vector<int32_t>{0, 0}));
    EXPECT_TRUE(asked->IsActive());
    keepOpen = false;
    // The third call. Because the owner now returns false, the popup closes, and the total of
    // three is what the checks below count on.
    Button(*asked, "DeclineButton")->Click();
    EXPECT_FALSE(asked->IsActive());
    auto agreed = Popup(Msg("ASK"), owner);
    // Agreeing closes the popup without asking the owner, so the count stays at three. What
    // agreeing leads to is not this callback's concern.
    Button(*agreed, "AgreeButton")->Click();
    EXPECT_FALSE(agreed->IsActive());
    EXPECT_EQ(answers.size(), 3u);
    // Option without callback: both close.
    for (const char* name : {"AgreeButton", "DeclineButton"}) {
        auto plain = Popup(Msg("ASK"));
        Button(*plain, name)->Click();
        EXPECT_FALSE(plain->IsActive()) << name;
    }
    // No option: CenterOK alone, captioned, closes without calling.
    auto single = Popup(Msg("PLAIN"), owner);
    EXPECT_FALSE(Button(*single, "AgreeButton")->IsVisible());
    EXPECT_FALSE(Button(*single, "DeclineButton")->IsVisible());
    EXPECT_EQ(Button(*single, "CenterOK")->GetText(), "Fine");
    Button(*single, "CenterOK")->Click();
    EXPECT_FALSE(single->IsActive());
    EXPECT_EQ(answers.size(), 3u);
}

TEST_F(MessageDialogWorld, ElevenPopupsCascadeOneCounterThenWrapAndTheBribeListRaisesWithChildren) {
    std::vector<int32_t> steps;
    // Each popup is destroyed at the end of its statement, and the counter still goes on: it
    // counts popups opened, not popups standing. Both types draw from the same counter, which runs
    // through 11 values, 1 to 10 and then 0, before it repeats.
    for (int32_t i = 0; i < 12; ++i) steps.push_back(Popup(Msg(i % 2 ? "PLAIN" : "SIX"))->GetCascadeIndex());
    EXPECT_EQ(steps, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 1}));
    // The two types have the same flags and layout, so the name makes the difference. Correcting
    // the spelling in one place alone would lose the raise.
    EXPECT_TRUE(Popup(Msg("WEFCARDINABRIBE"))->IsRaisedWithChildren());
    EXPECT_FALSE(Popup(Msg("WEFCARDINALBRIBE"))->IsRaisedWithChildren());
    EXPECT_FALSE(Popup(Msg("PLAIN"))->IsRaisedWithChildren());
}

// A popup cascaded past the right or bottom edge was put 10 pixels before
// the edge, nearly off screen; now it lies 10 pixels inside.
TEST_F(MessageDialogWorld, CascadedAndSettingPlacesStayOnTheScreen) {
    // The window is 300 by 200 on a screen of 1024 by 768. In row one d = 20 moves x by 20 and y
    // by 60. In row two x would be 920 and its right edge 1220, so it becomes 714. In row three y
    // becomes 558. Row four shows that a negative x is left alone: the pull works from the right
    // and bottom edges.
    const struct {
        SGuiPoint place;
        int32_t d;
        SGuiPoint expected;
    } cascade[] = {{{100, 100}, 20, {120, 160}},
                   {{900, 100}, 20, {1024 - 300 - 10, 160}},
                   {{100, 700}, 100, {200, 768 - 200 - 10}},
                   {{-500, 900}, 0, {-500, 558}}};
    for (const auto& c : cascade)
        EXPECT_EQ(CMessageDialog::PlaceCascaded(c.place, {300, 200}, c.d, 1024, 768), c.expected);
    // A window larger than the screen would be pulled to 1024 - 2000 - 10 = -986, so the result
    // stops at 0.
    EXPECT_EQ(CMessageDialog::PlaceCascaded({0, 0}, {2000, 2000}, 10, 1024, 768), (SGuiPoint{0, 0}));
    // The window opens at the mouse's x and 150 above its y: 400 gives 250. Near the corner it is
    // held inside without a margin: x at 1024 - 200 = 824, and y at 768 - 160 = 608 where 760 -
    // 150 would be 610. Near the top, 40 - 150 is negative and becomes 0.
    const struct {
        SGuiPoint mouse;
        SGuiPoint expected;
    } setting[] = {{{500, 400}, {500, 250}}, {{1020, 760}, {824, 608}}, {{10, 40}, {10, 0}}};
    for (const auto& c : setting)
        EXPECT_EQ(CMessageDialog::PlaceSettingWindow(c.mouse, {200, 160}, 1024, 768), c.expected);
}

// --- the battle popups -------------------------------------------------------------------

TEST_F(MessageDialogWorld, LandReportShieldsIconsAndLabels) {
    // The report's flag parameters carry the country's index as text, not its tag, hence the
    // conversion.
    const std::string vel = std::to_string(Tag("VEL").GetIndex());
    auto popup = Popup(Msg("LANDBATTLEOVER", Params({{"OURFLAG", vel},
                                                     {"OURFLAG", "4"},
                                                     {"ENEMYFLAG", "5"},
                                                     {"OURFLAG", "999"},
                                                     {"OURFLAG", "VEL"},
                                                     {"WINORLOSE", "YES"},
                                                     {"OURFIRE", "3"},
                                                     {"OURLEADER", "Ulrik"},
                                                     {"OURLEADER", "Brand"},
                                                     {"UNKNOWN", "x"}})));
    const CKT7DialogGui& window = *popup->GetWindow();
    // A shield's name ends in its offset, and its x is that offset from the side's start: 25 + 20
    // = 45 for OURFLAG20. The sides count separately, so ENEMYFLAG starts again at 0. The refused
    // 999 uses up no place, so the entry after it becomes OURFLAG40.
    const struct {
        const char* name;
        int16_t x;
        int32_t country;
    } shields[] = {{"OURFLAG0", 25, Tag("VEL").GetIndex()}, {"OURFLAG20", 45, 4}, {"OURFLAG40", 65, 0},
                   {"ENEMYFLAG0", 255, 5}};
    for (const auto& s : shields) {
        SCOPED_TRACE(s.name);
        CGuiObject* shield = window.GetChild(s.name);
        ASSERT_NE(shield, nullptr);
        EXPECT_EQ(shield->GetPosition(), (SGuiPoint{s.x, 45}));
        EXPECT_EQ(shield->GetValue(), s.country);
    }
    // 999 is past the country table: no shield; "VEL" is no number: 0.
    EXPECT_EQ(window.GetChild("OURFLAG60"), nullptr);
    // YES has the text Aye, but a report's value is shown as given and not looked up.
    EXPECT_EQ(window.GetTextLabel("winORLose")->GetText(), "YES");
    // A label given twice keeps the later value, unlike the flags, which add up. The parameter
    // UNKNOWN matches no element and is passed over.
    EXPECT_EQ(window.GetTextLabel("OurLeader")->GetText(), "Brand");
    // No text line adds height here, so 30 + 6 is all that remains of the declared 300, and the
    // button stands at 36 - 30 = 6.
    EXPECT_EQ(popup->GetBackgroundSize(), (SGuiPoint{400, 30 + 6}));
    EXPECT_EQ(window.GetButton("CenterOK")->GetPosition().y, 6);
}

TEST_F(MessageDialogWorld, NavalReportListsTheNonEmptyCapturesAndSkipsAbsentEnemyTransports) {
    CLogCapture log;
    // The window type has the label for our transports but none for the enemy's, so
    // ENEMYTRANSSTART finds no element. That must be passed over without an error line, as the
    // last check confirms.
    auto popup = Popup(Msg("NAVALBATTLEOVER", Params({{"CAPTURE", "None taken:"},
                                                      {"CAPTURE", ""},
                                                      {"CAPTURE", "Swan"},
                                                      {"CAPTURE", "Hawk"},
                                                      {"OURTRANSSTART", "3"},
                                                      {"ENEMYTRANSSTART", "2"}})));
    CListboxWidget* list = popup->GetWindow()->GetListbox("captured_ships");
    ASSERT_NE(list, nullptr);
    std::vector<std::string> rows;
    // The rows come in the order of the parameters, with the empty one dropped and no blank row in
    // its place.
    for (CStandardlistboxItem* row : list->GetRows())
        rows.push_back(row->GetWindow()->GetInstantTextBox("text")->GetText());
    EXPECT_EQ(rows, (std::vector<std::string>{"None taken:", "Swan", "Hawk"}));
    EXPECT_EQ(popup->GetWindow()->GetTextLabel("Our_unit_type_1_4_text")->GetText(), "3");
    EXPECT_TRUE(ErrorLines(log).empty());
}

// --- the new-colony popup ---------------------------------------------------------------

TEST_F(MessageDialogWorld, NewColonyButtonsFocusKeysAndTheSendButton) {
    std::vector<int32_t> answers;
    // Returns true for 0 and false for 1, so in one popup the first button leaves it open and the
    // second closes it.
    const FMessageCallback owner = [&answers](const CMessage&, int32_t answer) {
        answers.push_back(answer);
        return answer == 0;
    };
    // The parameter names are matched by case: "cost" does not overwrite the 12.5 of COST.
    // PROVINCETEXT_NATIVES is found inside the inner window, and PROVINCETEXT_TAX_VALUE has no
    // element in this fixture.
    auto popup = Popup(Msg("COLSUCCESS", Params({{"PROVINCE_ID", "5"},
                                                 {"COST", "12.5"},
                                                 {"cost", "lower"},
                                                 {"TITLE", "Nyhavn"},
                                                 {"PROVINCETEXT_NATIVES", "900"},
                                                 {"PROVINCETEXT_TAX_VALUE", "2"},
                                                 {"FAILED", "no"}})),
                       owner);
    const CKT7DialogGui& window = *popup->GetWindow();
    // The id text is turned into the map's own province object, so the pointers can be compared.
    EXPECT_EQ(popup->GetColonyProvince(), &P(5));
    EXPECT_EQ(window.GetTextLabel("Cost_Text_Value")->GetText(), "12.5");
    EXPECT_EQ(window.GetTextLabel("failed")->GetText(), "no");
    EXPECT_EQ(window.GetSubWindow("infoWidow")->GetTextLabel("provincetext_natives")->GetText(), "900");
    EXPECT_EQ(window.GetEditBox("Title")->GetText(), "Nyhavn");
    // The title has the focus from the start, so the player can type the colony's name without
    // clicking first.
    EXPECT_EQ(m_gui.GetFocus(), window.GetEditBox("Title"));
    // VEL has no colonist to send.
    EXPECT_FALSE(window.GetButton("NewColSendButton")->IsEnabled());
    // Answers 0; the owner returns true, so the popup stays for the second answer.
    window.GetButton("GotoButton")->Click();
    EXPECT_TRUE(popup->IsActive());
    // Enabled by hand, since without a colonist the popup turned the button off and the click
    // could not be tested.
    window.GetButton("NewColSendButton")->Enable();
    window.GetButton("NewColSendButton")->Click();
    EXPECT_EQ(answers, (std::vector<int32_t>{0, 1}));
    EXPECT_FALSE(popup->IsActive());
    // Ids outside the map's provinces set none; without one the button stays.
    for (const char* id : {"0", "-3", "100000", "x"}) {
        // Covers zero, a negative id, one past the map and text that is no number. All four end as
        // a null province and not as a failed lookup.
        auto other = Popup(Msg("COLSUCCESS", Params({{"PROVINCE_ID", id}})), owner);
        EXPECT_EQ(other->GetColonyProvince(), nullptr) << id;
        EXPECT_TRUE(other->GetWindow()->GetButton("NewColSendButton")->IsEnabled()) << id;
    }
}

// The new-colony popup's two answer buttons called the owner's answer
// without asking whether there was one: a message without it left them
// dead (or worse). Now either button only closes such a popup, posting
// nothing but the typed name of the player's colony.
TEST_F(MessageDialogWorld, NewColonyButtonsWithoutAnAnswerOnlyClose) {
    for (const char* button : {"GotoButton", "NewColSendButton"}) {
        SCOPED_TRACE(button);
        // Each pass expects exactly one posted command, so what the pass before posted must go
        // first.
        m_local.clear();
        // Province 3 is the player's own and the given title differs from its name, so closing has
        // a rename to post.
        auto popup = Popup(Msg("COLSUCCESS", Params({{"PROVINCE_ID", "3"}, {"TITLE", "Nyhavn"}})));
        ASSERT_FALSE(popup->HasCallback());
        popup->GetWindow()->GetButton(button)->Enable();
        popup->GetWindow()->GetButton(button)->Click();
        EXPECT_FALSE(popup->IsActive());
        // The popup has already closed. A second click must add nothing, which the count of one
        // below checks.
        popup->GetWindow()->GetButton(button)->Click();
        ASSERT_EQ(m_local.size(), 1u);
        const auto* rename = dynamic_cast<const CChangeProvinceNameCommand*>(m_local.front().get());
        ASSERT_NE(rename, nullptr);
        EXPECT_EQ(rename->GetName(), "Nyhavn");
    }
}

// The owners that tell of their own changes (ideas, governments, rebels'
// demands, subsidies, takeovers, decisions, event options, missions) bind
// no answer: should one of their types ever take the new-colony layout,
// its two buttons only close it and post nothing.
TEST_F(MessageDialogWorld, NewColonyButtonsOfOwnersWithoutAnAnswerOnlyClose) {
    const char* const keys[] = {"NEWIDEAWE", "NEWFOGOTHER", "REBELACCEPTANCEUS", "WARSUBSIDIES",
                                "ALLYTAKEOVER", "PROVDECISIONUS", "EVENTHAPPENUS", "MISSIONCANCELUS"};
    std::string types;
    // Builds the type text in the form SetUp reads, since these types are not among those it adds.
    for (const char* key : keys) types += std::string(key) + " = { popup = yes }\r\n";
    Read(types, [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
    for (const char* key : keys) {
        GetMessageHandler()->Find(key)->SetPopupKind(CMessageType::POPUP_NEW_COLONY);
        for (const char* button : {"GotoButton", "NewColSendButton"}) {
            SCOPED_TRACE(std::string(key) + " " + button);
            // No PROVINCE_ID is given, so there is no colony to rename. That is why nothing at all
            // is posted here, while the test above expects one rename.
            auto popup = Popup(Msg(key, Params({{"COUNTRY", "Velmar"}}), "VEL"));
            ASSERT_FALSE(popup->HasCallback());
            popup->GetWindow()->GetButton(button)->Enable();
            popup->GetWindow()->GetButton(button)->Click();
            EXPECT_FALSE(popup->IsActive());
        }
        // The types belong to the handler and not to this test, so the layout is put back after
        // each key.
        GetMessageHandler()->Find(key)->SetPopupKind(CMessageType::POPUP_DEFAULT);
    }
    EXPECT_TRUE(m_local.empty());
}

// The rename was posted on commit and again from the destructor, for any
// owned province: now once per new name, for the player's own colony, on
// Return or a closing button, never at teardown.
TEST_F(MessageDialogWorld, ColonyRenamePostedOncePerNewNameForThePlayersColonyOnly) {
    // Returns false for either answer, so both buttons close the popup.
    const FMessageCallback closes = [](const CMessage&, int32_t) { return false; };
    // Lists only the renames, as "3 Nyhavn", so other commands posted by the popup would not
    // disturb the comparison.
    const auto renames = [this] {
        std::vector<std::string> names;
        for (const auto& command : m_local)
            if (const auto* rename = dynamic_cast<const CChangeProvinceNameCommand*>(command.get()))
                names.push_back(std::to_string(rename->GetLocation()) + " " + rename->GetName());
        return names;
    };
    // The province's present name is used as the title, so the first commit finds nothing changed
    // and posts nothing.
    const std::string name = P(3).GetName();
    {
        auto popup = Popup(Msg("COLSUCCESS", Params({{"PROVINCE_ID", "3"}, {"TITLE", name}})), closes);
        CEditBox* title = popup->GetWindow()->GetEditBox("Title");
        popup->CommitColonyName();  // unchanged
        title->SetText("Nyhavn");
        popup->CommitColonyName();
        // The second commit of the same name is silent: a name is compared with the last one
        // posted, not just with the province's name, which no posted command has changed yet.
        popup->CommitColonyName();
        popup->GetWindow()->GetButton("GotoButton")->Click();  // closes: same name again
        // An empty name is never posted, so clearing the field cannot leave a province without a
        // name.
        title->SetText("");
        popup->CommitColonyName();
    }
    EXPECT_EQ(renames(), (std::vector<std::string>{"3 Nyhavn"}));
    m_local.clear();
    {
        // Torn down with a new name typed: nothing.
        auto popup = Popup(Msg("COLSUCCESS", Params({{"PROVINCE_ID", "3"}})), closes);
        // Typed but not committed. The popup is destroyed at the end of this block, and its
        // destructor must not post the name.
        popup->GetWindow()->GetEditBox("Title")->SetText("Ostby");
    }
    {
        // ORM's province.
        auto popup = Popup(Msg("COLSUCCESS", Params({{"PROVINCE_ID", "4"}})), closes);
        // Province 4 belongs to ORM. Neither the commit nor the closing button may rename it,
        // although the typed name is new.
        popup->GetWindow()->GetEditBox("Title")->SetText("Ostby");
        popup->CommitColonyName();
        popup->GetWindow()->GetButton("NewColSendButton")->Enable();
        popup->GetWindow()->GetButton("NewColSendButton")->Click();
    }
    // Covers both blocks above, as the list was cleared before them.
    EXPECT_TRUE(renames().empty());
}

// --- function messages and the settings window --------------------------------------------

TEST_F(MessageDialogWorld, AFunctionMessageCallsBackOnceWithTheAnswer) {
    std::vector<int32_t> answers;
    // Calls the handler directly, because this form takes the callback along with the message.
    GetMessageHandler()->ShowMessage(Msg("ASK"), [&answers](const CMessage& message, int32_t answer) {
        EXPECT_EQ(message.GetType()->GetName(), "ASK");
        answers.push_back(answer);
        return true;
    });
    ASSERT_EQ(Screen().log.size(), 1u);
    // The log entry carries the callback, so it can be answered from the log while the popup is
    // still open. Activate hands back the owner's return value, here true.
    EXPECT_TRUE(Screen().log[0]->Activate());
    EXPECT_EQ(answers, (std::vector<int32_t>{0}));
    // A clone keeps the callback. With the option chosen it answers 1; the entry before it, with
    // no option chosen, answered 0.
    auto copy = Screen().log[0]->Clone();
    copy->SetOptionChosen(true);
    copy->Activate();
    EXPECT_EQ(answers, (std::vector<int32_t>{0, 1}));
    // Its popup's decline answers through the same callback.
    EXPECT_EQ(Screen().GetUpdateableCount(), 1u);
    // Without a callback Activate has nobody to call and returns false.
    EXPECT_FALSE(CMessage(Msg("ASK")).Activate());
}

TEST_F(MessageDialogWorld, SettingWindowOkWritesTheChangeCancelKeepsTheType) {
    CMessageType& type = *GetMessageHandler()->Find("PLAIN");
    const std::string file = "custom_types.txt";
    {
        CMessageSettingWindow window(Screen(), "MessageSettingWindow", type);
        // Set before a button is clicked, so that OK writes to the test's own file.
        window.SetCustomFile(file);
        EXPECT_TRUE(window.GetWindow()->GetCheckBox("popup_button")->IsChecked());
        // Two boxes are changed and then cancelled, one turned off and one turned on, so the
        // checks below would notice a change in either direction.
        window.GetWindow()->GetCheckBox("log_button")->ClearQuiet();
        window.GetWindow()->GetCheckBox("pause_button")->SetCheckedQuiet();
        window.GetWindow()->GetButton("cancel_button")->Click();
        // Update returns false once a button has closed the window, which tells the screen's list
        // to drop it.
        EXPECT_FALSE(window.Update());
        EXPECT_TRUE(type.IsLog());
        EXPECT_FALSE(type.IsPausePopup());
    }
    {
        // A new window on the same type starts again from the type's values, so one change is
        // enough here.
        CMessageSettingWindow window(Screen(), "MessageSettingWindow", type);
        window.SetCustomFile(file);
        window.GetWindow()->GetCheckBox("pause_button")->SetCheckedQuiet();
        window.GetWindow()->GetButton("ok_button")->Click();
        EXPECT_FALSE(window.Update());
    }
    EXPECT_TRUE(type.IsPausePopup());
    // Read in binary, so the text is compared as written, without line ends being translated.
    std::ifstream in(file, std::ios::binary);
    std::stringstream written;
    written << in.rdbuf();
    const std::string text = written.str();
    const size_t plain = text.find("PLAIN");
    ASSERT_NE(plain, std::string::npos);
    EXPECT_NE(text.find("pausepopup=yes", plain), std::string::npos) << text;
    // The setting has to stand after PLAIN and before SIX, the next type read, so it belongs to
    // PLAIN's entry and not to another type's.
    EXPECT_LT(text.find("pausepopup=yes", plain), text.find("SIX"));
}

// A right click on a popup's background opens the settings window of its type.
TEST_F(MessageDialogWorld, RightClickOpensTheSettingsWindow) {
    auto popup = Popup(Msg("PLAIN"));
    const size_t before = Screen().GetUpdateableCount();
    // Calls the handler of the click directly, with the background as the object clicked, so no
    // mouse event is needed.
    popup->OpenMessageSettings(*popup->GetWindow()->GetBackground());
    // One more entry, the settings window. The popup belongs to the test and was not in the count
    // before either.
    EXPECT_EQ(Screen().GetUpdateableCount(), before + 1);
    EXPECT_TRUE(popup->IsActive());
}

// --- the dialog window -----------------------------------------------------------------------

TEST_F(MessageDialogWorld, DialogWindowShieldsTitlesAndAMissingDeclineButton) {
    CInput reader = CInput::Text(
        "guitypes = { kt7dialogtype = { name = \"Ask\" size = { x = 200 y = 100 } background = \"bg\"\n"
        "  guiButtonType = { name = \"bg\" } guiButtonType = { name = \"AgreeButton\" }\n"
        "  textBoxType = { name = \"Title\" } textBoxType = { name = \"Description\" }\n"
        "  shieldtype = { name = \"LeftShield\" } shieldtype = { name = \"LeftShield\" position = { x = 5 y = 5 } } } }\n",
        "ask.gui");
    m_gui.Read(*reader);
    // Resolved a second time, because the type was read after SetUp had resolved the first set.
    m_gui.ResolveTypes();
    CKT7Dialog dialog(Screen(), "Ask");
    ASSERT_NE(dialog.GetWindow(), nullptr);
    const CKT7DialogGui& window = *dialog.GetWindow();
    // A shield named twice is one shield.
    EXPECT_EQ(window.GetShields().size(), 1u);
    dialog.SetLeftShield(Tag("ORM"));
    // This window has no RightShield. Setting it must do nothing, so callers need not know which
    // shields a layout has.
    dialog.SetRightShield(Tag("VEL"));
    EXPECT_EQ(window.GetShield("LeftShield")->GetValue(), Tag("ORM").GetIndex());
    dialog.SetTitle("T");
    dialog.SetDescription("D");
    EXPECT_EQ(window.GetTextLabel("Title")->GetText(), "T");
    EXPECT_EQ(window.GetTextLabel("Description")->GetText(), "D");
    // Hiding the dialog has to reach the shields as well, which the window holds in a list of its
    // own.
    dialog.Hide();
    EXPECT_FALSE(window.GetShield("LeftShield")->IsVisible());
    dialog.Show();
    EXPECT_TRUE(window.GetShield("LeftShield")->IsVisible());
    // No decline button: agree still closes it.
    EXPECT_TRUE(dialog.Update());
    window.GetButton("AgreeButton")->Click();
    // False after the click: the dialog is closed and a screen holding it would drop it in that
    // frame.
    EXPECT_FALSE(dialog.Update());
}

TEST_F(MessageDialogWorld, AMissingPopupElementIsOneErrorLineAndTheRestIsBuilt) {
    CInput reader = CInput::Text(
        "guitypes = { kt7dialogtype = { name = \"Thin\" size = { x = 200 y = 100 }\n"
        "  textBoxType = { name = \"Header\" } textBoxType = { name = \"Line1\" }\n"
        "  guiButtonType = { name = \"AgreeButton\" } guiButtonType = { name = \"DeclineButton\" } } }\n",
        "thin.gui");
    m_gui.Read(*reader);
    m_gui.ResolveTypes();
    // Starts after the gui text has been read, so it holds just the lines logged while the popup
    // is built.
    CLogCapture log;
    // The window type is named directly and not taken from the message's kind, which would give
    // the default popup.
    CMessageDialog popup(Screen(), Msg("PLAIN"), {}, "Thin");
    // The message has no WHO parameter, so the gap in "One $WHO$" is filled with a marker and the
    // parameter's name. A forgotten parameter can thus be seen on the screen.
    EXPECT_EQ(Label(popup, "Line1")->GetText(), "One NO_TEXT_FOR_KEY WHO");
    std::vector<std::string> missing = ErrorLines(log);
    // The exact list also shows what is optional: this window has neither shields nor a
    // background, and no line is logged for them.
    EXPECT_EQ(missing, (std::vector<std::string>{"The popup window Thin has no element Line2\n",
                                                 "The popup window Thin has no element Line3\n",
                                                 "The popup window Thin has no element Line4\n",
                                                 "The popup window Thin has no element Line5\n",
                                                 "The popup window Thin has no element Line6\n",
                                                 "The popup window Thin has no element CenterOK\n"}));
    EXPECT_TRUE(popup.IsActive());
}
