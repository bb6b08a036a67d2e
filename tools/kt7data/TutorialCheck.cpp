/*
 * Checks a tutorial chapter's keys against fixed lists and counts the elements of its pages.
 * CheckTutorialChapter handles the top level and passes each page block to CheckPage, which
 * appends to the same list, so the findings come out in file order. Keys are lowered before they
 * are compared, but reported as written.
 */
#include "kt7data/TutorialCheck.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

namespace {

constexpr std::array<const char*, 8> kChapterKeys = {"title",       "desc",    "tutorial_window", "exclusive",
                                                     "interactive", "country", "save_game",       "page"};
// The page's keys; the last three are read and have no effect.
constexpr std::array<const char*, 34> kPageKeys = {
    "effect",          "trigger",        "tutorial_window", "tutorial_window_position", "tutorial_window_size",
    "text1",           "text2",          "text3",           "text4",                    "text5",
    "text6",           "text7",          "text8",           "text9",                    "text10",
    "window",          "text",           "window_position", "window_size",              "args",
    "exclusive",       "interactive",    "close_window",    "goto",                     "select_province",
    "mapmode",         "zoom",           "select_units",    "panel",                    "domestic_panel",
    "province_panel",  "select_army",    "select_navy",     "message_log"};
// The messages in CheckPage spell out the number 10 themselves, so a change to either limit must
// be carried over to them.
constexpr int kMaxElements = 10;
constexpr int kMaxArgs = 10;

// The lambda takes unsigned char because tolower is undefined for a negative char, which a byte
// above 127 can be.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

template <size_t N>
bool IsOneOf(const std::string& key, const std::array<const char*, N>& keys) {
    // The key is a std::string, so this compares characters and not pointers.
    return std::any_of(keys.begin(), keys.end(), [&key](const char* known) { return key == known; });
}

void CheckPage(const std::string& path, const SDataNode& page, std::vector<SDanglingReference>& found) {
    // Both counters start anew for each page.
    int windows = 0;
    int args = 0;
    for (const SDataNode& entry : page.children) {
        const std::string key = Lower(entry.key.text);
        // A bare item has no key and is reported here as well.
        if (!entry.hasKey || !IsOneOf(key, kPageKeys)) {
            found.push_back({path, entry.line, "unknown page key", entry.key.text});
            continue;
        }
        if (key == "window") {
            // Counts first and compares after, so the eleventh window is the first one reported,
            // and later ones follow it.
            if (++windows > kMaxElements)
                found.push_back({path, entry.line, "more than 10 windows on a page", entry.value.text});
        } else if ((key == "text" || key == "window_position" || key == "window_size") && windows == 0) {
            found.push_back({path, entry.line, "element key before the first window", entry.key.text});
        } else if (key == "args") {
            // The pairs of several args blocks on one page are counted together: two blocks of 6
            // pairs give two findings, for the eleventh and twelfth pair.
            for (const SDataNode& pair : entry.children)
                if (++args > kMaxArgs) found.push_back({path, pair.line, "more than 10 args on a page", pair.key.text});
        }
    }
}

}  // namespace

bool IsTutorialChapterPath(const std::string& path) {
    const std::filesystem::path file(path);
    // Only the immediate folder counts: "tutorial/a.txt" matches, "tutorial/old/a.txt" does not.
    return Lower(file.extension().string()) == ".txt" && Lower(file.parent_path().filename().string()) == "tutorial";
}

std::vector<SDanglingReference> CheckTutorialChapter(const std::string& path, const CDataTree& tree) {
    std::vector<SDanglingReference> found;
    for (const SDataNode& entry : tree.GetEntries()) {
        const std::string key = Lower(entry.key.text);
        if (!entry.hasKey || !IsOneOf(key, kChapterKeys)) {
            found.push_back({path, entry.line, "unknown chapter key", entry.key.text});
            continue;
        }
        // For the other known keys the value is not looked at.
        if (key != "page") continue;
        if (!entry.isBlock) {
            found.push_back({path, entry.line, "page is no block", entry.value.text});
            continue;
        }
        CheckPage(path, entry, found);
    }
    return found;
}
