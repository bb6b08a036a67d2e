/*
 * Carries out single steps of start-up, working through program-wide objects such as the system,
 * the graphics, the settings and the history database. The cursor and interface steps turn names
 * into paths by the mod's folder settings before anything is read. The steps for the loading
 * screen, the map sprites, the flags and the game state return early when the object they need is
 * absent. Order matters inside the steps: the avatar repository is installed before its types are
 * built, and the game state has its date before the history runs up to it.
 */
#include "main/ApplicationInit.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "core/Conversions.h"
#include "core/Exception.h"
#include "data/Reader.h"
#include "frontend/Bookmark.h"
#include "game/GameGraphicsFactory.h"
#include "game/GameState.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/ObjectType.h"
#include "gui/Application.h"
#include "history/HistoryDatabase.h"
#include "mapview/KT7Graphics.h"
#include "mapview/KT7SmallAvatarRepository.h"
#include "rules/DataFolders.h"
#include "rules/Defines.h"
#include "rules/RulesObjects.h"
#include "rules/Settings.h"
#include "script/keywords/EventFiles.h"
#include "system/Input.h"
#include "system/Log.h"
#include "system/System.h"
#include "system/WindowSystem.h"
#include "text/TextFormat.h"

namespace {

// The position in this list is the cursor's index for the mouse, so index 1 is "busy.ani". A new
// name put before it must move kBusyCursorIndex too.
const char* const kCursorFileNames[] = {
    "cursors\\normal.cur",     "cursors\\busy.ani",          "cursors\\cant_move.cur", "cursors\\dragselect.ani",
    "cursors\\selected.cur",   "cursors\\no_move.ani",       "cursors\\friendly_move.ani",
    "cursors\\attack_move.ani", "cursors\\embark.cur",        "cursors\\exploration.cur",
};
// The busy cursor shows while the game loads.
constexpr int32_t kBusyCursorIndex = 1;

// The lower-cased names of a folder's files with that extension, sorted by
// bytes: the listing order of the file system decides nothing.
std::vector<std::string> ListInterfaceNames(const std::string& folder, const std::string& extension) {
    std::string loweredExtension = extension;
    ToLower(loweredExtension);
    std::vector<std::string> names;
    for (std::string name : GetSystem()->ListFiles(folder, "", false)) {
        ToLower(name);
        // The strict comparison drops a file named just like the extension and keeps the
        // subtraction from wrapping below zero. For ".gui", "a.gui" has 5 characters against 4 and
        // is compared from position 1.
        if (name.size() > loweredExtension.size() &&
            name.compare(name.size() - loweredExtension.size(), loweredExtension.size(), loweredExtension) == 0)
            names.push_back(name);
    }
    // std::unique only drops neighbours that are equal, and GatherInterfaceFiles searches the
    // result by halving, so both need this order.
    std::sort(names.begin(), names.end());
    // Two files whose names differ only in letter case are one interface file.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace

std::string FormatStageSeconds(double seconds) {
    // Room for 24 characters before the point, the point, six decimals and the closing zero;
    // snprintf cuts anything longer.
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", seconds);
    return text;
}

CStageTimer::CStageTimer() { Mark(); }

void CStageTimer::Mark() { m_mark = GetSystem()->GetTime(); }

void CStageTimer::Stage(const char* text) {
    // The clock is read once for both the line and the new mark, so no time falls between stages:
    // the cost of logging counts towards the next one.
    const double now = GetSystem()->GetTime();
    LogLine(LOG_TIMING, "kt7application", 0) << text << FormatStageSeconds(now - m_mark) << ">";
    m_mark = now;
}

void ShowLoadingScreen(const char* key, bool advance) {
    auto* graphics = dynamic_cast<CKT7Graphics*>(GetGraphics());
    // The cast gives null both for missing graphics and for graphics of another kind, so the
    // device is only asked for afterwards.
    if (!graphics || dynamic_cast<CNullGraphicsDevice*>(&graphics->GetDevice())) return;
    const std::string text = FormatText(GetText(MakeSourceLocation("kt7application", 30), key),
                                        GetSettings().GetTextVariantKey());
    graphics->DrawLoadingScreen(text, true, advance);
}

std::vector<std::string> GetCursorPaths(const CDirectorySettings& folders) {
    std::vector<std::string> paths;
    for (const char* name : kCursorFileNames) paths.push_back(folders.ResolveFile(CDirectorySettings::FOLDER_GFX, name));
    return paths;
}

void LoadCursorFiles(CMouse& mouse, const CDirectorySettings& folders) {
    const std::vector<std::string> paths = GetCursorPaths(folders);
    LogLine(LOG_KERNEL_RELEASE, "kt7application", 4) << "Cursors Defines\n";
    mouse.LoadCursors(paths);
    mouse.SetCursor(kBusyCursorIndex);
    // The main window hid the system's pointer; the game's cursor shows.
    if (CWindowSystem* windows = GetWindowSystem()) windows->ShowSystemCursor(true);
}

// An untouched folder gives only game files, a replaced one only mod files, any other mode both.
// With a.gui and b.gui in the game and B.gui and c.gui in the mod, the result is the game's a.gui,
// then the mod's b.gui and c.gui.
std::vector<std::string> GatherInterfaceFiles(const CDirectorySettings& folders, const std::string& extension) {
    const int32_t folder = CDirectorySettings::FOLDER_INTERFACE;
    const int32_t mode = folders.GetFolderMode(folder);
    std::vector<std::string> modNames;
    if (mode != CDirectorySettings::MODE_UNTOUCHED) modNames = ListInterfaceNames(folders.GetModFolderPath(folder), extension);
    std::vector<std::string> gameNames;
    if (mode != CDirectorySettings::MODE_REPLACE) {
        // With no mod names the search finds nothing and every game file stays.
        for (const std::string& name : ListInterfaceNames(folders.GetFolderName(folder), extension))
            if (!std::binary_search(modNames.begin(), modNames.end(), name)) gameNames.push_back(name);
    }
    std::vector<std::string> paths;
    for (const std::string& name : gameNames) paths.push_back(folders.GetFolderName(folder) + "\\" + name);
    for (const std::string& name : modNames) paths.push_back(folders.GetModFolderPath(folder) + "\\" + name);
    return paths;
}

void LoadEventFiles() { LoadEventFolder(); }
// A type name the graphics cannot find, or whose load fails, is passed over and registers no
// meshes.
void LoadMapSprites() {
    CGraphics* graphics = GetGraphics();
    if (!graphics) return;
    SetSmallAvatarRepository(std::make_unique<CKT7SmallAvatarRepository>());
    CSmallAvatarRepository& repository = GetSmallAvatarRepository();
    repository.BuildAnimationTypes("gfx\\anims\\", *graphics);
    repository.BuildTextureTypes("gfx\\anims\\", 0);
    // The unit model types read their animations (or the copies) now, not at the first unit.
    for (const std::string& name : repository.GetTypeNames())
        if (C3dObjectType* type = graphics->Find3dObjectType(name))
            if (type->LoadForMode(*graphics, CObjectType::LOAD_ALWAYS)) type->RegisterMeshes(*graphics);
}
void LoadFlagFiles() {
    if (CGameGraphicsFactory* factory = GetGameGraphicsFactory()) factory->BuildFlagAtlas();
}
void MakeFrontEndCurrent(CApplication& application, CIdler* frontEnd) {
    if (frontEnd) application.SetIdler(frontEnd);
}
void LoadBookmarkFile() {
    // The folder's rules choose the file (a mod's copy when it has one); a
    // data set without bookmarks starts with none.
    if (!LoadOptionalCommonRulesFile("bookmarks.txt", [](CReader& reader) { ReadBookmarkFile(GetBookmarks(), reader); }))
        GetBookmarks().clear();
}
void ExecuteStartingHistory(const CKT7Date& gameDate) {
    // The undated entries (all dated 1.1.1) first, then the dated ones.
    const CKT7Date undated("2.1.1");
    // Both ranges share the bound 2.1.1; changing it in one call alone would leave a gap or an
    // overlap.
    GetHistoryDatabase().Execute(CKT7Date("-1.1.1"), undated);
    GetHistoryDatabase().Execute(undated, gameDate);
}

void SetUpStartingGameState() {
    // The application makes the game state; without one there is nothing to set up.
    CGameState* state = GetGameState();
    if (!state) return;
    // The defines must be loaded before this step. The date is set ahead of the set-up and read
    // back from the state for the history.
    state->SetCurrentDate(GetDefines()->GetStartDate());
    state->SetupNewGame();
    ExecuteStartingHistory(state->GetCurrentDate());
}
