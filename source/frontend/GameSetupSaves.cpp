// The set-up screen's saved games: the list of the save folder's saves, the
// choice of one, its load in single player, and in a network game its
// transfer from the host to every joining machine before anyone loads it.
//
// The announcement names the save by the CRC-32 of the bytes the host read,
// so a joiner takes its own file only when it holds exactly those bytes; it
// loads the bytes it compared, never the file again. The host loads the
// bytes it sent. A joiner announces done only once the save is loaded, so no
// machine counts another as ready before it holds the game; a save it cannot
// decompress or load is stored nowhere and announced never.
#include <algorithm>
#include <cmath>

#include "commands/FileTransferCommands.h"
#include "commands/SetupCommands.h"
#include "core/Blob.h"
#include "core/DiscFile.h"
#include "core/Exception.h"
#include "data/ChatMessage.h"
#include "frontend/FrontEnd.h"
#include "frontend/GameSetup.h"
#include "frontend/HumanItem.h"
#include "frontend/MultiplayerMode.h"
#include "game/GameState.h"
#include "game/KT7Application.h"
#include "game/SaveBytes.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/FixedWindow.h"
#include "gui/InstantTextBox.h"
#include "gui/ScrollingListbox.h"
#include "ingame/SaveGame.h"
#include "system/Input.h"
#include "system/Log.h"
#include "system/System.h"

namespace {

// The save files' names end so (compared as written).
constexpr const char* kSaveExtension = "kt7";
constexpr int32_t kSaveBusyCursor = 1;
constexpr int32_t kSaveNormalCursor = 0;

// Used just for the durations in the log, so 0 without a system does no harm.
double SaveClockSeconds() {
    CSystem* system = GetSystem();
    return system ? system->GetTime() : 0.0;
}

}  // namespace

// Folder and name are joined as they are, with nothing put between, so the folder's text must
// bring its own separator. The name is not checked here either: one that came from another machine
// has to pass IsPlainSaveName first.
std::string CGameSetup::GetSavePath(const std::string& name) { return GetSaveFolder() + name; }

CListboxWidget* CGameSetup::GetSaveGamesList() const {
    CFixedWindow* saves = m_window ? m_window->GetSubWindow("save_games") : nullptr;
    return saves ? saves->GetListbox("save_games_list") : nullptr;
}

void CGameSetup::SetMouseCursor(int32_t cursor) const {
    if (CKT7Application* application = GetApplication())
        if (CMouse* mouse = application->GetMouse()) mouse->SetCursor(cursor);
}

// --- the list ----------------------------------------------------------------------------------------------

void CGameSetup::ShowSavedGameTab() {
    if (!m_window) return;
    if (CButton* tab = m_window->GetButton("savedgame_tab")) tab->SetLayer(2);
    if (CButton* tab = m_window->GetButton("newgame_tab")) tab->SetLayer(1);
    if (CFixedWindow* bookmarks = m_window->GetSubWindow("bookmarks")) bookmarks->Hide();
    if (CFixedWindow* dates = m_window->GetSubWindow("datewidget")) dates->Hide();
    CFixedWindow* saves = SubWindow("save_games");
    CListboxWidget* list = GetSaveGamesList();
    if (!list) {
        if (saves) Missing("list save_games_list");
        return;
    }
    // The rows are made anew each time the tab is shown, so no pointer to a row or its box may be
    // kept beyond that.
    list->DeleteAll();
    const std::string folder = GetSaveFolder();
    CSystem* system = GetSystem();
    CGui* gui = GetGui();
    for (const std::string& name : system ? system->ListFilesOldestFirst(folder, kSaveExtension) : CStringList{}) {
        auto* row = new CSavegameItem(gui, name, folder, *this);
        if (CCheckBox* box = row->GetCheckBox()) {
            box->AddObserver(&m_saveCheckGlue);
            // The chosen save stays checked when the list is filled again.
            if (name == m_saveName && m_saveChecksum != -1) {
                // Set quietly because the observer is already attached: a notifying change would
                // run OnSaveGameChecked and load the save again. A save that was picked but failed
                // to load still has checksum -1 and so comes back unchecked.
                box->SetCheckedQuiet();
                row->SetChosen(true);
            }
        }
        list->AddRow(row, true);
    }
    list->SetTag(kScreenContext);
    saves->Show();
    list->Show();
}

void CGameSetup::OnSaveGameChecked(CCheckBoxObservable& box) {
    Post(std::make_unique<CClearBookmark>());
    // The earlier choice is forgotten before the search. If no row owns the box, the name stays
    // empty and PrepareSaveTransfer returns at once.
    m_saveName.clear();
    m_saveChecksum = -1;
    if (CListboxWidget* list = GetSaveGamesList())
        for (CStandardlistboxItem* entry : list->GetRows()) {
            auto* row = dynamic_cast<CSavegameItem*>(entry);
            if (!row) continue;
            CCheckBox* rowBox = row->GetCheckBox();
            // Both sides are compared as the same base type, by address. The matching row becomes
            // the choice and the others are cleared, so the boxes act as a group with one choice.
            if (rowBox && static_cast<CCheckBoxObservable*>(rowBox) == &box) {
                m_saveName = row->GetFileName();
                row->SetChosen(true);
            } else {
                row->SetChosen(false);
                // Cleared quietly, or each box cleared here would call this handler again.
                if (rowBox) rowBox->ClearQuiet();
            }
        }
    PrepareSaveTransfer();
}

// Only marks rows, by file name, and clears none; clearing the others is left to OnSaveGameChecked
// and OnResetGame.
void CGameSetup::SelectChosenSaveRows() {
    if (CListboxWidget* list = GetSaveGamesList())
        for (CStandardlistboxItem* entry : list->GetRows())
            if (auto* row = dynamic_cast<CSavegameItem*>(entry); row && row->GetFileName() == m_saveName) {
                row->SetChosen(true);
                if (CCheckBox* box = row->GetCheckBox()) box->SetCheckedQuiet();
            }
}

void CGameSetup::PickSavedCountry(CProvince& capital) {
    OnProvinceClicked(capital);
    if (GetOwner()) GetOwner()->CentreOnProvince(capital);
}

// --- loading -----------------------------------------------------------------------------------------------

bool CGameSetup::LoadSaveHere(const CBlob& bytes, bool compressed, CBlob* text, std::string& error) {
    // Shared by single player, host and joiner. The save is read into a fresh world, so nothing of
    // the earlier game mixes with it. If text is given, it receives the decompressed save, which
    // the joiner stores. The call is not free when it fails: the game that was there before is
    // gone by then.
    CKT7Application* application = GetApplication();
    if (application) application->NewGame(false);
    const bool loaded = LoadSimulationSaveBytes(bytes, compressed, error, text);
    if (!loaded) {
        KT7_LOG(LOG_OSTREVAINE_ERROR) << "Error loading savegame: " << error;
        // A half-read game is never shown: the world is a new one again.
        if (application) application->NewGame(false);
    }
    // Refreshed after a failure as well, since the world was replaced either way.
    RefreshWorld();
    m_panelRefresh = true;
    return loaded;
}

void CGameSetup::PrepareSaveTransfer() {
    if (m_saveName.empty()) return;
    const std::string path = GetSavePath(m_saveName);
    CSession* session = GetSession();
    // Single player reads and loads at once, within this call. In a network game the host only
    // starts the sends here and loads later, in UpdateHostTransfers.
    if (!IsMultiplayer()) {
        SetMouseCursor(kSaveBusyCursor);
        CBlob bytes;
        std::string error;
        bool loaded = ReadSaveBytes(path, bytes, error);
        if (!loaded) KT7_LOG(LOG_OSTREVAINE_ERROR) << "Error loading savegame: " << error;
        // The && keeps a file that could not be read from reaching LoadSaveHere, so the present
        // world stays as it is.
        loaded = loaded && LoadSaveHere(bytes, false, nullptr, error);
        SetMouseCursor(kSaveNormalCursor);
        if (loaded) {
            // Set only after a successful load; a value other than -1 is what lets
            // ShowSavedGameTab check the row again.
            m_saveChecksum = SaveBytesCrc(bytes);
            SelectChosenSaveRows();
            ShowStatusLine("SAVE_LOADED");
        } else {
            ShowStatusLine("LOAD_GAME_FAILED");
        }
        return;
    }
    // A joining machine stops here: it gets its save through OnIncomingTransfer, not by its own
    // choice in the list.
    if (!session || !session->IsAuthority()) return;
    HoldLargeFileConnection();
    // Remembers that the connection is held, so that OnResetGame or CloseSavedGames lets it go.
    m_holdingTransferServer = true;
    SetMouseCursor(kSaveBusyCursor);
    double start = SaveClockSeconds();
    auto raw = std::make_unique<CBlob>();
    std::string error;
    if (!ReadSaveBytes(path, *raw, error)) {
        // Nothing goes out for a save the host itself cannot read.
        KT7_LOG(LOG_OSTREVAINE_ERROR) << "Error loading savegame: " << error;
        SetMouseCursor(kSaveNormalCursor);
        ShowStatusLine("LOAD_GAME_FAILED");
        return;
    }
    m_rawSave = std::move(raw);
    // Lets UpdateHostTransfers go on to load the save once the sends are through.
    m_noTransferSent = false;
    KT7_LOG(LOG_MESSAGING_DEBUG) << "File save loaded in " << SaveClockSeconds() - start;
    start = SaveClockSeconds();
    auto compressed = std::make_unique<CBlob>();
    if (!CompressSaveBytes(*m_rawSave, *compressed)) {
        SetMouseCursor(kSaveNormalCursor);
        ShowStatusLine("COMPRESS_ERROR");
        return;
    }
    m_compressedSave = std::move(compressed);
    KT7_LOG(LOG_MESSAGING_DEBUG) << "File compressed in " << SaveClockSeconds() - start << " to size "
                                 << m_compressedSave->GetSize() << " from " << m_rawSave->GetSize();
    // Taken over the raw bytes, not the compressed ones, because a joiner compares it with the CRC
    // of its own uncompressed file.
    m_saveChecksum = SaveBytesCrc(*m_rawSave);
    KT7_LOG(LOG_MESSAGING_DEBUG) << "Sending " << m_saveName << " with chksum " << m_saveChecksum;
    ShowStatusLine("TRANSERING_SAVE");
    // Sends of an earlier choice go, with their progress texts, before the new ones are made.
    DropSaveTransfers();
    // Every joined machine, in the order the players joined; the host's own
    // (the first) never gets one.
    std::vector<int32_t> machines;
    // Each machine is listed once: with the host on 0, players on 0, 3, 3, -1 and 5 give the
    // machines 3 and 5.
    if (const CGameState* state = GetGameState())
        for (const SPlayerInfo& player : state->GetPlayers())
            if (player.machineId >= 0 && player.machineId != session->GetMachineId() &&
                std::find(machines.begin(), machines.end(), player.machineId) == machines.end())
                machines.push_back(player.machineId);
    for (const int32_t machine : machines) StartSaveSend(machine);
    // Set even when there is no machine to send to. The next step then finds no unfinished send
    // and the host loads the save straight away; without the flag it would never load it. The busy
    // cursor also stays until that step.
    m_saveTransferInProgress = true;
}

void CGameSetup::StartSaveSend(int32_t machineId) {
    CSession* session = GetSession();
    if (!session || !m_compressedSave) return;
    // m_makeSaveTransfer, when set, makes the transfer in place of the TCP one; if it gives none,
    // nothing is sent to this machine.
    std::unique_ptr<CLargeFile> transfer =
        m_makeSaveTransfer ? m_makeSaveTransfer(machineId) : std::make_unique<CTcpLargeFile>(CId(), machineId);
    if (!transfer) return;
    // A player who joins again replaces the transfer made for the machine.
    m_saveSends.erase(std::remove_if(m_saveSends.begin(), m_saveSends.end(),
                                     [machineId](const SSaveSend& send) { return send.machine == machineId; }),
                      m_saveSends.end());
    transfer->SetSession(session);
    // Name and checksum are set before Send, as they are what the receiver's OnIncomingTransfer
    // reads to decide whether it has the save already.
    transfer->SetNameAndData(m_saveName, m_saveChecksum);
    transfer->Send(*m_compressedSave);
    ShowSaveProgress(machineId, SaveProgressText(transfer->GetProgress(), false));
    ReportTransferError(*transfer);
    // The list owns the transfer from here on, and erasing its entry ends it. With the erase
    // above, a machine has one entry at most.
    m_saveSends.push_back(SSaveSend{machineId, std::move(transfer)});
}

void CGameSetup::SendSaveToLateJoiner(const SPlayerInfo& player) {
    CSession* session = GetSession();
    // Both blobs outlive the first round of sends for this purpose, until OnResetGame drops them.
    // Without them no save has been sent out, and the late player needs none.
    if (!IsMultiplayer() || !session || !session->IsAuthority() || !m_rawSave || !m_compressedSave) return;
    if (player.machineId < 0 || player.machineId == session->GetMachineId()) return;
    HoldLargeFileConnection();
    m_holdingTransferServer = true;
    StartSaveSend(player.machineId);
    // Starts the host's waiting again. When this send is finished, UpdateHostTransfers loads the
    // save on the host once more, even if it was loaded before.
    m_saveTransferInProgress = true;
    ShowStatusLine("TRANSERING_SAVE");
}

void CGameSetup::ReportTransferError(CLargeFile& transfer) {
    // TakeErrorShown is asked only once the transfer has failed, and it keeps the error to a
    // single chat line although this runs at every step.
    if (transfer.IsOk() || transfer.TakeErrorShown()) return;
    AddChatMessage(CSystemChatMessage(transfer.GetErrorText()));
}

// The text is kept by machine as well as written to the row, so GetSaveProgressText can still give
// it when the machine has no row to show it. A second report replaces the first.
void CGameSetup::ShowSaveProgress(int32_t machineId, const std::string& text) {
    auto shown = std::find_if(m_saveProgress.begin(), m_saveProgress.end(),
                              [machineId](const auto& entry) { return entry.first == machineId; });
    if (shown == m_saveProgress.end())
        m_saveProgress.emplace_back(machineId, text);
    else
        shown->second = text;
    for (CHumanItem* row : GetPlayerRows())
        if (row->GetMachineId() == machineId && row->GetWindow())
            if (CInstantTextBox* box = row->GetWindow()->GetInstantTextBox("save_progress")) box->SetText(text);
}

std::string CGameSetup::GetSaveProgressText(int32_t machineId) const {
    for (const auto& [machine, text] : m_saveProgress)
        if (machine == machineId) return text;
    return {};
}

// --- the handler's operations ------------------------------------------------------------------------------

void CGameSetup::OnTransferProgress(int32_t machineId, float fraction, bool done) {
    // Driven by the receiving machine's reports. A report of done marks the send complete, which
    // UpdateHostTransfers waits for before the host loads; on the authority a report also asks for
    // the next chunk.
    ShowSaveProgress(machineId, SaveProgressText(fraction, done));
    for (SSaveSend& send : m_saveSends)
        if (send.machine == machineId && done) send.transfer->MarkComplete();
    CSession* session = GetSession();
    if (session && session->IsAuthority())
        for (SSaveSend& send : m_saveSends)
            if (send.machine == machineId) send.transfer->SendNextChunk();
}

void CGameSetup::OnIncomingTransfer(std::unique_ptr<CLargeFile> created, CLargeFile& transfer) {
    CSession* session = GetSession();
    // Only a joining machine receives; a transfer it did not make is not its.
    if (!session || session->IsAuthority() || !created) return;
    // Otherwise the transfer would announce done itself, when the bytes are in. UpdateReceivedSave
    // does it instead, after the load.
    if (auto* tcp = dynamic_cast<CTcpLargeFile*>(created.get())) tcp->LeaveDoneToOwner();
    // A new announcement replaces whatever was arriving or waiting to be loaded.
    m_incomingSave.reset();
    m_localSave.reset();
    // The name comes from the host and GetSavePath would join it to the folder as it is, so it
    // serves as a path only when it is a plain file name.
    const std::string& name = transfer.GetName();
    m_saveChecksum = transfer.GetDataValue();
    if (IsPlainSaveName(name)) {
        m_saveName = name;
        CSystem* system = GetSystem();
        const std::string path = GetSavePath(name);
        // Name and checksum must both fit: a file of the same name with another CRC is not used,
        // and the transfer goes on.
        auto local = std::make_unique<CBlob>();
        std::string error;
        if (system && system->FileExists(path) && ReadSaveBytes(path, *local, error) &&
            SaveBytesCrc(*local) == transfer.GetDataValue())
            m_localSave = std::move(local);
    } else {
        KT7_LOG(LOG_ERROR) << "The announced save's name \"" << name
                           << "\" is no plain save file name: it is neither looked up nor stored";
        // The empty name is what keeps UpdateReceivedSave from writing a file later; the save
        // itself is still received and loaded.
        m_saveName.clear();
    }
    if (m_localSave) {
        // The bytes are here already: the transfer goes before it connects,
        // so the host sends nothing.
        ShowStatusLine("LOADING_LOCAL_SAVE");
    } else {
        m_incomingSave = std::move(created);
        ShowStatusLine("TRANSERING_SAVE");
    }
    // Set for both ways. With a local copy the next UpdateSaveTransfer loads it at once, otherwise
    // it waits for the transfer to complete.
    m_saveTransferInProgress = true;
}

// --- the per-frame step ------------------------------------------------------------------------------------

void CGameSetup::UpdateSaveTransfer() {
    CSession* session = GetSession();
    if (!session) return;
    // The order of the tests matters: the host watches its sends, a joiner with everything at hand
    // loads it, and a joiner still waiting drives its transfer on.
    if (m_saveTransferInProgress && session->IsAuthority()) return UpdateHostTransfers();
    // The data is tested along with completeness because UpdateReceivedSave uses the pointer
    // without asking again.
    if (m_saveTransferInProgress && (m_localSave || (m_incomingSave && m_incomingSave->IsComplete() &&
                                                      m_incomingSave->GetData())))
        return UpdateReceivedSave(*session);
    if (m_incomingSave) {
        m_incomingSave->Update();
        ReportTransferError(*m_incomingSave);
    }
}

void CGameSetup::UpdateHostTransfers() {
    // A player who left takes its transfer along.
    const CGameState* state = GetGameState();
    m_saveSends.erase(std::remove_if(m_saveSends.begin(), m_saveSends.end(),
                                     [state](const SSaveSend& send) {
                                         // Without a game state no player can be found, so all
                                         // sends go.
                                         return !state || !state->FindPlayerEntry(send.machine);
                                     }),
                      m_saveSends.end());
    // A send that completes during its Update still counts as unfinished in this step. With one
    // send complete and another finishing now, the load comes at the next step, when both are
    // passed over.
    bool allFinished = true;
    for (SSaveSend& send : m_saveSends) {
        if (send.transfer->IsComplete()) continue;
        send.transfer->Update();
        ReportTransferError(*send.transfer);
        allFinished = false;
    }
    if (!allFinished) return;
    // Cleared before the load, so a failed load is not tried again at each step.
    m_saveTransferInProgress = false;
    if (m_noTransferSent || !m_rawSave) return;
    std::string error;
    // The host loads the raw bytes it kept, hence no decompression.
    const bool loaded = LoadSaveHere(*m_rawSave, false, nullptr, error);
    SetMouseCursor(kSaveNormalCursor);
    if (!loaded) {
        ShowStatusLine("LOAD_GAME_FAILED");
        return;
    }
    SelectChosenSaveRows();
    ShowStatusLine("SAVE_TRANSFER_DONE");
    ShowStatusLine("SAVE_LOADED");
}

void CGameSetup::UpdateReceivedSave(CSession& session) {
    SetMouseCursor(kSaveBusyCursor);
    std::string error;
    bool loaded = false;
    if (m_localSave) {
        // A local copy is a plain save file, so it is loaded as uncompressed; what arrives over
        // the network is compressed.
        loaded = LoadSaveHere(*m_localSave, false, nullptr, error);
    } else {
        m_incomingSave->Update();
        ReportTransferError(*m_incomingSave);
        // Refers to data inside the transfer, so m_incomingSave must stay until the load is over;
        // it is reset further down.
        const CBlob& received = *m_incomingSave->GetData();
        KT7_LOG(LOG_MESSAGING_DEBUG) << "Received " << received.GetSize();
        CBlob text;
        loaded = LoadSaveHere(received, true, &text, error);
        // Stored only once it has loaded and only under a plain name. What is written is the
        // decompressed text, so that the file can be matched by its CRC when the same save is
        // announced again.
        if (loaded && !m_saveName.empty()) {
            const std::string path = GetSavePath(m_saveName);
            try {
                if (CSystem* system = GetSystem()) system->CreateDirectories(path);
                CDiscFile file(path, CFile::KIND_BINARY, true);
                file.WriteData(text.GetData(), static_cast<int32_t>(text.GetSize()));
                // A failure to store is just logged: the game is already loaded and the machine
                // can play on.
                if (!file.Flush() || !file.IsGood()) KT7_LOG(LOG_MESSAGING_DEBUG) << "failed to store game locally";
            } catch (const CException&) {
                KT7_LOG(LOG_MESSAGING_DEBUG) << "failed to store game locally";
            }
        }
    }
    // Noted before the reset below, which would make both cases look alike.
    const bool local = m_localSave != nullptr;
    m_incomingSave.reset();
    m_localSave.reset();
    // Cleared whether the load worked or not, or the next step would come here again with nothing
    // left to load.
    m_saveTransferInProgress = false;
    SetMouseCursor(kSaveNormalCursor);
    // Returns before the done report is posted, so this machine is not counted as ready.
    if (!loaded) {
        KT7_LOG(LOG_ERROR) << "The received save is not loaded: " << error;
        ShowStatusLine("LOAD_GAME_FAILED");
        return;
    }
    // Done only now that the game is here: the host starts nothing before.
    session.PostCommand(std::make_unique<CChunkReceived>(session.GetMachineId(), 1.0f, true));
    if (!local) ShowStatusLine("SAVE_TRANSFER_DONE");
    ShowStatusLine("SAVE_LOADED");
}

// --- reset and the end -------------------------------------------------------------------------------------

void CGameSetup::DropSaveTransfers() {
    // Ends the sends and forgets their texts, but keeps the save's bytes and the progress flag,
    // which the callers handle themselves.
    m_saveSends.clear();
    m_saveProgress.clear();
}

void CGameSetup::OnResetGame(bool flag) {
    SetMouseCursor(kSaveBusyCursor);
    if (CKT7Application* application = GetApplication()) application->NewGame(flag);
    SetMouseCursor(kSaveNormalCursor);
    // No late joiner gets the dropped save.
    m_rawSave.reset();
    // Both blobs go, since SendSaveToLateJoiner takes their presence to mean that there is a save
    // to send.
    m_compressedSave.reset();
    DropSaveTransfers();
    m_incomingSave.reset();
    m_localSave.reset();
    m_saveTransferInProgress = false;
    CSession* session = GetSession();
    // Only the authority lets the connection go here; in other cases the flag stays set and
    // CloseSavedGames does it.
    if (m_holdingTransferServer && session && session->IsAuthority()) {
        ReleaseLargeFileConnection();
        m_holdingTransferServer = false;
    }
    m_saveName.clear();
    m_saveChecksum = -1;
    if (CListboxWidget* list = GetSaveGamesList())
        for (CStandardlistboxItem* entry : list->GetRows())
            if (auto* row = dynamic_cast<CSavegameItem*>(entry)) {
                row->SetChosen(false);
                // Quietly, so that unchecking does not count as a new choice through
                // OnSaveGameChecked.
                if (CCheckBox* box = row->GetCheckBox()) box->ClearQuiet();
            }
    RefreshWorld();
    m_panelRefresh = true;
    ShowStatusLine("REVERT_SAVE_CAL");
}

void CGameSetup::CloseSavedGames() {
    if (CListboxWidget* list = GetSaveGamesList()) list->DeleteAll();
    // Sends and the incoming transfer go first, before the connection is released. Unlike
    // OnResetGame this asks for no session, so the release also happens when the session is
    // already gone, and clearing the flag keeps a second call from releasing again.
    m_saveSends.clear();
    m_incomingSave.reset();
    if (m_holdingTransferServer) ReleaseLargeFileConnection();
    m_holdingTransferServer = false;
}
