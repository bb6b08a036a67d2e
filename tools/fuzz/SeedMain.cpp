// kt7fuzz_seeds FOLDER: writes the writer-made seeds of every fuzz target into
// FOLDER/<target>/ (the committed corpora are made this way). The trade
// target's seeds are made on the tiny world, started in FOLDER/trade-world
// and removed again.
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/chat/ChatCommandHarness.h"
#include "fuzz/combat/CombatHarness.h"
#include "fuzz/commands/GameCommandHarness.h"
#include "fuzz/constructions/ConstructionHarness.h"
#include "fuzz/events/EventCommandHarness.h"
#include "fuzz/gamestate/GameStateHarness.h"
#include "fuzz/history/HistoryHarness.h"
#include "fuzz/savetransfer/SaveTransferHarness.h"
#include "fuzz/lib/CommandFrameHarness.h"
#include "fuzz/lib/Harness.h"
#include "fuzz/lib/NetworkHarness.h"
#include "fuzz/mapeffects/MapEffectsHarness.h"
#include "fuzz/metamessages/MetaMessagesHarness.h"
#include "fuzz/unitanims/UnitAnimCacheHarness.h"
#include "fuzz/unitanims/UnitAnimTextHarness.h"
#include "fuzz/dialogs/DialogTypesHarness.h"
#include "fuzz/panels/PanelTypesHarness.h"
#include "fuzz/playercommands/PlayerCommandHarness.h"
#include "fuzz/rebels/RebelTypesHarness.h"
#include "fuzz/spies/SpyActionsHarness.h"
#include "fuzz/progressbars/ProgressBarTypesHarness.h"
#include "fuzz/script/ScriptHarness.h"
#include "fuzz/skinned/SkinnedModelsHarness.h"
#include "fuzz/mapobjects/MapObjectTypesHarness.h"
#include "fuzz/sprites/SpriteTypesHarness.h"
#include "fuzz/textbox/TextBoxHarness.h"
#include "fuzz/trade/TradeHarness.h"
#include "fuzz/wars/WarsHarness.h"

// Gathers every corpus in memory first, as pairs of target name and a list of file names with
// their bytes, and writes them out in one loop at the end. A world that does not start therefore
// returns 1 before any seed file is touched. The worlds run strictly one after another: start,
// make the seeds that need it, stop, delete its folder. A wrong argument count returns 2, a failed
// start or write returns 1.
int main(int argc, char** argv) {
    // Fixes the C library's number format and character classes, so the seeds' bytes do not hang
    // on the user's locale.
    std::setlocale(LC_ALL, "C");
    if (argc != 2) {
        std::fputs("usage: kt7fuzz_seeds FOLDER\n", stderr);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    // A vector keeps the order of the calls below and does not reject a repeated name: two entries
    // with one name would share a folder, and a later file would overwrite an earlier one of the
    // same name.
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> corpora;
    // The target's name becomes its folder, while its binary flag goes to MakeFuzzSeeds.
    for (const SFuzzTarget& target : GetFuzzTargets()) corpora.emplace_back(target.name, MakeFuzzSeeds(target.binary));
    corpora.emplace_back("CommandFrame", MakeCommandFrameSeeds());
    corpora.emplace_back("ControlMessages", MakeControlMessageSeeds());
    corpora.emplace_back("GameStateMessage", MakeGameStateMessageSeeds());
    corpora.emplace_back("GameCommands", MakeGameCommandSeeds());
    corpora.emplace_back("ChatCommands", MakeChatCommandSeeds());
    corpora.emplace_back("MetaMessages", MakeMetaMessagesSeeds());
    corpora.emplace_back("Script", MakeScriptSeeds());
    // The world folders lie beside the target folders under the same root and are deleted whole,
    // so their names must stay different from every corpus name, as "trade-world" is from "Trade".
    // With equal names the deletion would take a corpus already there along with it.
    const std::filesystem::path world = root / "trade-world";
    // One string serves all the starts below and is read only after one of them has failed.
    std::string error;
    if (!StartTradeFuzzWorld(KT7_FUZZ_TRADE_DATA, world.string(), error)) {
        std::fprintf(stderr, "the trade seeds' world does not start: %s\n", error.c_str());
        return 1;
    }
    // Has to stand between the start and the stop of the trade world. The seeds after it, down to
    // SkinnedModels, are also made while that world is still up, so moving the stop further up
    // changes what they run beside.
    corpora.emplace_back("Trade", MakeTradeSeeds());
    corpora.emplace_back("SpriteTypes", MakeSpriteTypesSeeds());
    corpora.emplace_back("MapObjectTypes", MakeMapObjectTypesSeeds());
    corpora.emplace_back("ProgressBarTypes", MakeProgressBarTypesSeeds());
    corpora.emplace_back("MapEffects", MakeMapEffectsSeeds());
    corpora.emplace_back("UnitAnimCache", MakeUnitAnimCacheSeeds());
    corpora.emplace_back("UnitAnimText", MakeUnitAnimTextSeeds());
    corpora.emplace_back("PanelTypes", MakePanelTypesSeeds());
    corpora.emplace_back("DialogTypes", MakeDialogTypesSeeds());
    corpora.emplace_back("TextBox", MakeTextBoxSeeds());
    corpora.emplace_back("SkinnedModels", MakeSkinnedModelsSeeds());
    StopTradeFuzzWorld();
    // Comes after the stop, so that the folder goes only when its world is down. This form of
    // remove_all throws on an error, which would end the run before the writing loop; a folder
    // that does not exist is no error.
    std::filesystem::remove_all(world);
    const std::filesystem::path constructionWorld = root / "construction-world";
    if (!StartConstructionFuzzWorld(KT7_FUZZ_CONSTRUCTION_DATA, constructionWorld.string(), error)) {
        std::fprintf(stderr, "the construction seeds' world does not start: %s\n", error.c_str());
        return 1;
    }
    corpora.emplace_back("Constructions", MakeConstructionSeeds());
    StopConstructionFuzzWorld();
    std::filesystem::remove_all(constructionWorld);
    const std::filesystem::path gameStateWorld = root / "gamestate-world";
    if (!StartGameStateFuzzWorld(KT7_FUZZ_GAMESTATE_DATA, gameStateWorld.string(), error)) {
        std::fprintf(stderr, "the game-state seeds' world does not start: %s\n", error.c_str());
        return 1;
    }
    // Two corpora come from this one world, so whatever the first maker leaves changed in it is
    // what the second one starts from.
    corpora.emplace_back("GameState", MakeGameStateSeeds());
    corpora.emplace_back("SaveTransfer", MakeReceivedSaveSeeds());
    StopGameStateFuzzWorld();
    std::filesystem::remove_all(gameStateWorld);
    const std::filesystem::path historyWorld = root / "history-world";
    if (!StartHistoryFuzzWorld(KT7_FUZZ_HISTORY_DATA, historyWorld.string(), error)) {
        std::fprintf(stderr, "the history seeds' world does not start: %s\n", error.c_str());
        return 1;
    }
    corpora.emplace_back("History", MakeHistorySeeds());
    StopHistoryFuzzWorld();
    std::filesystem::remove_all(historyWorld);
    const std::filesystem::path warsWorld = root / "wars-world";
    if (!StartWarsFuzzWorld(KT7_FUZZ_WARS_DATA, warsWorld.string(), error)) {
        std::fprintf(stderr, "the wars seeds' world does not start: %s\n", error.c_str());
        return 1;
    }
    corpora.emplace_back("Wars", MakeWarsSeeds());
    StopWarsFuzzWorld();
    std::filesystem::remove_all(warsWorld);
    const std::filesystem::path combatWorld = root / "combat-world";
    if (!StartCombatFuzzWorld(KT7_FUZZ_COMBAT_DATA, combatWorld.string(), error)) {
        std::fprintf(stderr, "the combat seeds' world does not start: %s\n", error.c_str());
        return 1;
    }
    // MakeCombatSeeds returns an empty list when its world is not started or cannot be read back
    // from its save. That is not reported here: the Combat folder is still created, but no file is
    // written to it.
    corpora.emplace_back("Combat", MakeCombatSeeds());
    StopCombatFuzzWorld();
    std::filesystem::remove_all(combatWorld);
    const std::filesystem::path eventsWorld = root / "events-world";
    if (!StartEventFuzzWorld(KT7_FUZZ_EVENTS_DATA, eventsWorld.string(), error)) {
        std::fprintf(stderr, "the event seeds' world does not start: %s\n", error.c_str());
        return 1;
    }
    // The event world serves three corpora, and all three makers must run before the stop below.
    corpora.emplace_back("EventOption", MakeEventOptionSeeds());
    corpora.emplace_back("DecisionCommand", MakeDecisionCommandSeeds());
    corpora.emplace_back("ActiveMission", MakeActiveMissionSeeds());
    StopEventFuzzWorld();
    std::filesystem::remove_all(eventsWorld);
    const std::filesystem::path playerCommandWorld = root / "playercommands-world";
    if (!StartPlayerCommandFuzzWorld(KT7_FUZZ_PLAYER_COMMAND_DATA, playerCommandWorld.string(), error)) {
        std::fprintf(stderr, "the player-command seeds' world does not start: %s\n", error.c_str());
        return 1;
    }
    corpora.emplace_back("PlayerCommands", MakePlayerCommandSeeds());
    StopPlayerCommandFuzzWorld();
    std::filesystem::remove_all(playerCommandWorld);
    const std::filesystem::path rebelsWorld = root / "rebels-world";
    if (!StartRebelTypesFuzzWorld(KT7_FUZZ_REBELTYPES_DATA, rebelsWorld.string(), error)) {
        std::fprintf(stderr, "the rebel types' seeds' world does not start: %s\n", error.c_str());
        return 1;
    }
    corpora.emplace_back("RebelTypesRead", MakeRebelTypesSeeds());
    StopRebelTypesFuzzWorld();
    std::filesystem::remove_all(rebelsWorld);
    const std::filesystem::path spiesWorld = root / "spies-world";
    if (!StartSpyActionsFuzzWorld(KT7_FUZZ_SPYACTIONS_DATA, spiesWorld.string(), error)) {
        std::fprintf(stderr, "the spy actions' seeds' world does not start: %s\n", error.c_str());
        return 1;
    }
    corpora.emplace_back("SpyActionsRead", MakeSpyActionsSeeds());
    StopSpyActionsFuzzWorld();
    std::filesystem::remove_all(spiesWorld);
    // From here on no world is needed, as the seeds are plain strings. Files of the same name are
    // replaced, but others already in the folder stay, so a seed that was renamed leaves its old
    // file behind.
    for (const auto& [target, seeds] : corpora) {
        const std::filesystem::path folder = root / target;
        // Makes the root as well when it is missing, and accepts a folder that is already there.
        std::filesystem::create_directories(folder);
        for (const auto& [name, bytes] : seeds) {
            // Binary mode keeps line ends and frame bytes as they were made on every platform.
            std::ofstream out(folder / name, std::ios::binary);
            // Written by length, because frames may hold zero bytes.
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            // A failed open already sets the stream's fail state and the write then does nothing,
            // so this one test covers both.
            if (!out) {
                std::fprintf(stderr, "cannot write %s\n", (folder / name).c_str());
                return 1;
            }
        }
    }
    return 0;
}
