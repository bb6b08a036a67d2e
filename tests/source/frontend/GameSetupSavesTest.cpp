// The set-up screen's saved games over the tiny world (recording device,
// the Linux system's files): the list of a temporary save folder, the
// single-player load and its reset, and the transfer between machines with
// fake transfers: the host's announcement and progress rows, its own load of
// the bytes it sent, late joiners, a lost connection; a joiner's own copy,
// the received bytes checked before anything is stored or announced, and the
// peer's file name kept inside the save folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FrontEndTestSupport.h"
#include "commands/FileTransferCommands.h"
#include "commands/RegisterCommands.h"
#include "commands/SetupCommands.h"
#include "core/Blob.h"
#include "core/Compression.h"
#include "core/Exception.h"
#include "countryview/ViewText.h"
#include "core/MemoryFile.h"
#include "country/Country.h"
#include "country/CountryAccess.h"
#include "country/CountryDatabase.h"
#include "data/Keywords.h"
#include "data/Writer.h"
#include "frontend/Bookmark.h"
#include "frontend/FrontEnd.h"
#include "frontend/FrontEndState.h"
#include "frontend/GameSetup.h"
#include "frontend/MultiplayerMode.h"
#include "frontend/SavegameItem.h"
#include "game/GameGraphicsFactory.h"
#include "game/GameState.h"
#include "game/HashLog.h"
#include "game/KT7Application.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/FixedWindow.h"
#include "gui/InstantTextBox.h"
#include "gui/ScrollingListbox.h"
#include "main/StartUp.h"
#include "map/Map.h"
#include "map/Province.h"
#include "mapview/KT7GraphicalMapFactory.h"
#include "mapview/KT7Graphics.h"
#include "military/War.h"
#include "platform/LinuxSystem.h"
#include "rules/Settings.h"
#include "session/Session.h"
#include "source/main/GameDataCopy.h"
#include "source/main/GeneratedHistoryStart.h"
#include "source/map/RecordingGraphicalMap.h"
#include "support/LogCapture.h"
#include "support/RecordingSession.h"
#include "system/Input.h"
#include "system/System.h"
#include "system/WindowSystem.h"

namespace fs = std::filesystem;

namespace {

CBlob SavesBlob(const std::string& text) {
    CBlob blob;
    blob.Append(text.data(), text.size());
    return blob;
}

// The size is taken from the blob and not from a closing zero, so bytes of value zero inside the
// data are kept.
std::string SavesText(const CBlob& blob) {
    return std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize());
}

// Reads the file byte for byte. A file that cannot be opened gives an empty text and no error, so
// a comparison with a real save fails for a missing file too.
std::string ReadWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Makes the folders on the way, so a test need not create the save folder first, and replaces a
// file already there. The stream is a temporary that closes at the end of the statement, so the
// bytes are written before a caller sets the file's time.
void WriteWholeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Sets both the access and the write time, in whole seconds. The ASSERT leaves only this function,
// so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
void SetWriteTime(const fs::path& path, int64_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// The host's sending transfer: keeps what it was given; an error from its
// first pump on when asked.
class CFakeSendTransfer : public CLargeFile {
public:
    // Enters itself in the fixture's list, which is how a test reaches transfers that the set-up
    // screen owns. The list must outlive the transfer, because the destructor writes to it.
    CFakeSendTransfer(int32_t machine, std::vector<CFakeSendTransfer*>& made, bool fails)
        : CLargeFile(CId(), machine), m_made(made), m_fails(fails) {
        m_made.push_back(this);
    }
    // Takes itself out again, so the list holds living transfers and no dangling pointers. An
    // empty list therefore also proves that the screen has let its transfers go.
    ~CFakeSendTransfer() override { std::erase(m_made, this); }
    // Keeps a copy of what would go over the line, in the packed form the host hands over, and
    // sets the total as a size in bytes.
    void Send(const CBlob& data) override {
        sent = data;
        SetTotal(static_cast<int64_t>(data.GetSize()));
    }
    // Sets the error on every pump and not just on the first. The lost-connection test needs that,
    // to show that a repeated error is reported once.
    void Update() override {
        ++pumps;
        if (m_fails) SetError(CTcpException(1, "Fake", "TCP Error: 104 the peer went away.", 104));
    }
    CBlob sent;
    int32_t pumps = 0;

private:
    // The fixture's m_sends, held by reference.
    std::vector<CFakeSendTransfer*>& m_made;
    // Fixed when the transfer is made; changing m_failingSends later has no effect on it.
    bool m_fails;
};

// A joiner's receiving transfer that holds all its bytes at once.
class CFakeReceivedTransfer : public CLargeFile {
public:
    // The data value is the CRC that the host announced with the name. It is given apart from the
    // bytes, so a test can let the two disagree.
    CFakeReceivedTransfer(const std::string& name, int32_t dataValue, CBlob bytes)
        : CLargeFile(CId(), -1), m_bytes(std::move(bytes)) {
        SetNameAndData(name, dataValue);
    }
    // Points into this object, so the pointer is good only while the transfer lives.
    const CBlob* GetData() const override { return &m_bytes; }

private:
    CBlob m_bytes;
};

// A real front end over a small world, with the network replaced at both ends. Host tests go
// through m_sends and OnTransferProgress, joiner tests through Receive and a recording session.
// Loading is seen in the game state, messages in the chat log and commands in m_posts.
class GameSetupSavesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The system comes first because the world's start works with files; TearDown removes it
        // last for the same reason.
        SetSystem(std::make_unique<CLinuxSystem>());
        PrepareFrontEndFolder(m_dir);
        ASSERT_NO_FATAL_FAILURE(StartFrontEndWorld(m_dir, m_startUp, m_map, true));
        m_frontEnd = EnterFrontEnd(App(), m_mouse, m_keyboard);
        m_setup = dynamic_cast<CGameSetup*>(m_frontEnd->GetView(CFrontEnd::VIEW_GAME_SETUP));
        ASSERT_NE(m_setup, nullptr);
        auto* menu = dynamic_cast<CFrontEndState*>(m_frontEnd->GetView(CFrontEnd::VIEW_MAIN_MENU));
        ASSERT_NE(menu, nullptr);
        // Goes in through the main menu, as a player does, so the set-up screen is entered and not
        // merely fetched. The tests start in single player and change the mode themselves.
        menu->OnSinglePlayer();
        ASSERT_EQ(m_frontEnd->GetCurrentViewIndex(), CFrontEnd::VIEW_GAME_SETUP);
        // Watching starts after the menu step, so the counts leave out whatever was posted on the
        // way in.
        Session()->SetPostWatcher(&m_posts);
        // The maker runs once for each transfer and reads m_failingSends at that moment, so a test
        // must set the flag before it checks a save.
        m_setup->SetSaveTransferMaker([this](int32_t machine) -> std::unique_ptr<CLargeFile> {
            return std::make_unique<CFakeSendTransfer>(machine, m_sends, m_failingSends);
        });
        for (CCountry* country : LandedCountries())
            if (country->GetCapitalProvince()) m_countries.push_back(country);
        // Two countries are needed so that two saves can differ in their player as well as in
        // their date.
        ASSERT_GE(m_countries.size(), 2u);
    }
    void TearDown() override {
        // A joiner test has put its own recording session into the front end. The application's
        // session goes back first, so that leaving the front end works with the session it was
        // entered with.
        if (m_joinerSession) m_frontEnd->SetSession(App().GetSession());
        LeaveFrontEnd(m_frontEnd);
        TearDownFrontEndWorld(m_startUp);
        SetSystem(nullptr);
    }

    CKT7Application& App() const { return *m_startUp.GetApplication(); }
    CGameState& State() const { return *App().GetGameState(); }
    CSession* Session() const { return m_frontEnd ? m_frontEnd->GetSession() : nullptr; }
    // The sessions run before the front end, so a command posted earlier has been carried out when
    // the screen updates. Joiner tests call the front end's Update alone, as their session only
    // records.
    void Frame() {
        App().UpdateSessions();
        m_frontEnd->Update();
    }
    // Looks the countries up anew at each call, so after a load or a failed load it tells whether
    // the world still has countries with land. Index 0 and special tags are passed over.
    static std::vector<CCountry*> LandedCountries() {
        std::vector<CCountry*> countries;
        for (int32_t index = 1; index < GetCountryDatabase()->GetCount(); ++index)
            if (CCountry* country = GetCountryDatabase()->GetCountryByIndex(index);
                country && !country->GetTag().IsSpecial() && country->GetNumOfProvinces() > 0)
                countries.push_back(country);
        return countries;
    }
    // The running game written as a save played by the country, dated so.
    std::string MakeSave(const CCountry& country, const char* date) {
        // The running game is changed for the save and then put back: the date to its old value,
        // the country to the computer. The local human controller is what makes the save name a
        // player's country.
        const CKT7Date before = State().GetCurrentDate();
        State().SetCountryController(country.GetTag(), CONTROLLER_LOCAL_HUMAN);
        State().SetCurrentDate(CKT7Date(date));
        // Written beside the save folder and not in it, and removed after reading, so it never
        // turns up as a row. The tests get the bytes and can store them under several names or cut
        // them.
        const std::string path = (m_dir.Path() / "made.kt7").string();
        std::string error;
        EXPECT_TRUE(State().Save(path, error)) << error;
        State().SetCurrentDate(before);
        State().SetCountryController(country.GetTag(), CONTROLLER_COMPUTER);
        std::string bytes = ReadWholeFile(path);
        fs::remove(path);
        return bytes;
    }
    fs::path SaveFolder() const { return m_dir.Path() / "save games"; }
    // Rows in list order, or none when there is no list. A row of another type gives a null entry,
    // so callers check before use.
    std::vector<CSavegameItem*> Rows() const {
        std::vector<CSavegameItem*> rows;
        if (CListboxWidget* list = m_setup->GetSaveGamesList())
            for (CStandardlistboxItem* row : list->GetRows()) rows.push_back(dynamic_cast<CSavegameItem*>(row));
        return rows;
    }
    static std::string RowBox(const CSavegameItem* row, const char* name) {
        const CInstantTextBox* box = row && row->GetWindow() ? row->GetWindow()->GetInstantTextBox(name) : nullptr;
        return box ? box->GetText() : std::string("<none>");
    }
    // The chat log's rows as one text without blanks (a message laid out
    // over several rows reads as one).
    std::string ChatLog() const {
        std::string text;
        if (CListboxWidget* list = m_setup->GetWindow()->GetListbox("chatlog"))
            for (CStandardlistboxItem* row : list->GetRows())
                if (row->GetWindow())
                    if (const CInstantTextBox* box = row->GetWindow()->GetInstantTextBox("messagelogtext"))
                        text += box->GetText();
        return WithoutBlanks(text);
    }
    // Used on the log and on the text searched for, since a message broken over rows loses its
    // blanks at unknown places and both sides must lose them alike.
    static std::string WithoutBlanks(std::string text) {
        std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
        return text;
    }
    static std::string Text(const char* key) { return WithoutBlanks(ViewText(key)); }
    // Searches the whole log, so a message stays found once it has been shown. A test that needs
    // to know when it came compares only the text added since.
    bool ChatShows(const char* key) const { return ChatLog().find(Text(key)) != std::string::npos; }
    // Counts the posts of one command type since SetUp.
    size_t PostedCount(int32_t keyword) const {
        size_t count = 0;
        for (const auto& command : m_posts.posted) count += command->GetCommandType() == keyword ? 1 : 0;
        return count;
    }
    // Chooses the row's save as its box's check does.
    void Check(CSavegameItem* row) {
        // Ticking the box and telling the screen are two steps here, and both are needed: the
        // first sets what the box shows, the second chooses the save. Wrap the call in
        // ASSERT_NO_FATAL_FAILURE, as a null row ends only this function.
        ASSERT_NE(row, nullptr);
        ASSERT_NE(row->GetCheckBox(), nullptr);
        row->GetCheckBox()->Check();
        m_setup->OnSaveGameChecked(*row->GetCheckBox());
    }
    // A host of the local session with joined machines of these ids.
    void BecomeHost(const std::vector<int32_t>& joiners) {
        // The joined machines exist only as players in the game state; nothing connects. Their
        // progress comes from the test through OnTransferProgress.
        SetMultiplayerMode(MULTIPLAYER_MODE_HOST);
        for (const int32_t machine : joiners) State().AddPlayer("pilot" + std::to_string(machine), machine);
    }
    // A joining machine: its session a client's that only records.
    void BecomeJoiner() {
        SetMultiplayerMode(MULTIPLAYER_MODE_JOIN);
        // Commands posted from here on are kept and not carried out, so the tests can count what a
        // joiner would tell the host.
        m_joinerSession = std::make_unique<CRecordingSession>(false);
        m_frontEnd->SetSession(m_joinerSession->Get());
    }
    // How often this machine has announced that it is done. It needs BecomeJoiner first, as there
    // is no recording session before.
    size_t JoinerDones() const {
        return m_joinerSession->GetPostedOf<CChunkReceived>().size();
    }
    void Receive(const std::string& name, int32_t dataValue, CBlob bytes) {
        auto transfer = std::make_unique<CFakeReceivedTransfer>(name, dataValue, std::move(bytes));
        // The reference is taken before the pointer is moved away. The object itself stays where
        // it is, so held remains good for as long as the screen keeps the transfer.
        CLargeFile& held = *transfer;
        m_setup->OnIncomingTransfer(std::move(transfer), held);
    }
    static CBlob Compressed(const std::string& text) {
        CBlob packed;
        EXPECT_TRUE(CompressBuffer(SavesBlob(text), packed));
        return packed;
    }
    // The CRC runs over the unpacked save, starting from 0, and is turned into a signed number
    // because a transfer's data value is an int32_t.
    static int32_t Crc(const std::string& text) {
        return static_cast<int32_t>(
            UpdateSimulationCrc(0, reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    }

    TempDir m_dir;
    CStartUp m_startUp;
    CRecordingGraphicalMap m_map;
    CNullMouse m_mouse;
    CNullKeyboard m_keyboard;
    std::unique_ptr<CFrontEnd> m_frontEnd;
    // Belongs to m_frontEnd; not to be deleted here.
    CGameSetup* m_setup = nullptr;
    CPostedCommands m_posts;
    // The living sending transfers in the order they were made; the set-up screen owns them.
    std::vector<CFakeSendTransfer*> m_sends;
    bool m_failingSends = false;
    std::vector<CCountry*> m_countries;
    // Null unless the test called BecomeJoiner, which is how TearDown knows whether to put the
    // session back.
    std::unique_ptr<CRecordingSession> m_joinerSession;
};

// --- the list ----------------------------------------------------------------------------------------------

TEST_F(GameSetupSavesTest, ListShowsTheSavesOldestFirstWithTitlesDatesAndShields) {
    // One save is used for nearly all the files, as the order and the titles depend only on names
    // and times. The last file is a bare text with a date and no player.
    const std::string save = MakeSave(*m_countries[0], "1460.3.1");
    struct SFile {
        const char* name;
        std::string bytes;
        int64_t time;
    };
    const std::vector<SFile> files = {
        {"old.kt7", save, 1000},
        {"a.kt7.kt7", save, 2000},
        {"b.kt7", save, 2000},  // the same second: the later name first
        {"xkt7", save, 3000},
        {"kt7", save, 3500},
        {"a.KT7", save, 3600},
        {"noplayer.kt7", "date=\"1455.2.1\"\r\nflags={ }\r\n", 4000},
    };
    for (const SFile& file : files) {
        WriteWholeFile(SaveFolder() / file.name, file.bytes);
        // Set after the writing, which would itself give the file the present time.
        ASSERT_NO_FATAL_FAILURE(SetWriteTime(SaveFolder() / file.name, file.time));
    }
    // A save that cannot be opened: a link to nothing.
    fs::create_symlink(m_dir.Path() / "nowhere.kt7", SaveFolder() / "gone.kt7");
    // The names "xkt7" and "kt7" are listed although they have no dot, and "a.KT7" is not, so
    // capitals count. The title drops each ".kt7": "a.kt7.kt7" shows as a, while "xkt7" stays
    // whole. The dead link comes before the save of time 1000, although the link was made just
    // now.
    m_setup->ShowSavedGameTab();
    EXPECT_TRUE(m_setup->GetWindow()->GetSubWindow("save_games")->IsVisible());
    EXPECT_FALSE(m_setup->GetWindow()->GetSubWindow("bookmarks")->IsVisible());
    const std::vector<CSavegameItem*> rows = Rows();
    std::vector<std::string> names, titles;
    for (const CSavegameItem* row : rows) {
        ASSERT_NE(row, nullptr);
        names.push_back(row->GetFileName());
        titles.push_back(RowBox(row, "title"));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"gone.kt7", "old.kt7", "b.kt7", "a.kt7.kt7", "xkt7", "kt7",
                                               "noplayer.kt7"}));
    EXPECT_EQ(titles, (std::vector<std::string>{"gone", "old", "b", "a", "xkt7", "kt7", "noplayer"}));
    // Eight entries lie in the folder and seven are listed. The rows are read by index from here
    // on, so a wrong size must stop the test.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(RowBox(rows[1], "date"), CKT7Date("1460.3.1").ToDisplayString());
    EXPECT_EQ(rows[1]->GetSavedCountry(), m_countries[0]->GetTag());
    // The shield's value is the index of the saved country's tag. It is 0 for the save without a
    // player and for the one that cannot be opened.
    EXPECT_EQ(rows[1]->GetShield()->GetValue(), m_countries[0]->GetTag().GetIndex());
    EXPECT_EQ(rows[6]->GetSavedDate(), CKT7Date("1455.2.1"));
    EXPECT_FALSE(rows[6]->GetSavedCountry().IsValid());
    EXPECT_EQ(rows[6]->GetShield()->GetValue(), 0);
    EXPECT_EQ(rows[0]->GetShield()->GetValue(), 0);
    EXPECT_EQ(RowBox(rows[0], "date"), "");
}

// With a mod set, the saves come from mod/demo/save games and the plain folder is left out, and
// the other way round without one. Each showing of the tab fills the list again, so Rows() is
// asked anew every time.
TEST_F(GameSetupSavesTest, AModListsItsOwnSaveFolderOnly) {
    const std::string save = MakeSave(*m_countries[0], "1460.3.1");
    WriteWholeFile(SaveFolder() / "game.kt7", save);
    WriteWholeFile(m_dir.Path() / "mod" / "demo" / "save games" / "modded.kt7", save);
    GetSettings().SetModName("demo");
    m_setup->ShowSavedGameTab();
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Rows()[0]->GetFileName(), "modded.kt7");
    // The empty name is both the second half of the test and the clean-up, as the settings are not
    // part of the fixture.
    GetSettings().SetModName("");
    m_setup->ShowSavedGameTab();
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Rows()[0]->GetFileName(), "game.kt7");
}

// --- single player -----------------------------------------------------------------------------------------

TEST_F(GameSetupSavesTest, SinglePlayerLoadsTheCheckedSaveAndItsShieldThenPicksTheCountry) {
    // The saves differ in country and in date, so the date tells which one is loaded and the
    // country which one the shield picked.
    WriteWholeFile(SaveFolder() / "first.kt7", MakeSave(*m_countries[0], "1460.3.1"));
    WriteWholeFile(SaveFolder() / "second.kt7", MakeSave(*m_countries[1], "1470.5.2"));
    // Set times fix the order of the rows: first.kt7 is row 0 and second.kt7 is row 1.
    ASSERT_NO_FATAL_FAILURE(SetWriteTime(SaveFolder() / "first.kt7", 1000));
    ASSERT_NO_FATAL_FAILURE(SetWriteTime(SaveFolder() / "second.kt7", 2000));
    m_setup->ShowSavedGameTab();
    std::vector<CSavegameItem*> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    // In single player the check loads at once, without a frame in between; the date below is
    // already that of the save.
    ASSERT_NO_FATAL_FAILURE(Check(rows[0]));
    EXPECT_EQ(State().GetCurrentDate(), CKT7Date("1460.3.1"));
    // A shield click on a row not chosen checks its box: the other goes quietly.
    rows[1]->OnSelect();
    EXPECT_EQ(m_setup->GetSaveName(), "second.kt7");
    EXPECT_TRUE(rows[1]->IsChosen());
    EXPECT_FALSE(rows[0]->IsChosen());
    EXPECT_FALSE(rows[0]->GetCheckBox()->IsChecked());
    EXPECT_TRUE(rows[1]->GetCheckBox()->IsChecked());
    EXPECT_TRUE(State().IsLoadedFromSave());
    EXPECT_EQ(State().GetCurrentDate(), CKT7Date("1470.5.2"));
    EXPECT_TRUE(ChatShows("SAVE_LOADED"));
    // One for each of the two loads. The controller count is still 0, because a click on a row not
    // yet chosen loads its save and picks no country.
    EXPECT_EQ(PostedCount(KW_CLEARBOOKMARK), 2u);
    EXPECT_EQ(PostedCount(KW_SET_CONTROLLER), 0u);
    // Chosen: the shield picks the saved country.
    rows[1]->OnSelect();
    ASSERT_EQ(PostedCount(KW_SET_CONTROLLER), 1u);
    for (const auto& command : m_posts.posted) {
        if (command->GetCommandType() != KW_SET_CONTROLLER) continue;
        EXPECT_NE(FrontEndCommandText(*command).find(m_countries[1]->GetTag().GetText()), std::string::npos)
            << FrontEndCommandText(*command);
    }
    // The new-game tab drops the loaded game through the reset command.
    m_setup->ShowNewGameTab();
    EXPECT_EQ(PostedCount(KW_RESETGAME), 1u);
    // The tab only posts the reset; the game is dropped when the session carries the command out
    // in this frame.
    Frame();
    EXPECT_FALSE(State().IsLoadedFromSave());
    EXPECT_TRUE(ChatShows("REVERT_SAVE_CAL"));
    EXPECT_EQ(m_setup->GetSaveName(), "");
    // -1 stands for no save held, just as the empty name does.
    EXPECT_EQ(m_setup->GetSaveChecksum(), -1);
    EXPECT_FALSE(rows[1]->GetCheckBox()->IsChecked());
}

// Half a save starts like a good one and breaks off in the middle, so the load fails after it has
// begun to change the world. The screen must then build a new game, or the player would be left
// with a half-filled one.
TEST_F(GameSetupSavesTest, ASaveThatDoesNotLoadLeavesANewGameAndSaysSo) {
    std::string save = MakeSave(*m_countries[0], "1460.3.1");
    WriteWholeFile(SaveFolder() / "cut.kt7", save.substr(0, save.size() / 2));
    m_setup->ShowSavedGameTab();
    ASSERT_EQ(Rows().size(), 1u);
    ASSERT_NO_FATAL_FAILURE(Check(Rows()[0]));
    EXPECT_TRUE(ChatShows("LOAD_GAME_FAILED"));
    EXPECT_FALSE(ChatShows("SAVE_LOADED"));
    EXPECT_FALSE(State().IsLoadedFromSave());
    // The world is a playable new game again, not an empty one.
    EXPECT_FALSE(LandedCountries().empty());
}

TEST_F(GameSetupSavesTest, AReadOnlySaveStaysReadOnlyWhenListedAndLoaded) {
    const fs::path path = SaveFolder() / "locked.kt7";
    WriteWholeFile(path, MakeSave(*m_countries[0], "1460.3.1"));
    // Leaves the file readable for all and writable for none. The permission bits are compared at
    // the end, so code that made the file writable in order to open it would be noticed.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const fs::perms before = fs::status(path).permissions();
    m_setup->ShowSavedGameTab();
    ASSERT_EQ(Rows().size(), 1u);
    ASSERT_NO_FATAL_FAILURE(Check(Rows()[0]));
    EXPECT_TRUE(State().IsLoadedFromSave());
    EXPECT_EQ(fs::status(path).permissions(), before);
}

// --- the host ----------------------------------------------------------------------------------------------

TEST_F(GameSetupSavesTest, HostAnnouncesTheCrcAndLoadsTheBytesItSentOnceEveryRowIsDone) {
    // The course of a host's load: checking the save makes one transfer for each joiner, the
    // joiners report back, and after the last report the next frame loads the save on the host
    // itself.
    const std::string save = MakeSave(*m_countries[0], "1460.3.1");
    WriteWholeFile(SaveFolder() / "shared.kt7", save);
    BecomeHost({7, 9});
    m_setup->ShowSavedGameTab();
    ASSERT_NO_FATAL_FAILURE(Check(Rows()[0]));
    EXPECT_TRUE(ChatShows("TRANSERING_SAVE"));
    ASSERT_EQ(m_sends.size(), 2u);
    // The plain sum of the bytes, used to show that the announced value is not one. A sum stays
    // the same when two bytes change places; a CRC does not.
    uint32_t byteSum = 0;
    for (const unsigned char c : save) byteSum += c;
    for (CFakeSendTransfer* send : m_sends) {
        EXPECT_EQ(send->GetName(), "shared.kt7");
        EXPECT_EQ(send->GetDataValue(), Crc(save));
        EXPECT_NE(send->GetDataValue(), static_cast<int32_t>(byteSum));
        // The bytes travel packed, so they are unpacked before the comparison with the file.
        CBlob unpacked;
        ASSERT_TRUE(DecompressBuffer(send->sent, unpacked));
        EXPECT_EQ(SavesText(unpacked), save);
    }
    EXPECT_EQ(m_sends[0]->GetPeerMachine(), 7);
    EXPECT_EQ(m_sends[1]->GetPeerMachine(), 9);
    EXPECT_EQ(m_setup->GetSaveProgressText(7), "\xA7Y0 %\xA7W");
    // The file changes after it was sent: the host still loads what it sent.
    WriteWholeFile(SaveFolder() / "shared.kt7", MakeSave(*m_countries[1], "1499.9.9"));
    struct SReport {
        // The joiner that reports, and its fraction from 0 to 1. The shown percentage is rounded
        // down: 0.999 gives 99.
        int32_t machine;
        float fraction;
        // The joiner's word that it is finished, which is more than having all the bytes: a
        // fraction of 1 without it shows 100 but leaves the row open.
        bool done;
        const char* text;
        // Whether the host has loaded the save after the frame that follows the report. Only the
        // last report, with 7 and 9 both done, brings that about.
        bool loadedAfter;
    };
    const std::vector<SReport> reports = {
        {7, 0.5f, false, "\xA7Y" "50 %\xA7W", false},
        {7, 0.999f, false, "\xA7Y" "99 %\xA7W", false},
        {7, 1.0f, false, "\xA7Y" "100 %\xA7W", false},
        {7, 1.0f, true, "\xA7G" "100 %\xA7W", false},
        {9, 1.0f, true, "\xA7G" "100 %\xA7W", true},
    };
    for (const SReport& report : reports) {
        m_setup->OnTransferProgress(report.machine, report.fraction, report.done);
        EXPECT_EQ(m_setup->GetSaveProgressText(report.machine), report.text) << report.fraction;
        // Even after the last report the start is held back, because the host's own load waits for
        // the frame below.
        EXPECT_FALSE(m_setup->CanStart());
        Frame();
        EXPECT_EQ(State().IsLoadedFromSave(), report.loadedAfter) << report.machine << " " << report.fraction;
        EXPECT_EQ(m_setup->IsSaveTransferInProgress(), !report.loadedAfter);
    }
    EXPECT_EQ(State().GetCurrentDate(), CKT7Date("1460.3.1"));
    const std::string log = ChatLog();
    const size_t done = log.find(Text("SAVE_TRANSFER_DONE"));
    ASSERT_NE(done, std::string::npos) << log;
    // The search begins at the first message, so the loaded message must come after the transfer's
    // end.
    EXPECT_NE(log.find(Text("SAVE_LOADED"), done), std::string::npos) << log;
}

// With no joiners there is nothing to wait for, but the load still takes the host's way: the check
// marks a transfer as running and the next frame finishes it. Code after the check must therefore
// not expect the save to be loaded yet.
TEST_F(GameSetupSavesTest, HostAloneLoadsTheSaveTheNextFrame) {
    WriteWholeFile(SaveFolder() / "alone.kt7", MakeSave(*m_countries[0], "1460.3.1"));
    BecomeHost({});
    m_setup->ShowSavedGameTab();
    ASSERT_NO_FATAL_FAILURE(Check(Rows()[0]));
    EXPECT_TRUE(m_sends.empty());
    EXPECT_FALSE(State().IsLoadedFromSave());
    EXPECT_TRUE(m_setup->IsSaveTransferInProgress());
    // The new-game tab does nothing while the save is on its way.
    m_setup->ShowNewGameTab();
    EXPECT_FALSE(m_setup->GetWindow()->GetSubWindow("bookmarks")->IsVisible());
    Frame();
    EXPECT_TRUE(State().IsLoadedFromSave());
    EXPECT_FALSE(m_setup->IsSaveTransferInProgress());
    EXPECT_TRUE(ChatShows("SAVE_LOADED"));
}

// After its own load the host keeps the packed save, so a player who joins later gets the same
// bytes and CRC. Such a transfer holds the start back again. The reset lets the held save go, and
// from then on a new joiner is sent nothing.
TEST_F(GameSetupSavesTest, LateJoinersGetTheHeldSaveUntilTheReset) {
    const std::string save = MakeSave(*m_countries[0], "1460.3.1");
    WriteWholeFile(SaveFolder() / "late.kt7", save);
    BecomeHost({7});
    m_setup->ShowSavedGameTab();
    ASSERT_NO_FATAL_FAILURE(Check(Rows()[0]));
    m_setup->OnTransferProgress(7, 1.0f, true);
    Frame();
    ASSERT_TRUE(State().IsLoadedFromSave());
    ASSERT_FALSE(m_setup->IsSaveTransferInProgress());
    State().AddPlayer("late", 9);
    SPlayerInfo late;
    late.name = "late";
    late.machineId = 9;
    m_setup->SendSaveToLateJoiner(late);
    // The finished transfer to machine 7 is still held, so the late joiner's is the second.
    ASSERT_EQ(m_sends.size(), 2u);
    EXPECT_EQ(m_sends[1]->GetPeerMachine(), 9);
    EXPECT_EQ(m_sends[1]->GetDataValue(), Crc(save));
    EXPECT_TRUE(m_setup->IsSaveTransferInProgress());
    EXPECT_FALSE(m_setup->CanStart());
    // Called directly and not through a command, so the results are there without a frame.
    m_setup->OnResetGame(false);
    EXPECT_TRUE(ChatShows("REVERT_SAVE_CAL"));
    EXPECT_FALSE(m_setup->IsSaveTransferInProgress());
    EXPECT_EQ(m_setup->GetRawSave(), nullptr);
    late.machineId = 11;
    State().AddPlayer("later", 11);
    m_setup->SendSaveToLateJoiner(late);
    // Empty means two things: nothing was made for machine 11, and the reset destroyed the two
    // older transfers.
    EXPECT_TRUE(m_sends.empty());
}

TEST_F(GameSetupSavesTest, ALostConnectionShowsItsErrorOnceAndStaysUnfinished) {
    WriteWholeFile(SaveFolder() / "lost.kt7", MakeSave(*m_countries[0], "1460.3.1"));
    BecomeHost({7});
    // Must come before the check, since the flag is read when the transfer is made.
    m_failingSends = true;
    m_setup->ShowSavedGameTab();
    ASSERT_NO_FATAL_FAILURE(Check(Rows()[0]));
    // Several frames pump the failed transfer and bring the same error each time. The chat log
    // must still have it once, which the second search from first + 1 shows.
    for (int32_t frame = 0; frame < 4; ++frame) Frame();
    const std::string log = ChatLog();
    const std::string error = WithoutBlanks("TCP Error: 104 the peer went away.");
    const size_t first = log.find(error);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(error, first + 1), std::string::npos) << log;
    ASSERT_EQ(m_sends.size(), 1u);
    EXPECT_GE(m_sends[0]->pumps, 4);
    // A failed joiner never reports done, so the transfer stays open and the host does not load on
    // its own.
    EXPECT_TRUE(m_setup->IsSaveTransferInProgress());
    EXPECT_FALSE(State().IsLoadedFromSave());
}

// The file goes away between the listing and the check, so the row is there but its bytes are not.
// The host has to find this out before it makes a transfer, or joiners would wait for a save that
// cannot come.
TEST_F(GameSetupSavesTest, AHostThatCannotReadItsSaveSendsNothing) {
    WriteWholeFile(SaveFolder() / "soon.kt7", MakeSave(*m_countries[0], "1460.3.1"));
    BecomeHost({7});
    m_setup->ShowSavedGameTab();
    fs::remove(SaveFolder() / "soon.kt7");
    ASSERT_NO_FATAL_FAILURE(Check(Rows()[0]));
    EXPECT_TRUE(ChatShows("LOAD_GAME_FAILED"));
    EXPECT_TRUE(m_sends.empty());
    EXPECT_FALSE(m_setup->IsSaveTransferInProgress());
}

// --- a joining machine -------------------------------------------------------------------------------------

TEST_F(GameSetupSavesTest, AJoinerStoresAndLoadsGoodBytesAndAnnouncesDoneAfterTheLoad) {
    const std::string save = MakeSave(*m_countries[0], "1460.3.1");
    BecomeJoiner();
    // The transfer has all its bytes from the start, yet receiving it only shows the message. The
    // unpacking, checking, loading and storing wait for the next update, so no done is posted
    // before it.
    Receive("sent.kt7", Crc(save), Compressed(save));
    EXPECT_TRUE(ChatShows("TRANSERING_SAVE"));
    EXPECT_EQ(JoinerDones(), 0u);
    EXPECT_FALSE(m_setup->CanStart());
    m_frontEnd->Update();
    EXPECT_TRUE(State().IsLoadedFromSave());
    EXPECT_EQ(State().GetCurrentDate(), CKT7Date("1460.3.1"));
    // The file is stored unpacked and byte for byte, so it can be listed and loaded like any other
    // save.
    EXPECT_EQ(ReadWholeFile(SaveFolder() / "sent.kt7"), save);
    EXPECT_EQ(JoinerDones(), 1u);
    EXPECT_TRUE(ChatShows("SAVE_TRANSFER_DONE"));
    EXPECT_TRUE(ChatShows("SAVE_LOADED"));
    EXPECT_FALSE(m_setup->IsSaveTransferInProgress());
}

// All four cases are announced with the CRC of the good save. The first two cannot be unpacked
// whole. The last two unpack well, but into other bytes than those announced. In each case no
// file, no done and no loaded game may be left behind.
TEST_F(GameSetupSavesTest, CorruptReceivedBytesAreNeitherLoadedNorStoredNorAnnounced) {
    const std::string save = MakeSave(*m_countries[0], "1460.3.1");
    struct SCase {
        const char* what;
        CBlob bytes;
    };
    const std::vector<SCase> cases = {
        {"not bzip2", SavesBlob("this is no compressed save")},
        {"half a bzip2 stream", [&] {
             CBlob packed = Compressed(save);
             CBlob half;
             half.Append(packed.GetData(), packed.GetSize() / 2);
             return half;
         }()},
        {"no save inside", Compressed("just some words\r\n")},
        {"a save cut off", Compressed(save.substr(0, save.size() / 2))},
    };
    BecomeJoiner();
    for (const SCase& c : cases) {
        // Taken in each round, as the recording session goes on through all the cases.
        const size_t before = JoinerDones();
        Receive("bad.kt7", Crc(save), c.bytes);
        m_frontEnd->Update();
        EXPECT_TRUE(ChatShows("LOAD_GAME_FAILED")) << c.what;
        EXPECT_FALSE(ChatShows("SAVE_TRANSFER_DONE")) << c.what;
        EXPECT_FALSE(State().IsLoadedFromSave()) << c.what;
        EXPECT_FALSE(fs::exists(SaveFolder() / "bad.kt7")) << c.what;
        EXPECT_EQ(JoinerDones(), before) << c.what;
        EXPECT_FALSE(LandedCountries().empty()) << c.what;
    }
}

// A name counts as plain when it has no slash, backslash or colon and at most 100 bytes. With any
// other name the received bytes are still loaded, but no file of that name is looked up or stored,
// and one error is logged.
TEST_F(GameSetupSavesTest, APeersFileNameIsLookedUpAndStoredOnlyWhenPlain) {
    const std::string save = MakeSave(*m_countries[0], "1460.3.1");
    // The same bytes lie outside the save folder, where "../x.kt7" points.
    WriteWholeFile(m_dir.Path() / "x.kt7", save);
    struct SCase {
        std::string name;
        bool plain;
    };
    const std::vector<SCase> cases = {
        {"../x.kt7", false},
        {"a/b.kt7", false},
        {"c:x.kt7", false},
        {"..\\x.kt7", false},
        {std::string(97, 'n') + ".kt7", false},  // 101 bytes
        {std::string(96, 'n') + ".kt7", true},   // 100 bytes
        {"a.kt7", true},
    };
    BecomeJoiner();
    for (const SCase& c : cases) {
        // New for each case, so the errors counted below belong to this name alone.
        const CLogCapture log;
        Receive(c.name, Crc(save), Compressed(save));
        EXPECT_TRUE(ChatLog().rfind(Text("TRANSERING_SAVE")) != std::string::npos) << c.name;
        m_frontEnd->Update();
        EXPECT_TRUE(State().IsLoadedFromSave()) << c.name;
        size_t errors = 0;
        for (const SCapturedLogLine& line : log.Lines())
            errors += line.channel == LOG_ERROR && line.file == "GameSetupSaves.cpp" ? 1 : 0;
        EXPECT_EQ(errors, c.plain ? 0u : 1u) << c.name;
        // The whole folder is listed and not just the expected name looked for, so a file stored
        // under a changed name would be found too. The folder may be missing when nothing was
        // stored.
        std::vector<std::string> stored;
        if (fs::exists(SaveFolder()))
            for (const auto& entry : fs::directory_iterator(SaveFolder())) stored.push_back(entry.path().filename());
        EXPECT_EQ(stored, c.plain ? std::vector<std::string>{c.name} : std::vector<std::string>{}) << c.name;
        // Clears the folder for the next case, whose list must hold its own file and no other.
        if (fs::exists(SaveFolder())) fs::remove_all(SaveFolder());
        EXPECT_EQ(ReadWholeFile(m_dir.Path() / "x.kt7"), save);
    }
    // The copy outside the folder has exactly the announced bytes. Had "../x.kt7" been looked up,
    // it would have matched and this message would have been shown.
    EXPECT_FALSE(ChatShows("LOADING_LOCAL_SAVE"));
    EXPECT_FALSE(fs::exists(m_dir.Path() / "a"));
    EXPECT_FALSE(fs::exists(m_dir.Path() / "c:x.kt7"));
}

// A joiner that already has a file of the announced name compares its CRC with the announced
// value. On a match it loads its own copy; otherwise it takes the bytes sent and overwrites the
// file.
TEST_F(GameSetupSavesTest, AJoinerLoadsItsOwnCopyOnlyWhenItsBytesMatch) {
    const std::string save = MakeSave(*m_countries[0], "1460.3.1");
    // The same bytes with two of them swapped: the same byte sum, another CRC.
    std::string swapped = save;
    const size_t a = swapped.find("1460.3.1");
    ASSERT_NE(a, std::string::npos);
    // In "1460.3.1" the month is at offset 5 and the day at offset 7, so the date still reads as a
    // valid one after the swap.
    std::swap(swapped[a + 5], swapped[a + 7]);  // 1460.1.3
    ASSERT_NE(swapped, save);
    BecomeJoiner();
    struct SCase {
        // The file lying in the save folder before the transfer comes in.
        std::string local;
        // Whether that file is the announced save, in which case it is loaded and nothing is
        // received.
        bool current;
        // The same in both cases: had the swapped file been loaded by mistake, the date would be
        // 1460.1.3.
        const char* date;
    };
    const std::vector<SCase> cases = {{save, true, "1460.3.1"}, {swapped, false, "1460.3.1"}};
    for (const SCase& c : cases) {
        WriteWholeFile(SaveFolder() / "mine.kt7", c.local);
        const size_t before = JoinerDones();
        const std::string logBefore = ChatLog();
        Receive("mine.kt7", Crc(save), Compressed(save));
        // Only the text added in this round counts, as the messages of the first case are still in
        // the log during the second.
        const std::string added = ChatLog().substr(logBefore.size());
        EXPECT_EQ(added.find(Text("LOADING_LOCAL_SAVE")) != std::string::npos, c.current) << added;
        EXPECT_EQ(added.find(Text("TRANSERING_SAVE")) != std::string::npos, !c.current) << added;
        m_frontEnd->Update();
        EXPECT_TRUE(State().IsLoadedFromSave());
        EXPECT_EQ(State().GetCurrentDate(), CKT7Date(c.date));
        // The host waits for a done from each joiner, so one is posted for the own copy as well.
        EXPECT_EQ(JoinerDones(), before + 1);
        const std::string after = ChatLog().substr(logBefore.size());
        EXPECT_EQ(after.find(Text("SAVE_TRANSFER_DONE")) != std::string::npos, !c.current) << after;
        // A received save replaces the other file of its name.
        EXPECT_EQ(ReadWholeFile(SaveFolder() / "mine.kt7"), save);
        // Drops the loaded game, so the next case must load one again to pass.
        m_setup->OnResetGame(false);
    }
}

}  // namespace
