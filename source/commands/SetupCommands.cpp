/*
 * Carries out the orders that prepare a game: who plays which country, who has joined, the
 * bookmark, options, date and random seed, along with lines for a chat buffer. Classes with fields
 * write them under keywords and read them back by the same keywords, leaving other keys to
 * CCommand. IsValidInGame decides whether an order may run, and GetInvalidReason words the
 * refusal. The Execute methods look up the game state, screen, lobby or chat buffer at the moment
 * they run and skip the work on one that is missing.
 */
#include "commands/SetupCommands.h"

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/Keywords.h"
#include "data/Random.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "game/GameState.h"
#include "gui/ChatBuffer.h"
#include "history/HistoryDatabase.h"
#include "ingame/KT7Idler.h"
#include "ingame/Lobby.h"
#include "map/TradeManagement.h"
#include "session/Session.h"
#include "system/Log.h"

namespace {

// Null both without a game state and without a current screen, so callers need a single test.
CKT7Idler* SetupCurrentScreen() {
    CGameState* state = GetGameState();
    return state ? state->GetCurrentScreen() : nullptr;
}

// A tag that names a country: not the empty tag and not "XXX".
bool NamesSetupCountry(const CCountryTag& tag) { return tag.IsValid(); }

// Seating is the set-up's: once the game runs, only the authority seats or
// unseats players. A machine that took another country after the start
// would pass every check made for that country's holder (its loans, its
// treasury, its armies).
bool IsSeatingClosedTo(int32_t sender) {
    // The authority is let through whatever the state of the game. For other machines seating
    // closes once IsInGame is true, and without a game state it counts as open.
    const CGameState* state = GetGameState();
    return !IsAuthorityMachine(sender) && state && state->IsInGame();
}

constexpr const char* kSeatingClosedReason = "after the start only the authority seats players";

}  // namespace

// --- set_controller ----------------------------------------------------------------------------------------

CSetCountryControllerCommand::CSetCountryControllerCommand() : CSetupCommand(KW_SET_CONTROLLER) {}

CSetCountryControllerCommand::CSetCountryControllerCommand(const CCountryTag& country, const CCountryTag& other,
                                                           int32_t machineId)
    : CSetupCommand(KW_SET_CONTROLLER), m_country(country), m_other(other), m_machineId(machineId) {}

// The base's members go first, then the command's own. The order of the keys does not matter to
// ReadToken, which picks the field by keyword.
void CSetCountryControllerCommand::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    writer.WriteInt(KW_MACHINEID, m_machineId);
    writer.WriteString(KW_COUNTRY, m_country.GetText());
    // The key is left out when no country is left behind. The reading side then never meets it and
    // m_other keeps its default, which Execute takes as nothing to hand over.
    if (NamesSetupCountry(m_other)) writer.WriteString(KW_OTHER, m_other.GetText());
}

void CSetCountryControllerCommand::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_MACHINEID: reader.ReadInt(m_machineId); return;
        case KW_COUNTRY: m_country = ReadCommandTag(reader); return;
        case KW_OTHER: m_other = ReadCommandTag(reader); return;
        default: CCommand::ReadToken(reader, keyId); return;
    }
}

// Before the start a machine may take any country, one another machine's
// player holds too: it then plays beside that player, who stays the
// country's primary player (the one who answers its proposals). The
// authority may seat anyone anywhere.
bool CSetCountryControllerCommand::IsValidInGame() const {
    // "---" unseats the machine, which only the authority may do.
    if (IsUnseating()) return IsAuthorityMachine(GetMachineId());
    if (!NamesSetupCountry(m_country)) return false;
    if (IsAuthorityMachine(GetMachineId())) return true;
    return !IsSeatingClosedTo(GetMachineId());
}

// This does not ask the sender's rights again. It is meaningful only after IsValidInGame has
// refused, since a valid command would get the seating reason too.
std::string CSetCountryControllerCommand::GetInvalidReason() const {
    if (!NamesSetupCountry(m_country)) return "it names no country";
    return kSeatingClosedReason;
}

// The order of the steps matters: the old primary flag is dropped, the country left behind is
// handed over, and only then is the new country taken. Unseating uses the first two steps and
// returns before the third.
void CSetCountryControllerCommand::Execute() {
    CGameState* state = GetGameState();
    if (!state) return;
    // FindPlayer gives a reference even for a machine it does not know. The entry then has
    // machineId -1, which is tested below before a tag is written to it.
    SPlayerInfo& player = state->FindPlayer(m_machineId);
    // The flag has to fall before the search for a primary player further down. A player who takes
    // the same country again would otherwise find his own flag there, and one who moves would
    // carry it to a country that may have a primary already.
    if (player.primaryLocal) {
        player.primaryLocal = false;
        LogLine(LOG_GAME, "controlcommands", 1) << "Human " << player.name << " unset as primary local";
    }
    if (NamesSetupCountry(m_other)) {
        // The country left behind goes to the computer only when no other machine's player still
        // holds it. If machines 2 and 3 share it and 2 leaves, it stays in human hands; when 3
        // leaves as well, the computer takes it.
        bool heldElsewhere = false;
        for (const SPlayerInfo& entry : state->GetPlayers())
            if (entry.machineId != m_machineId && entry.tag == m_other) heldElsewhere = true;
        if (!heldElsewhere) {
            // In play the country left behind gets its opponent at once (on
            // the authority); before the start the game's start makes them.
            if (state->IsInGame())
                state->SetAIControl(m_other);
            else
                state->SetCountryController(m_other, CONTROLLER_COMPUTER);
            LogLine(LOG_AI, "controlcommands", 2) << "AI will control " << m_other.GetName();
        }
    }
    if (IsUnseating()) {
        // The machine keeps no country (a player lost has no entry left).
        if (player.machineId != -1) {
            player.tag = CCountryTag();
            state->MarkPlayersChanged();
        }
        return;
    }
    if (player.machineId == -1 || !NamesSetupCountry(m_country)) {
        LogLine(LOG_ERROR, "controlcommands", 3)
            << "Attempted to assign " << m_country.GetText() << " to nonextistant human " << m_machineId;
        return;
    }
    // A country keeps the primary player it has. If machine 2 is primary in a country and machine
    // 3 joins it, 3 gets the tag but not the flag; in a country without a primary, 3 gets both.
    bool hasPrimary = false;
    for (const SPlayerInfo& entry : state->GetPlayers())
        if (entry.tag == m_country && entry.primaryLocal) hasPrimary = true;
    if (!hasPrimary) {
        player.primaryLocal = true;
        LogLine(LOG_GAME, "controlcommands", 4) << "Human " << player.name << " set as primary local";
    }
    // The tag is set after the search above, which therefore still saw this player under the
    // former country.
    player.tag = m_country;
    // The set-up screen's panel shows the player's new country.
    state->MarkPlayersChanged();
    // Machines running the same command come to different results here. The machine of the seated
    // player marks the country as held by a local human, the others by a remote one, so the
    // controller kind is not a value to compare between machines.
    if (m_machineId == state->GetLocalMachineId()) {
        LogLine(LOG_AI, "controlcommands", 5) << "Local player will control " << m_country.GetName();
        state->SetCountryController(m_country, CONTROLLER_LOCAL_HUMAN);
    } else {
        LogLine(LOG_AI, "controlcommands", 6) << "Remote player will control " << m_country.GetName();
        state->SetCountryController(m_country, CONTROLLER_REMOTE_HUMAN);
    }
    // The country's opponent stops: it would answer the human's offers and
    // events.
    state->StopAI(m_country);
    // The lobby is told last, when the tag, the flag and the controller are settled, so a list
    // drawn now shows the final seating.
    if (CLobbyInterface* lobby = FindLobby()) lobby->RefreshPlayerList(player);
}

// The copy constructor carries the fields over. The string parameter has no name because the copy
// does not need it, and the same holds for the other clones here.
std::unique_ptr<CCommand> CSetCountryControllerCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CSetCountryControllerCommand>(*this);
}

// --- clear_all_controllers ---------------------------------------------------------------------------------

CClearAllControllersCommand::CClearAllControllersCommand() : CSetupCommand(KW_CLEAR_ALL_CONTROLLERS) {}

void CClearAllControllersCommand::Execute() {
    if (CGameState* state = GetGameState()) state->ClearAllControllers();
}

std::unique_ptr<CCommand> CClearAllControllersCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CClearAllControllersCommand>(*this);
}

// --- addplayer ---------------------------------------------------------------------------------------------

CAddPlayer::CAddPlayer() : CSetupCommand(KW_ADDPLAYER) {}

// One class serves both directions: with add true the player joins, with false he is removed. The
// flag travels under KW_VALUE.
CAddPlayer::CAddPlayer(const std::string& name, int32_t machineId, bool add)
    : CSetupCommand(KW_ADDPLAYER), m_name(name), m_machineId(machineId), m_add(add) {}

void CAddPlayer::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    writer.WriteString(KW_NAME, m_name);
    writer.WriteInt(KW_MACHINEID, m_machineId);
    writer.WriteBool(KW_VALUE, m_add);
}

void CAddPlayer::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_NAME: reader.ReadString(m_name); return;
        case KW_MACHINEID: reader.ReadInt(m_machineId); return;
        case KW_VALUE: reader.ReadBool(m_add); return;
        default: CCommand::ReadToken(reader, keyId); return;
    }
}

bool CAddPlayer::IsValidInGame() const {
    // Two machine ids are at work: m_machineId is the player's, GetMachineId() the sender's. An
    // addition with id -1 fails, while a removal with -1 passes as long as it has a name and
    // seating is open to the sender.
    return !m_name.empty() && !(m_add && m_machineId == -1) && !IsSeatingClosedTo(GetMachineId());
}

// The tests run in the order of IsValidInGame, so whatever gets past the first two was refused
// because seating is closed.
std::string CAddPlayer::GetInvalidReason() const {
    if (m_name.empty()) return "it names no player";
    if (m_add && m_machineId == -1) return "it adds a player without a machine";
    return kSeatingClosedReason;
}

// The game state is changed before the lobby is told, so a lobby that looks at the player list on
// being told finds it up to date.
void CAddPlayer::Execute() {
    CGameState* state = GetGameState();
    if (!state) return;
    // This entry exists to inform the lobby and lasts until Execute returns. Beyond the name and
    // the machine id it holds defaults, so it says nothing of the player's country.
    SPlayerInfo entry;
    entry.name = m_name;
    entry.machineId = m_machineId;
    if (m_add) {
        state->AddPlayer(m_name, m_machineId);
        if (CLobbyInterface* lobby = FindLobby()) lobby->OnPlayerConnected(entry);
    } else {
        // The removal goes by machine id alone; the name matters here only for what the lobby is
        // told.
        state->RemovePlayer(m_machineId);
        if (CLobbyInterface* lobby = FindLobby()) lobby->OnPlayerLeft(entry);
    }
}

std::unique_ptr<CCommand> CAddPlayer::CloneCommand(const std::string&) const { return std::make_unique<CAddPlayer>(*this); }

// --- playerconnected ---------------------------------------------------------------------------------------

CPlayerConnected::CPlayerConnected() : CSetupCommand(KW_PLAYERCONNECTED) {}

CPlayerConnected::CPlayerConnected(const std::string& name, int32_t machineId, bool arrived, const CId& lobby)
    : CSetupCommand(KW_PLAYERCONNECTED), m_name(name), m_machineId(machineId), m_arrived(arrived), m_lobby(lobby) {}

void CPlayerConnected::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    writer.WriteString(KW_NAME, m_name);
    writer.WriteInt(KW_MACHINEID, m_machineId);
    writer.WriteBool(KW_VALUE, m_arrived);
    // The lobby travels as an id, because a pointer would mean nothing on another machine.
    // Validation and execution each turn it back into an object.
    writer.WriteId(KW_OBJECT, m_lobby);
}

void CPlayerConnected::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_NAME: reader.ReadString(m_name); return;
        case KW_MACHINEID: reader.ReadInt(m_machineId); return;
        case KW_VALUE: reader.ReadBool(m_arrived); return;
        case KW_OBJECT: reader.ReadId(m_lobby); return;
        default: CCommand::ReadToken(reader, keyId); return;
    }
}

bool CPlayerConnected::IsValidInGame() const {
    auto* lobby = dynamic_cast<CIngameLobbyInterface*>(FindObjectById(m_lobby));
    // The claim is judged by the sender's machine id and not by the m_machineId in the message,
    // which the sender fills in freely.
    return lobby && lobby->IsClaimAllowed(m_name, GetMachineId());
}

std::string CPlayerConnected::GetInvalidReason() const {
    // The lookup is made again to tell the two refusals of IsValidInGame apart: either there is no
    // such lobby, or the lobby turned down the claim.
    if (!dynamic_cast<CIngameLobbyInterface*>(FindObjectById(m_lobby))) return "the lobby it names is gone";
    return "it speaks for " + m_name + " from another address than the player's";
}

void CPlayerConnected::Execute() {
    // The lobby is looked up again and not remembered from the check, since it may have closed in
    // between. The order then lapses without effect.
    auto* lobby = dynamic_cast<CIngameLobbyInterface*>(FindObjectById(m_lobby));
    if (!lobby) return;
    if (m_arrived) {
        lobby->OnPlayerArrived(m_name, m_machineId);
    } else {
        lobby->OnPlayerLeft(m_name, m_machineId);
    }
}

std::unique_ptr<CCommand> CPlayerConnected::CloneCommand(const std::string&) const {
    return std::make_unique<CPlayerConnected>(*this);
}

// --- bookmarks ---------------------------------------------------------------------------------------------

CSelectBookmark::CSelectBookmark() : CSetupCommand(KW_SELECTBOOKMARK) {}

CSelectBookmark::CSelectBookmark(const CBookmark& bookmark)
    : CSetupCommand(KW_SELECTBOOKMARK), m_bookmark(bookmark) {}

// The copy takes the base part and the bookmark by value, so a clone does not depend on the
// command it came from.
CSelectBookmark::CSelectBookmark(const CSelectBookmark& other) : CSetupCommand(other), m_bookmark(other.m_bookmark) {}

void CSelectBookmark::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    writer.WriteObject(KW_BOOKMARK, m_bookmark);
}

void CSelectBookmark::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_BOOKMARK) {
        // Reading starts from a fresh bookmark. Otherwise fields that the text leaves out would
        // keep the values of whatever bookmark the command held before.
        m_bookmark = CBookmark();
        reader.ReadObject(m_bookmark);
        return;
    }
    CCommand::ReadToken(reader, keyId);
}

void CSelectBookmark::Execute() {
    // The choice is passed to the current screen and not stored in the game state here. Without a
    // screen the order has no effect.
    if (CKT7Idler* screen = SetupCurrentScreen()) screen->SelectBookmark(m_bookmark);
}

std::unique_ptr<CCommand> CSelectBookmark::CloneCommand(const std::string&) const {
    return std::make_unique<CSelectBookmark>(*this);
}

CClearBookmark::CClearBookmark() : CSetupCommand(KW_CLEARBOOKMARK) {}

void CClearBookmark::Execute() {
    if (CKT7Idler* screen = SetupCurrentScreen()) screen->ClearBookmark();
}

std::unique_ptr<CCommand> CClearBookmark::CloneCommand(const std::string&) const {
    return std::make_unique<CClearBookmark>(*this);
}

// --- resetgame ---------------------------------------------------------------------------------------------

CResetGame::CResetGame() : CSetupCommand(KW_RESETGAME) {}

CResetGame::CResetGame(bool clear) : CSetupCommand(KW_RESETGAME), m_clear(clear) {}

void CResetGame::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    writer.WriteBool(KW_CLEAR, m_clear);
}

void CResetGame::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_CLEAR) {
        reader.ReadBool(m_clear);
        return;
    }
    CCommand::ReadToken(reader, keyId);
}

void CResetGame::Execute() {
    // The flag is handed on as it was read; what it changes is decided by the lobby's
    // RevertToSavedGame.
    if (CLobbyInterface* lobby = FindLobby()) lobby->RevertToSavedGame(m_clear);
}

std::unique_ptr<CCommand> CResetGame::CloneCommand(const std::string&) const { return std::make_unique<CResetGame>(*this); }

// --- setgameplayoptions ------------------------------------------------------------------------------------

CSetGamePlayOptions::CSetGamePlayOptions() : CSetupCommand(KW_SETGAMEPLAYOPTIONS) {}

CSetGamePlayOptions::CSetGamePlayOptions(const std::vector<int32_t>& options)
    : CSetupCommand(KW_SETGAMEPLAYOPTIONS), m_options(options) {}

void CSetGamePlayOptions::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    // The list is written under the same keyword that names the command's type. The keyword thus
    // appears on two levels, outside as the type and inside as the key of the list, and ReadToken
    // handles the inner one.
    writer.WriteIntList(KW_SETGAMEPLAYOPTIONS, m_options);
}

void CSetGamePlayOptions::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_SETGAMEPLAYOPTIONS) {
        reader.ReadIntList(m_options);
        return;
    }
    CCommand::ReadToken(reader, keyId);
}

bool CSetGamePlayOptions::IsValidInGame() const {
    // The size is a minimum and not an exact count. If 5 options were required, a list of 4 would
    // be refused while 5 and 6 would pass.
    return static_cast<int32_t>(m_options.size()) >= CGameState::kRequiredGameplayOptions;
}

std::string CSetGamePlayOptions::GetInvalidReason() const {
    return "it holds " + std::to_string(m_options.size()) + " options, fewer than " +
           std::to_string(CGameState::kRequiredGameplayOptions);
}

void CSetGamePlayOptions::Execute() {
    if (CGameState* state = GetGameState()) state->SetGameplayOptions(m_options);
}

std::unique_ptr<CCommand> CSetGamePlayOptions::CloneCommand(const std::string&) const {
    return std::make_unique<CSetGamePlayOptions>(*this);
}

// Asks every country in the table to work out its province totals anew. Indexes without a country
// are passed over, and without a country table there is nothing to do.
void RecountCountryTotals() {
    if (const CCountryDatabase* table = GetCountryDatabase()) {
        for (int32_t index = 0; index < table->GetCount(); ++index)
            if (CCountry* country = table->GetCountryByIndex(index)) country->UpdateProvinceTotals();
    }
}

// --- sethistoricaldate -------------------------------------------------------------------------------------

CSetHistoryDate::CSetHistoryDate() : CSetupCommand(KW_SETHISTORICALDATE) {}

CSetHistoryDate::CSetHistoryDate(const CKT7Date& date) : CSetupCommand(KW_SETHISTORICALDATE), m_date(date) {}

void CSetHistoryDate::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    writer.WriteDate(KW_DATE, m_date);
}

void CSetHistoryDate::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_DATE) {
        reader.ReadDate(m_date);
        return;
    }
    CCommand::ReadToken(reader, keyId);
}

// The order of the steps is binding: date, history, totals, trade, map. Each later step works on
// what the earlier ones left behind.
void CSetHistoryDate::Execute() {
    CGameState* state = GetGameState();
    if (!state) return;
    // The screen may be null. The date and the history are applied all the same, and only the
    // redrawing at the end is left out.
    CKT7Idler* screen = state->GetCurrentScreen();
    // The history is applied on the date it reaches, as a new game applies
    // it on its start: what it puts back is judged by that date (a casus
    // belli run out by then is not registered, one still running is), not
    // by the date it came from.
    const CKT7Date from = state->GetCurrentDate();
    // The old date had to be saved before this line overwrites it. Read afterwards, it would equal
    // m_date and the history would be run from the new date to itself.
    state->SetCurrentDate(m_date);
    GetHistoryDatabase().Execute(from, m_date);
    // The history can change what countries hold, so totals worked out before it ran would no
    // longer fit.
    RecountCountryTotals();
    // Every province in the centre of trade that suits it among those that
    // stand on the date: the centres the history founded and ended on the
    // way moved provinces one by one, so that the date reached by way of
    // another left them elsewhere than the date reached straight.
    state->GetTrade().AssignAllProvinces();
    // The redrawing comes last, so that the map shows the provinces after both the history and the
    // trade assignment.
    if (screen) screen->RefreshMap();
}

std::unique_ptr<CCommand> CSetHistoryDate::CloneCommand(const std::string&) const {
    return std::make_unique<CSetHistoryDate>(*this);
}

// --- setrandom ---------------------------------------------------------------------------------------------

CSetRandomSeed::CSetRandomSeed() : CSetupCommand(KW_SETRANDOM) {}

// The seed alone does not fix the generator's position, so the count of draws travels with it.
CSetRandomSeed::CSetRandomSeed(int32_t seed, int32_t count) : CSetupCommand(KW_SETRANDOM), m_seed(seed), m_count(count) {}

void CSetRandomSeed::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    writer.WriteInt(KW_SEED, m_seed);
    writer.WriteInt(KW_COUNT, m_count);
}

void CSetRandomSeed::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_SEED: reader.ReadInt(m_seed); return;
        case KW_COUNT: reader.ReadInt(m_count); return;
        default: CCommand::ReadToken(reader, keyId); return;
    }
}

void CSetRandomSeed::Execute() {
    // RestoreGameRandom takes no arguments, so both globals must hold the new values before it is
    // called. Setting just one of them would pair the new seed with the old count or the reverse.
    GameRandomSeed = m_seed;
    GameRandomDrawCount = m_count;
    RestoreGameRandom();
    // The state is saved after the restoring, so that what the game state keeps matches the
    // generator as it now stands. The generator itself is set even when there is no game state.
    if (CGameState* state = GetGameState()) state->SaveRandomState();
}

std::unique_ptr<CCommand> CSetRandomSeed::CloneCommand(const std::string&) const {
    return std::make_unique<CSetRandomSeed>(*this);
}

// --- startgame, quit ---------------------------------------------------------------------------------------

CStartGame::CStartGame() : CSetupCommand(KW_STARTGAME) {}

void CStartGame::Execute() {
    // Starting is the screen's work; this order only passes it on, so nothing starts where there
    // is no current screen.
    if (CKT7Idler* screen = SetupCurrentScreen()) screen->StartGame();
}

std::unique_ptr<CCommand> CStartGame::CloneCommand(const std::string&) const { return std::make_unique<CStartGame>(*this); }

CQuit::CQuit() : CSetupCommand(KW_QUIT) {}

std::unique_ptr<CCommand> CQuit::CloneCommand(const std::string&) const { return std::make_unique<CQuit>(*this); }

// --- writetochatbuffer -------------------------------------------------------------------------------------

CWriteToChatBuffer::CWriteToChatBuffer() : CSetupCommand(KW_WRITETOCHATBUFFER) {}

void CWriteToChatBuffer::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    // The buffer is named by id, as the lobby is in CPlayerConnected, and each machine finds its
    // own object by it.
    writer.WriteId(KW_CHATBUFFER, m_buffer);
    writer.WriteString(KW_CHATTEXT, m_text);
    writer.WriteString(KW_USER, m_user);
}

void CWriteToChatBuffer::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_CHATBUFFER: reader.ReadId(m_buffer); return;
        case KW_CHATTEXT: reader.ReadString(m_text); return;
        case KW_USER: reader.ReadString(m_user); return;
        default: CCommand::ReadToken(reader, keyId); return;
    }
}

// Validity rests on the buffer alone. Neither the text nor the user name is examined, so both may
// be empty.
bool CWriteToChatBuffer::IsValidInGame() const { return FindChatBuffer(m_buffer) != nullptr; }

std::string CWriteToChatBuffer::GetInvalidReason() const { return "the chat buffer it names is gone"; }

void CWriteToChatBuffer::Execute() {
    // The user and the text are joined into one line: user "Ann" and text "hello" give "Ann>
    // hello". The buffer is looked up again because it may have been closed since the check, and
    // the line is then dropped.
    if (CChatBuffer* buffer = FindChatBuffer(m_buffer)) buffer->WriteLine(m_user + "> " + m_text);
}

std::unique_ptr<CCommand> CWriteToChatBuffer::CloneCommand(const std::string&) const {
    return std::make_unique<CWriteToChatBuffer>(*this);
}
