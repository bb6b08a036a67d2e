#pragma once
// The check of the tutorial folder's chapter files ("tutorial/<name>.txt"):
// the keys a chapter and its pages read, a page's element keys only after
// its first "window", and at most 10 windows and 10 "args" pairs a page.
#include <string>
#include <vector>

#include "kt7data/DataTree.h"
#include "kt7data/References.h"

// True for a ".txt" file whose folder is named "tutorial" (any case).
bool IsTutorialChapterPath(const std::string& path);
// Every entry a chapter or a page would refuse or pass over unread, by line.
std::vector<SDanglingReference> CheckTutorialChapter(const std::string& path, const CDataTree& tree);
