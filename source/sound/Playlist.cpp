/*
 * Fills a caller's play list from a data file. LoadPlaylist opens the file through a text lexer
 * and hands the reader a CPlaylistReader, whose ReadToken passes each known key on to the list.
 */
#include "sound/Playlist.h"

#include "core/Exception.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "system/Log.h"

void CPlaylistReader::ReadToken(CReader& reader, int32_t keyId) {
    std::string text;
    switch (keyId) {
        case KW_DIR:
            if (reader.ReadString(text)) m_list.SetDir(text);
            break;
        case KW_FILE:
            if (reader.ReadString(text)) m_list.AddFile(text);
            break;
        default: reader.SkipBlock(); break;
    }
}

bool LoadPlaylist(const std::string& path, CPlaylist& list) {
    std::unique_ptr<CReader> reader;
    try {
        reader = std::make_unique<CReader>(std::make_unique<CTextLexer>(path), "UNNAMED_SESSION");
    } catch (const CException&) {
        // Only opening is guarded: an exception out of ReadObject below would reach the caller.
        LogLine(LOG_ERROR, "playlist", 0) << "Could not open " << path << "\n";
        return false;
    }
    CPlaylistReader playlist(list);
    reader->ReadObject(playlist);
    // True means that the file was opened, not that it held any entries.
    return true;
}
