#pragma once
// The kt7data commands. Each writes its result to out, its complaints to err,
// and returns the process exit code: 0 success, 1 errors in the data (or a
// file that could not be read), 2 wrong use.
#include <ostream>
#include <string>
#include <vector>

// Reads every data file (.txt, .gui, .gfx, .sfx, .map, any case) found under
// the paths (a file named directly is read whatever its extension) in sorted
// order and prints each recorded error as "<file>:<line>: <message> token:
// <token>"; then, in the same form by file and line, each event, decision or
// mission the files name that none of them defines (References.h); then a
// summary line. "graphicalculturetype.txt" is a list of names and is checked
// as one.
int RunCheck(const std::vector<std::string>& paths, std::ostream& out, std::ostream& err);
// Prints the canonical text of a text data file.
int RunFormat(const std::string& path, std::ostream& out, std::ostream& err);
// Writes the binary token form of a text data file.
int RunToBinary(const std::string& path, std::ostream& out, std::ostream& err);
// Prints the canonical text of a file in the binary token form.
int RunFromBinary(const std::string& path, std::ostream& out, std::ostream& err);

// The command line: kt7data check PATH... | fmt FILE | to-binary FILE | from-binary FILE.
int RunKt7Data(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Whether check reads a file of this name when it meets it in a folder (the
// plain-text credits are none).
bool IsDataFileName(const std::string& name);
// Whether check reads a file of this name as a list of names (the graphical
// culture types, the flag atlas's list of flag pictures).
bool IsNameListFileName(const std::string& name);
