#pragma once
// Scripts of a player's actions, one line at a time: the words of a line (a
// quoted word keeps its blanks) go to the verb its first word names. Blank
// lines and lines starting with # are passed over. The player's own verbs
// drive the program's window through a CUiDriver:
//   move X Y | down B | up B | dblclick B (B: left, right, middle) | wheel N
//   key NAME [shift] [ctrl] | text "..." | frames N | wait S
//     (a key with Shift or Control is handled in a frame of its own while
//     they are held, as the program reads them live; they are let go after)
// A program adds the verbs of what it shows and prints.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

class CUiDriver;

class CScriptReader {
public:
    // A verb's work on the line's words (the verb first); false, with the
    // reason in error, when the line fails.
    using FVerb = std::function<bool(const std::vector<std::string>& words, std::ostream& out, std::string& error)>;

    void AddVerb(const std::string& name, FVerb verb);
    // The lines of verbs not added; without it such a line fails.
    void SetOtherVerbs(FVerb verbs);
    // The player's verbs above, through the driver (kept by the caller).
    void AddPlayerVerbs(CUiDriver& driver);

    bool RunLine(const std::string& line, std::ostream& out, std::string& error);
    // The lines in order; at the first that fails "<program>: line N:
    // <reason>" is written on out and the answer is false.
    bool RunScript(std::istream& script, std::ostream& out, const std::string& program);

    // The words of a line; badQuote when a quote is not closed.
    static std::vector<std::string> SplitLine(const std::string& line, bool& badQuote);
    // A whole number of -100000 to 100000, nothing after it.
    static bool ParseInt(const std::string& text, int32_t& value);
    // A decimal number (C locale), nothing after it.
    static bool ParseNumber(const std::string& text, double& value);
    // Whether the verb has least to most values after it; else the reason.
    static bool HasValues(const std::vector<std::string>& words, size_t least, size_t most, std::string& error);

private:
    std::map<std::string, FVerb> m_verbs;
    FVerb m_otherVerbs;
};
