#pragma once
// "kt7data guicheck PATH...": proves interface files before any widget is
// made. Reads every .gfx file of the paths (files, or folders taken whole in
// lower-cased name order) into the game's graphics on the null device and
// every .gui file into the game's GUI manager, resolves the types, and
// prints one line per finding ("file:line: error: ..." or
// "file:line: warning: ..."), then "N errors, M warnings".
#include <iosfwd>
#include <string>
#include <vector>

// 0 without errors, 1 with errors, 2 for a usage error.
int RunGuiCheck(const std::vector<std::string>& paths, std::ostream& out, std::ostream& err);
