#pragma once
// The developer console's words: the line's first word names one, the rest
// are its arguments. The words that change the game post a console_cheat
// command (or set_controller, addplayer) and reply as they post it; the
// rest act on this machine alone (the fog, the display of the opponents,
// reports, the interface and effect reloads, the window mode).
#include <string>
#include <vector>

class CConsole;

// Runs the first word of the table that equals words[0] exactly; an
// unknown word does nothing.
void RunConsoleWords(CConsole& console, const std::vector<std::string>& words);

// The console words in the order they are compared.
const std::vector<std::string>& GetConsoleWords();
