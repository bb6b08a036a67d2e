#pragma once
// The pieces of the application's initialisation that stand on their own:
// the stage timer behind the Timing lines, the cursor paths, the gathering
// of the interface files and the containers that read them, and the named
// steps whose subsystems come later.
#include <string>
#include <vector>

class CApplication;
class CDirectorySettings;
class CIdler;
class CKT7Date;
class CMouse;

// Seconds as a plain decimal number with six places ("0.000012", never an
// exponent).
std::string FormatStageSeconds(double seconds);

// The stage mark of the initialisation. A stage line is the stage's text,
// the seconds since the mark and ">" on the Timing channel; the mark then
// moves to now.
class CStageTimer {
public:
    CStageTimer();
    void Mark();
    void Stage(const char* text);

private:
    double m_mark = 0.0;
};

// The loading screen of a start-up step: the localised text of the key over
// the loading picture (the next one when advance is set). Nothing on the
// null device, where no one would see it.
void ShowLoadingScreen(const char* key, bool advance);

// The ten cursor files in the mouse's order: below the gfx folder, the mod's
// copy where the mod replaces the folder or extends it and has the file.
std::vector<std::string> GetCursorPaths(const CDirectorySettings& folders);
// Kernel Release "Cursors Defines"; the mouse loads the cursors and shows
// the busy one.
void LoadCursorFiles(CMouse& mouse, const CDirectorySettings& folders);

// The interface files of an extension (".gfx", ".gui") in reading order:
// the game's, then the mod's, each by lower-cased name in byte order, each
// path with the lower-cased name. A mod file replaces the game file whose
// name is the same in lower case. The extension is compared without regard
// to letter case.
std::vector<std::string> GatherInterfaceFiles(const CDirectorySettings& folders, const std::string& extension);

// The steps of later subsystems in their places of the initialisation; each
// does nothing until its subsystem arrives.
void LoadEventFiles();
// The unit models' repository installed; it makes the animated types of the
// anims folder and loads them (their copies written or read), then the
// texture index. Only a program that draws calls it (not a headless one).
void LoadMapSprites();
// The flag atlas built or loaded through the installed graphics factory; on
// the null device only its cells.
void LoadFlagFiles();
// The front end, when there is one, becomes the application's screen at the
// end of the first frame (the application owns it from now on).
void MakeFrontEndCurrent(CApplication& application, CIdler* frontEnd);
void LoadBookmarkFile();
// The history's undated start (between "-1.1.1" and "2.1.1"), then its
// dated entries up to the game date.
void ExecuteStartingHistory(const CKT7Date& gameDate);
// The game state, when there is one, at the defines' start date, set up for
// a new game (with the gameplay settings), then the history applied.
void SetUpStartingGameState();
