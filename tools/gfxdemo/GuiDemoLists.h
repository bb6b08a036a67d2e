#pragma once
// The lists of gfxdemo's GUI mode: a window of list boxes and overlapping
// elements boxes, filled with rows of a window type by the script. A press
// on a row's background selects the row. Script verbs:
//   lists WINDOWTYPE            makes the window (once), shown; its boxes
//                               are found by their names
//   rows LIST N ROWTYPE         adds N rows one at a time
//   proportional LIST MAX       proportional mode, at most MAX (-1: no cap)
//   single LIST                 single selection
//   elements BOX N ROWTYPE      adds N elements, then shows the box again
//   list LIST                   prints: list NAME rows R shown A..B
//                               selected I.. value V bar shown|hidden
//   overlap BOX                 prints: overlap NAME count N top I
// The boxes' selection changes are noted as "OnChoiceChanged NAME".
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class CGui;

class CDemoLists;
struct SDemoListsDeleter {
    void operator()(CDemoLists* lists) const;
};
using CDemoListsPtr = std::unique_ptr<CDemoLists, SDemoListsDeleter>;

// Runs a list verb of the script; false with the reason in error. Whether
// the word is one of the verbs: IsListVerb.
bool IsListVerb(const std::string& word);
bool RunListLine(CGui& gui, const std::vector<std::string>& words, std::ostream& out, std::string& error,
                 std::vector<std::string>& events, CDemoListsPtr& lists);
// Lets go of the window's boxes before the manager goes.
void ReleaseDemoLists(CDemoListsPtr& lists);
