#pragma once
// Where and how the running game is saved: the save folder, a save written
// so that a failed write never takes the place of a good file, the autosave
// with its previous copy, the autosave setting's months, and the names the
// save panel proposes, lists and turns into files.
#include <cstdint>
#include <string>

class CGameState;
class CKT7Date;

// The save folder: "save games\", or "mod\<name>\save games\" while a mod
// is in use.
std::string GetSaveFolder();
// Writes the game as a save through a temporary file beside the path, then
// renames it over the path: a failed write never leaves a half-written file
// in place of the last good one. False, with the reason in error.
bool WriteGameSave(const CGameState& state, const std::string& path, std::string& error);
// The autosave: the game written to a temporary file beside "autosave.kt7";
// the previous "autosave.kt7" kept byte for byte as "oldautosave.kt7" (its
// file takes that name through a temporary one, or is copied where the file
// system has no second names and when the new autosave could not be
// written); then the new one renamed to "autosave.kt7". Failures are logged
// on the Error channel; false when the autosave itself could not be written.
bool WriteAutosave(const CGameState& state);
// FNV-1a (64 bits) of a file's bytes in sixteen hexadecimal digits; empty
// when the file cannot be read.
std::string HashSaveFile(const std::string& path);

// Whether the month that begins on the date is due an autosave under the
// setting (EAutosaveInterval): every month, January and July, January, or
// January of a year divisible by 5; never for NEVER or another value.
bool IsAutosaveDue(int32_t interval, const CKT7Date& date);

// The save panel's proposal: the country's name with its first blank made
// "_", then the date as year_mm_dd ("Holy_Empire1453_05_29"); "mp_" first
// in a multiplayer game.
std::string ProposeSaveName(const std::string& countryName, const CKT7Date& date, bool multiplayer);
// A listed save's row name: the file name before its first ".kt7" (the
// whole name without one).
std::string GetSaveRowName(const std::string& fileName);
// The typed name as a file name of the save folder: trimmed of blanks, tabs
// and line ends; '/', '\', ':' and control bytes made '_'; ".kt7" appended
// unless the name ends in exactly ".kt7" with its dot not first. Empty for
// a name that is empty once trimmed, and for one that would still name
// something outside the folder (logged).
std::string MakeSaveFileName(const std::string& typed);
