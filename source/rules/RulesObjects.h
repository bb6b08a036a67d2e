#pragma once
// Objects of the rules code that live for the whole program: the shared date
// constants and the helpers the rules loaders share to walk a file of named
// blocks. The singleton owners and null records live with their databases
// (GetIdeaDatabase, GetPolicyDatabase, GetTradeGoodsDatabase ...): each is
// made by its getter on first use and freed by its destroy function, or at
// exit when it still exists; null records are never freed by a database.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "rules/KT7Date.h"

class CReader;

// "9999.1.1": a date that never comes.
const CKT7Date& GetMaxDate();
// "-1.1.1": before all history.
const CKT7Date& GetMinDate();
// "2.1.1": after every undated history change (which is dated 1.1.1).
const CKT7Date& GetFirstYearEndDate();

// Walks the entries of the block the reader stands in (the whole file at the
// top level) up to its closing brace or the end of the input. Each entry
// whose value is a block is handed to `entry` with its key's text; `entry`
// must read the block up to and including its closing brace. An entry whose
// value is no block is recorded as malformed and passed over, so it never
// takes the following entries for its own. The errors of the walk itself
// (not those recorded while `entry` ran, which the entries' own reads report)
// are logged at its end on the Error channel with the file name, under the
// source name given.
void ForEachNamedBlock(CReader& reader, const char* sourceFile,
                       const std::function<void(const std::string& name)>& entry);

// The same walk without logging: the caller reports the reader's errors
// itself (LogReaderErrors). Note that the entries' own reads have already
// reported theirs.
void ForEachNamedBlock(CReader& reader, const std::function<void(const std::string& name)>& entry);

// Logs the reader's errors recorded from index `first` on, with the file
// name, on the Error channel; nothing when there are none.
void LogReaderErrors(CReader& reader, size_t first, const char* sourceFile, int sourceLine);

// Opens a file of the common folder (or the mod's copy of it) and hands a
// reader over it, named by the file's path, to `load`. A file that cannot be
// opened throws CFileException ("Could not open file: " and the path): its
// rules have no stand-in, and the start-up's guard stops the program rather
// than play on with empty tables.
void LoadCommonRulesFile(const std::string& fileName, const std::function<void(CReader&)>& load);

// The same for a file the game does without: false, with nothing read and
// nothing logged, when the file is not there.
bool LoadOptionalCommonRulesFile(const std::string& fileName, const std::function<void(CReader&)>& load);

// The path of a file of the common folder (the mod's copy where it has one);
// "common\<file>" while no data folders exist.
std::string ResolveCommonFile(const std::string& file);

// A file name from data (a mod's data included) that stays inside the data
// folder it is resolved against: it may name a subfolder, but it is not
// empty, not absolute, names no drive and has no ".." component.
bool IsPathInsideDataFolder(const std::string& file);

// A yes/no value: true only for the keyword yes, false for anything else. A
// block in its place is passed over whole, so that its entries are not taken
// for those of the enclosing block.
bool ReadYesFlag(CReader& reader);

// The text of a value (empty when the value is none); a block in its place
// is passed over.
std::string ReadStringValue(CReader& reader);

// A history key whose text begins with a whole number other than 0: a date.
bool IsDateKey(const std::string& text);

// The localised text of a key in the user's language and grammar.
std::string LocaliseKey(const std::string& key);
// The same, with the file and line a missing key is logged under.
std::string LocaliseKeyAt(const char* file, int32_t line, const std::string& key);
