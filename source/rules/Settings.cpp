#include "rules/Settings.h"

#include <array>

#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"

namespace {

const std::array<std::string, 5> kAutosaveWords = {"NEVER", "MONTHLY", "HALFYEAR", "YEARLY", "FIVE_YEAR"};

// A text value; one that cannot be read (a block, a line break inside) is
// recorded by the reader and leaves the member as it was.
void ReadText(CReader& reader, std::string& member) {
    std::string text;
    if (reader.ReadString(text)) member = std::move(text);
}

}  // namespace

int32_t AutosaveIntervalFromText(const std::string& word) {
    for (size_t i = 0; i < kAutosaveWords.size(); ++i)
        if (kAutosaveWords[i] == word) return static_cast<int32_t>(i);
    return -1;
}

const std::string& AutosaveIntervalText(int32_t interval) {
    if (interval < AUTOSAVE_NEVER || interval > AUTOSAVE_FIVE_YEAR) return GetEmptyString();
    return kAutosaveWords[static_cast<size_t>(interval)];
}

// ---------------------------------------------------------------------------
// CMapRenderingOptions

void CMapRenderingOptions::SetRenderTrees(bool on) {
    m_renderTrees = on;
    SetBit(m_renderFlags, kRenderTreesBit, on);
}

void CMapRenderingOptions::SetOnMap(bool on) {
    m_onMap = on;
    SetBit(m_renderFlags, kOnMapBit, on);
}

void CMapRenderingOptions::WriteMembers(CWriter& writer) const {
    writer.WriteBool(KW_RENDERTREES, m_renderTrees);
    writer.WriteBool(KW_ONMAP, m_onMap);
    writer.WriteBool(KW_SIMPLEWATER, m_simpleWater);
}

void CMapRenderingOptions::ReadToken(CReader& reader, int32_t keyId) {
    // The switches go through their setters, so their flag bits follow them
    // at once: OnReadDone does not run after a block with an error in it.
    bool on = false;
    switch (keyId) {
        case KW_RENDERTREES:
            if (reader.ReadBool(on)) SetRenderTrees(on);
            break;
        case KW_ONMAP:
            if (reader.ReadBool(on)) SetOnMap(on);
            break;
        case KW_SIMPLEWATER: reader.ReadBool(m_simpleWater); break;
        default: reader.SkipBlock(); break;
    }
}

void CMapRenderingOptions::OnReadDone() {
    SetBit(m_renderFlags, kRenderTreesBit, m_renderTrees);
    SetBit(m_renderFlags, kOnMapBit, m_onMap);
}

// ---------------------------------------------------------------------------
// CSettings

CSettings::CSettings() = default;

void CSettings::WriteMembers(CWriter& writer) const {
    CSystemSettings::WriteMembers(writer);
    writer.WriteObject(KW_MAPRENDERINGOPTIONS, m_mapRenderingOptions);
    writer.WriteString(KW_LASTPLAYER, m_lastPlayer);
    writer.WriteString(KW_LASTHOST, m_lastHost);
    writer.WriteString(KW_SERVERADRESS, m_serverAddress);
    writer.WriteString(KW_AUTOSAVE, AutosaveIntervalText(m_autosaveInterval));
    writer.WriteIntList(KW_OUTLINER, m_outliner);
}

void CSettings::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_MAPRENDERINGOPTIONS: reader.ReadObject(m_mapRenderingOptions); break;
        case KW_LASTPLAYER: ReadText(reader, m_lastPlayer); break;
        case KW_LASTHOST: ReadText(reader, m_lastHost); break;
        case KW_SERVERADRESS: {
            // "localhost" is what a developer's test run leaves behind; it
            // never replaces the address in use.
            std::string address = m_serverAddress;
            ReadText(reader, address);
            if (address != kLocalHost) m_serverAddress = address;
            break;
        }
        case KW_OUTLINER: reader.ReadIntList(m_outliner); break;
        case KW_AUTOSAVE: {
            std::string word;
            if (!reader.ReadString(word) || word.empty()) break;
            // A word that names no interval leaves the interval as it was.
            const int32_t interval = AutosaveIntervalFromText(word);
            if (interval >= 0) m_autosaveInterval = interval;
            break;
        }
        default: CSystemSettings::ReadToken(reader, keyId); break;
    }
}

CSettings& GetSettings() {
    static CSettings settings;
    return settings;
}
