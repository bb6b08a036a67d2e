#include "ingame/ConsoleCommands.h"

#include "ingame/Console.h"

namespace {

struct SConsoleWord {
    const char* word;
    void (*run)(CConsole& console, const std::vector<std::string>& words);
};

const SConsoleWord kConsoleWords[] = {
    {"crash", [](CConsole&, const std::vector<std::string>&) {}},
};

}  // namespace

const std::vector<std::string>& GetConsoleWords() {
    static const std::vector<std::string> words = [] {
        std::vector<std::string> list;
        for (const SConsoleWord& entry : kConsoleWords) list.push_back(entry.word);
        return list;
    }();
    return words;
}

void RunConsoleWords(CConsole& console, const std::vector<std::string>& words) {
    if (words.empty()) return;
    for (const SConsoleWord& entry : kConsoleWords)
        if (words[0] == entry.word) {
            entry.run(console, words);
            return;
        }
}
