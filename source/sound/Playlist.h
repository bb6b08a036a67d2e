#pragma once
// A music play list in the data-file language: "dir" gives the folder put in
// front of every file, each "file" appends one file name; other keys are
// passed over.
#include <cstdint>
#include <string>

#include "data/Persistent.h"
#include "system/Sound.h"

class CPlaylistReader : public CPersistent {
public:
    explicit CPlaylistReader(CPlaylist& list) : m_list(list) {}
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    CPlaylist& m_list;
};

// Appends the play list file's entries to the list; false when the file
// cannot be opened.
bool LoadPlaylist(const std::string& path, CPlaylist& list);
