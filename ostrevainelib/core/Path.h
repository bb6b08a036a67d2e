#pragma once
// Names in the data and in the code use either separator and the letter case
// of a case-blind file system. ResolvePath turns such a name into the name of
// an existing file where there is one.
#include <cstdint>
#include <string>
#include <string_view>

// Maps every "\" to "/"; then, unless that path exists as it stands, walks its
// components from the start: a component that exists exactly is kept, else the
// folder is searched for names equal to it with A-Z folded, and the lowest in
// byte order is taken. From the first component with no match on, the rest is
// kept as given (so a file about to be written keeps its own name, and the
// existing folders of its path are reused). Separators, doubled or trailing,
// are kept as they are.
std::string ResolvePath(std::string_view name);

// The last modification of the file of that name (resolved as above), in
// ticks of the file system's clock: later times are larger. False when it is
// no regular file or its time cannot be read.
bool ReadModificationTime(std::string_view name, int64_t& ticks);
