/*
 * Reads, holds and writes the start dates offered to the player. ReadBookmarkFile builds each
 * entry through CBookmark::ReadToken, which resolves text keys and country tags as they arrive,
 * while WriteMembers puts out the keys again. The program's one list is made by GetBookmarks on
 * first use and lives until DeleteBookmarks.
 */
#include "frontend/Bookmark.h"

#include <memory>

#include "country/CountryDatabase.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "data/Writer.h"
#include "rules/Settings.h"
#include "system/Log.h"
#include "text/TextFormat.h"

namespace {

std::string BookmarkText(const std::string& key) {
    if (key.empty()) return std::string();
    return FormatText(GetText(KT7_TEXT_LOCATION, key), GetSettings().GetTextVariantKey());
}

std::unique_ptr<std::vector<CBookmark>>& BookmarkList() {
    // Holding the list through a pointer lets DeleteBookmarks free it before static destruction. A
    // reference taken from GetBookmarks dangles after that.
    static std::unique_ptr<std::vector<CBookmark>> list;
    return list;
}

}  // namespace

CBookmark::CBookmark() : m_date(GetDefaultDate()) {}

CBookmark::~CBookmark() = default;

void CBookmark::SetNameKey(const std::string& key) {
    m_nameKey = key;
    // The shown text is resolved once, here, with the settings of this moment; it stays as it is
    // until the key is set again.
    m_name = BookmarkText(key);
}

void CBookmark::SetDescriptionKey(const std::string& key) {
    m_descriptionKey = key;
    m_description = BookmarkText(key);
}

void CBookmark::WriteMembers(CWriter& writer) const {
    writer.WriteString(KW_NAME, m_nameKey);
    writer.WriteString(KW_DESC, m_descriptionKey);
    writer.WriteString(KW_DATE, m_date.ToString());
    // The blank lines only set the countries apart for a reader's eye; the
    // binary form (the command's frame) has no such token.
    if (!writer.IsBinary()) writer.WriteToken(TOKEN_LINE_BREAK);
    for (const CCountryTag& tag : m_countries) {
        writer.WriteString(KW_COUNTRY, tag.GetText());
        if (!writer.IsBinary()) writer.WriteToken(TOKEN_LINE_BREAK);
    }
}

void CBookmark::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_NAME: {
            std::string key;
            reader.ReadString(key);
            SetNameKey(key);
            return;
        }
        case KW_DESC: {
            std::string key;
            reader.ReadString(key);
            SetDescriptionKey(key);
            return;
        }
        case KW_DATE: {
            std::string text;
            // A date that cannot be read as a string leaves the constructor's default date in
            // place.
            if (reader.ReadString(text)) m_date.FromText(text);
            return;
        }
        case KW_COUNTRY: {
            std::string text;
            if (!reader.ReadString(text)) return;
            // The tag is looked up at once, so the country database has to be filled before
            // bookmarks are read.
            const CCountryTag tag = GetCountryDatabase()->FindTag(text);
            if (!tag.IsValid()) {
                // The log shows the name read so far: if "country" stands before "name" in the
                // entry, it is still empty.
                KT7_LOG(LOG_ERROR) << "Bad tag " << text << " in bookmark " << m_name << "\n";
                return;
            }
            m_countries.push_back(tag);
            return;
        }
        default: CPersistent::ReadToken(reader, keyId); return;
    }
}

std::vector<CBookmark>& GetBookmarks() {
    std::unique_ptr<std::vector<CBookmark>>& list = BookmarkList();
    if (!list) list = std::make_unique<std::vector<CBookmark>>();
    return *list;
}

void ReadBookmarkFile(std::vector<CBookmark>& list, CReader& reader) {
    list.clear();
    while (!reader.AtEndOfFile()) {
        // The reader keeps what went wrong: once it found a fault nothing
        // after it is trusted.
        const bool entry = reader.NextToken();
        // A fresh object for each entry keeps countries and texts of the previous one from
        // carrying over.
        CBookmark bookmark;
        if (entry) reader.ReadObject(bookmark);
        // Tested before the push, so a half-read bookmark is not added to the list.
        if (!reader.HasNoErrors()) {
            KT7_LOG(LOG_ERROR) << "Failed to read bookmarkfile.\n";
            return;
        }
        if (entry) list.push_back(bookmark);
    }
}

void DeleteBookmarks() { BookmarkList().reset(); }
