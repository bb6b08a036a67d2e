#include "game/HashLog.h"

#include <array>
#include <cstdio>
#include <memory>

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "country/CountryDatabase.h"
#include "country/DiplomaticAction.h"
#include "data/Keywords.h"
#include "data/Random.h"
#include "data/Token.h"
#include "data/Writer.h"
#include "game/GameState.h"

namespace {

constexpr std::array<uint32_t, 256> MakeHashLogCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kHashLogCrcTable = MakeHashLogCrcTable();

// A walk over the binary tokens of a written game state that hashes every
// byte but those of the machine-local entries.
class CHashLogWalker {
public:
    CHashLogWalker(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    uint32_t Run() {
        while (m_pos < m_size) Entry(0, true);
        return m_crc;
    }

private:
    // The byte count of the token at `pos`; 0 when the stream ends inside it.
    size_t TokenSize(size_t pos) const {
        if (pos + 2 > m_size) return 0;
        const uint16_t code = Code(pos);
        size_t size = 2;
        if (code == TOKEN_INT || code == TOKEN_UINT || code == TOKEN_FLOAT) {
            size = 6;
        } else if (code == TOKEN_BOOL) {
            size = 3;
        } else if (code == TOKEN_STRING) {
            if (pos + 4 > m_size) return 0;
            size = 4 + static_cast<size_t>(m_data[pos + 2] | (m_data[pos + 3] << 8));
        }
        return pos + size <= m_size ? size : 0;
    }

    uint16_t Code(size_t pos) const { return static_cast<uint16_t>(m_data[pos] | (m_data[pos + 1] << 8)); }

    // Takes the token at the current position, hashing it when `keep`;
    // false at the end of the stream (a cut token ends it too).
    bool Take(bool keep) {
        const size_t size = TokenSize(m_pos);
        if (size == 0) {
            if (keep) m_crc = UpdateSimulationCrc(m_crc, m_data + m_pos, m_size - m_pos);
            m_pos = m_size;
            return false;
        }
        if (keep) m_crc = UpdateSimulationCrc(m_crc, m_data + m_pos, size);
        m_pos += size;
        return true;
    }

    bool At(uint16_t code) const { return TokenSize(m_pos) != 0 && Code(m_pos) == code; }

    // A value: one token, or a block up to its closing brace. Entries inside
    // a country's block (`country`) that are diplomatic actions are left out.
    void Value(int32_t depth, bool keep, bool country) {
        if (!At(TOKEN_OPEN_BRACE)) {
            Take(keep);
            return;
        }
        Take(keep);
        while (m_pos < m_size && !At(TOKEN_CLOSE_BRACE)) Entry(depth + 1, keep, country);
        Take(keep);
    }

    // One entry of a block at `depth` (0: the top level): key = value, or a
    // bare item of a list.
    void Entry(int32_t depth, bool keep, bool inCountry = false) {
        if (At(TOKEN_CLOSE_BRACE) && depth == 0) {
            // The top level's closing brace.
            Take(keep);
            return;
        }
        const size_t keyPos = m_pos;
        if (TokenSize(keyPos) == 0) {
            Take(keep);
            return;
        }
        const uint16_t key = Code(keyPos);
        const size_t equalsPos = keyPos + TokenSize(keyPos);
        const bool assigned = TokenSize(equalsPos) != 0 && Code(equalsPos) == TOKEN_EQUALS;
        if (!assigned) {
            Value(depth, keep, false);
            return;
        }
        bool local = false;
        bool country = false;
        if (depth == 0) {
            local = key == KW_PLAYER || key == KW_ID;
            if (key == TOKEN_STRING && HasCountryDatabase()) {
                const std::string tag(reinterpret_cast<const char*>(m_data + keyPos + 4), TokenSize(keyPos) - 4);
                country = GetCountryDatabase()->FindTag(tag).IsValid();
            }
        } else if (inCountry && depth == 1) {
            local = IsDiplomaticActionKeyword(key) || key == KW_SLIDER_LOCKS;
        }
        const bool keepEntry = keep && !local;
        Take(keepEntry);
        Take(keepEntry);
        if (m_pos < m_size) Value(depth, keepEntry, country);
    }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    uint32_t m_crc = 0;
};

}  // namespace

uint32_t UpdateSimulationCrc(uint32_t crc, const uint8_t* data, size_t size) {
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = kHashLogCrcTable[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

uint32_t HashSimulationStateBytes(const CBlob& bytes) {
    CHashLogWalker walker(static_cast<const uint8_t*>(bytes.GetData()), bytes.GetSize());
    return walker.Run();
}

uint32_t HashSimulationGameState(const CGameState& state) {
    CBlob bytes;
    {
        CWriter writer(std::make_unique<CMemoryFile>(bytes, true, CFile::KIND_BINARY));
        writer.WriteTopLevel(state);
    }
    return HashSimulationStateBytes(bytes);
}

std::string MakeSimulationHashLine(const CGameState& state) {
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08x", HashSimulationGameState(state));
    return state.GetCurrentDate().ToString() + " crc " + crc + " seed " + std::to_string(GameRandomSeed) + " draws " +
           std::to_string(GameRandomDrawCount);
}

std::string MakeLaunchHashLine(const CGameState& state) { return "launch " + MakeSimulationHashLine(state); }
