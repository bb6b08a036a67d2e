/*
 * Reads a text script and turns each line into a call of a registered verb. RunScript feeds lines
 * to RunLine, which splits them into words and looks up the first one among the added verbs, then
 * falls back on the handler for other verbs. A verb checks its values with the static helpers,
 * fills in the error text and answers false to stop the script. The player's verbs are lambdas
 * that pass checked values on to the UI driver.
 */
#include "platform/ScriptReader.h"

#include <SDL.h>

#include <cstdlib>
#include <istream>
#include <locale>
#include <ostream>
#include <sstream>

#include "platform/UiDriver.h"

// A name added again replaces the earlier verb.
void CScriptReader::AddVerb(const std::string& name, FVerb verb) { m_verbs[name] = std::move(verb); }

void CScriptReader::SetOtherVerbs(FVerb verbs) { m_otherVerbs = std::move(verbs); }

// A quote opens a quoted word only at the start of a word: text "a b" gives text and a b, while
// ab"c stays one word with its quote. A pair of quotes with nothing between them gives an empty
// word, which still counts as a value.
std::vector<std::string> CScriptReader::SplitLine(const std::string& line, bool& badQuote) {
    std::vector<std::string> words;
    badQuote = false;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        if (line[i] == '"') {
            const size_t end = line.find('"', i + 1);
            if (end == std::string::npos) {
                // The words found so far are returned too, so callers have to look at badQuote
                // first.
                badQuote = true;
                return words;
            }
            words.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
        words.push_back(line.substr(i, end - i));
        i = end;
    }
    return words;
}

bool CScriptReader::ParseInt(const std::string& text, int32_t& value) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // strtol takes an empty text for 0, hence the check for it. It stops at the first character
    // that is no digit, so 12a leaves end on the a and fails. A number too big for long comes back
    // as the largest or smallest long, which the range refuses. On failure value is left as it
    // was.
    if (text.empty() || *end != '\0' || v < -100000 || v > 100000) return false;
    value = int32_t(v);
    return true;
}

bool CScriptReader::ParseNumber(const std::string& text, double& value) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double v = 0.0;
    // Reading 1.5 runs into the end of the text and sets eof; reading 1.5x stops before the x, so
    // eof stays unset and the text is refused.
    if (text.empty() || !(in >> v) || !in.eof()) return false;
    value = v;
    return true;
}

bool CScriptReader::HasValues(const std::vector<std::string>& words, size_t least, size_t most, std::string& error) {
    // The verb itself is in words, hence the + 1: for 1 to 3 values the line must have 2 to 4
    // words. The list must not be empty, since the message names words[0].
    if (words.size() >= least + 1 && words.size() <= most + 1) return true;
    error = words[0] + " takes " +
            (least == most ? std::to_string(least) : std::to_string(least) + " to " + std::to_string(most)) +
            " values";
    return false;
}

bool CScriptReader::RunLine(const std::string& line, std::ostream& out, std::string& error) {
    bool badQuote = false;
    const std::vector<std::string> words = SplitLine(line, badQuote);
    if (badQuote) {
        error = "a quote is not closed";
        return false;
    }
    if (words.empty() || words[0][0] == '#') return true;
    const auto verb = m_verbs.find(words[0]);
    // An added verb wins over the handler for other verbs, which sees only names not found here.
    if (verb != m_verbs.end()) return verb->second(words, out, error);
    if (m_otherVerbs) return m_otherVerbs(words, out, error);
    error = "unknown command \"" + words[0] + "\"";
    return false;
}

bool CScriptReader::RunScript(std::istream& script, std::ostream& out, const std::string& program) {
    std::string line;
    int32_t number = 0;
    while (std::getline(script, line)) {
        // Blank and comment lines are counted as well, so the number reported is the line's place
        // in the script.
        ++number;
        std::string error;
        if (!RunLine(line, out, error)) {
            out << program << ": line " << number << ": " << error << "\n";
            return false;
        }
    }
    return true;
}

// The lambdas hold the driver by reference, so it must live as long as these verbs can be run.
void CScriptReader::AddPlayerVerbs(CUiDriver& driver) {
    using FWords = const std::vector<std::string>&;
    AddVerb("move", [&driver](FWords words, std::ostream&, std::string& error) {
        int32_t x = 0, y = 0;
        if (!HasValues(words, 2, 2, error)) return false;
        if (!ParseInt(words[1], x) || !ParseInt(words[2], y)) {
            error = "move takes two whole numbers";
            return false;
        }
        driver.Move(x, y);
        return true;
    });
    // One lambda serves three verbs and tells them apart by words[0]; a further name added with it
    // would act as a double click.
    const FVerb button = [&driver](FWords words, std::ostream&, std::string& error) {
        if (!HasValues(words, 1, 1, error)) return false;
        const int32_t which = CUiDriver::ButtonFromName(words[1]);
        // 0 stands for an unknown name and must not reach the driver.
        if (which == 0) {
            error = "no mouse button is named \"" + words[1] + "\"";
            return false;
        }
        if (words[0] == "down") driver.Down(which);
        else if (words[0] == "up") driver.Up(which);
        else driver.DoubleClick(which);
        return true;
    };
    AddVerb("down", button);
    AddVerb("up", button);
    AddVerb("dblclick", button);
    AddVerb("wheel", [&driver](FWords words, std::ostream&, std::string& error) {
        int32_t notches = 0;
        if (!HasValues(words, 1, 1, error)) return false;
        if (!ParseInt(words[1], notches)) {
            error = "wheel takes a whole number";
            return false;
        }
        driver.Wheel(notches);
        return true;
    });
    AddVerb("key", [&driver](FWords words, std::ostream&, std::string& error) {
        if (!HasValues(words, 1, 3, error)) return false;
        bool shift = false, control = false;
        for (size_t i = 2; i < words.size(); ++i) {
            if (words[i] == "shift") shift = true;
            else if (words[i] == "ctrl") control = true;
            else {
                error = "key takes shift or ctrl after the name, not \"" + words[i] + "\"";
                return false;
            }
        }
        if (!shift && !control) {
            if (!driver.Key(words[1], false, false)) {
                error = "no key is named \"" + words[1] + "\"";
                return false;
            }
            return true;
        }
        // The program reads Shift and Control as they are when it handles
        // the key: they stay held through the key's frame and are let go
        // after it.
        uint16_t held = uint16_t((shift ? KMOD_LSHIFT : 0) | (control ? KMOD_LCTRL : 0));
        if (control) driver.KeyDown("ctrl", KMOD_LCTRL);
        if (shift) driver.KeyDown("shift", held);
        // An unknown name is reported only after the modifiers are let go below; returning here
        // would leave them held for the lines that follow.
        const bool known = driver.KeyDown(words[1], held);
        if (known) {
            driver.KeyUp(words[1], held);
            driver.Frames(1);
        }
        // Released in the reverse order. The assignment inside the call takes Shift out of held,
        // so the key up of Control then carries neither bit.
        if (shift) driver.KeyUp("shift", held = uint16_t(held & ~KMOD_LSHIFT));
        if (control) driver.KeyUp("ctrl", uint16_t(held & ~KMOD_LCTRL));
        if (!known) {
            error = "no key is named \"" + words[1] + "\"";
            return false;
        }
        return true;
    });
    AddVerb("text", [&driver](FWords words, std::ostream&, std::string& error) {
        // Takes exactly one word, so a text with blanks must be quoted: text a b has two values
        // and fails.
        if (!HasValues(words, 1, 1, error)) return false;
        driver.Text(words[1]);
        return true;
    });
    AddVerb("frames", [&driver](FWords words, std::ostream&, std::string& error) {
        int32_t frames = 0;
        if (!HasValues(words, 1, 1, error)) return false;
        // Zero is allowed and the upper limit is the 100000 of ParseInt.
        if (!ParseInt(words[1], frames) || frames < 0) {
            error = "frames takes a count";
            return false;
        }
        driver.Frames(frames);
        return true;
    });
    AddVerb("wait", [&driver](FWords words, std::ostream&, std::string& error) {
        if (!HasValues(words, 1, 1, error)) return false;
        double seconds = 0.0;
        // Written as a negated range so that a value that is not a number would fail too; 0 and
        // 3600 themselves pass.
        if (!ParseNumber(words[1], seconds) || !(seconds >= 0.0 && seconds <= 3600.0)) {
            error = "wait takes seconds, 0 to 3600";
            return false;
        }
        driver.Wait(seconds);
        return true;
    });
}
