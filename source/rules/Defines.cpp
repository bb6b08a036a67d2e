/*
 * Holds the fallback numbers of the rules and lays the defines file over them. The constructor
 * copies four built-in lists; Load then opens the file and hands the reader to Read, which comes
 * back through ReadToken with the keys. The economy and diplomacy lists each have one entry that
 * must stay at 1.000 or more, so those two are checked straight after they are read. Other code
 * reaches the one shared object through GetDefines.
 */
#include "rules/Defines.h"

#include <memory>

#include "core/Conversions.h"
#include "core/Exception.h"
#include "core/Path.h"
#include "core/SingletonOwner.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "data/Token.h"
#include "system/Log.h"

namespace {

// Defaults in thousandths, by position.
const std::vector<CFixedPoint>& DefaultEconomyValues() {
    // Position 0 is therefore 0.100 and position 5, the checked divisor, is 35.000. Inserting or
    // removing an entry would shift the meaning of those after it, and the length must stay in
    // step with kEconomyCount.
    static const std::vector<CFixedPoint> values = {
        CFixedPoint(100),    CFixedPoint(-10),    CFixedPoint(6000),    CFixedPoint(20000),  CFixedPoint(100000),
        CFixedPoint(35000),  CFixedPoint(400),    CFixedPoint(3),       CFixedPoint(5000),   CFixedPoint(12000),
        CFixedPoint(5000),   CFixedPoint(100),    CFixedPoint(25),      CFixedPoint(20000),  CFixedPoint(5000),
        CFixedPoint(10000),  CFixedPoint(250),    CFixedPoint(350),     CFixedPoint(500),    CFixedPoint(0),
        CFixedPoint(6000),   CFixedPoint(20000),  CFixedPoint(400000),  CFixedPoint(600),    CFixedPoint(350),
        CFixedPoint(100000), CFixedPoint(720000), CFixedPoint(2000),    CFixedPoint(4000),   CFixedPoint(1000000),
        CFixedPoint(500000), CFixedPoint(300000), CFixedPoint(500000),  CFixedPoint(200),    CFixedPoint(120),
    };
    return values;
}

const std::vector<CFixedPoint>& DefaultMilitaryValues() {
    // 37 entries, in step with kMilitaryCount; position 33, for example, is 1.000.
    static const std::vector<CFixedPoint> values = {
        CFixedPoint(1000000), CFixedPoint(100),    CFixedPoint(10),     CFixedPoint(4000),   CFixedPoint(1000),
        CFixedPoint(2000),    CFixedPoint(1000),   CFixedPoint(1500),   CFixedPoint(750),    CFixedPoint(1000),
        CFixedPoint(1500),    CFixedPoint(750),    CFixedPoint(1000),   CFixedPoint(9000),   CFixedPoint(21000),
        CFixedPoint(30000),   CFixedPoint(50000),  CFixedPoint(20000),  CFixedPoint(10000),  CFixedPoint(12000),
        CFixedPoint(60000),   CFixedPoint(90000),  CFixedPoint(120000), CFixedPoint(365000), CFixedPoint(180000),
        CFixedPoint(180000),  CFixedPoint(180000), CFixedPoint(2000),   CFixedPoint(50),     CFixedPoint(100),
        CFixedPoint(300),     CFixedPoint(200),    CFixedPoint(12000),  CFixedPoint(1000),   CFixedPoint(500),
        CFixedPoint(24000),   CFixedPoint(500),
    };
    return values;
}

const std::vector<CFixedPoint>& DefaultDiplomacyValues() {
    // Position 6 is 3000.000, far above the floor CheckDiplomacyValues keeps, so that check can
    // only act on a number from the file.
    static const std::vector<CFixedPoint> values = {
        CFixedPoint(1000000), CFixedPoint(-10),    CFixedPoint(10),      CFixedPoint(50000), CFixedPoint(10000),
        CFixedPoint(5000),    CFixedPoint(3000000), CFixedPoint(7000),   CFixedPoint(3000),  CFixedPoint(12000),
        CFixedPoint(30000),   CFixedPoint(1650000), CFixedPoint(-50),    CFixedPoint(60000), CFixedPoint(5000),
    };
    return values;
}

const std::vector<CFixedPoint>& DefaultCountryValues() {
    static const std::vector<CFixedPoint> values = {
        CFixedPoint(20000), CFixedPoint(30000), CFixedPoint(100),    CFixedPoint(200),    CFixedPoint(10000),
        CFixedPoint(30000), CFixedPoint(100),   CFixedPoint(50000),  CFixedPoint(25000),  CFixedPoint(125),
        CFixedPoint(100000), CFixedPoint(30),   CFixedPoint(100000), CFixedPoint(30000),  CFixedPoint(2000),
        CFixedPoint(60000),
    };
    return values;
}

// The date's text form ("1453.5.29"); a block value is the date's own block.
void ReadDateValue(CReader& reader, CKT7Date& date) {
    if (reader.GetValueToken().IsType(TOKEN_OPEN_BRACE)) {
        reader.ReadDate(date);
        return;
    }
    date.FromText(reader.GetValueToken().GetString());
}

}  // namespace

// The members are copies, so reading a file changes this object and not the static lists: an
// object made later starts from the defaults again.
CDefines::CDefines()
    : m_economyValues(DefaultEconomyValues()),
      m_militaryValues(DefaultMilitaryValues()),
      m_diplomacyValues(DefaultDiplomacyValues()),
      m_countryValues(DefaultCountryValues()) {}

bool CDefines::Load(const std::string& path) {
    // Declared outside the try so that only the opening is guarded. Read runs after it, and an
    // exception thrown while parsing goes on to the caller instead of being logged as a file that
    // could not be read.
    std::unique_ptr<CReader> reader;
    try {
        reader = std::make_unique<CReader>(std::make_unique<CTextLexer>(ResolvePath(path)), "UNNAMED_SESSION");
    } catch (const CFileException& e) {
        KT7_LOG(LOG_ERROR) << "Could not read the defines file " << ResolvePath(path) << ": " << e.GetDescription()
                           << "\n";
        return false;
    }
    Read(*reader);
    return true;
}

void CDefines::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_START_DATE:
            ReadDateValue(reader, m_startDate);
            break;
        case KW_END_DATE:
            ReadDateValue(reader, m_endDate);
            break;
        case KW_ECONOMY:
            reader.ReadFixedPointList(m_economyValues);
            // Checked here and not at the end of Load, so a second economy block in the same file
            // is checked as well.
            CheckEconomyValues();
            break;
        case KW_MILITARY:
            reader.ReadFixedPointList(m_militaryValues);
            break;
        case KW_DIPLOMACY:
            reader.ReadFixedPointList(m_diplomacyValues);
            CheckDiplomacyValues();
            break;
        case KW_COUNTRY:
            reader.ReadFixedPointList(m_countryValues);
            break;
        default:
            // Unknown keys pass without an error; a block value is skipped
            // whole so that its entries are not taken for the defines' own.
            reader.SkipBlock();
            break;
    }
}

namespace {

// A divisor the file set below 1.000 is logged and taken as 1.000.
void KeepDefineAtLeastOne(CFixedPoint& value, const char* list, size_t index) {
    // Exactly 1.000 passes. A file value of 0.500 is held as 500, logged as 0.500 and replaced by
    // 1000, which is 1.000; zero and negative values go the same way, so the divisor cannot end up
    // as zero.
    if (value >= CFixedPoint(1000)) return;
    KT7_LOG(LOG_ERROR) << "Defines: " << list << " value " << index << " is " << FixedPointToStringFixed(value, 3)
                       << ", it must be at least 1.000; 1.000 is used\n";
    value = CFixedPoint(1000);
}

}  // namespace

void CDefines::CheckEconomyValues() {
    // The subscript has no range check of its own: this counts on the list still having at least
    // six entries after the read.
    KeepDefineAtLeastOne(m_economyValues[kProvincesPerCenterOfTrade], "economy", kProvincesPerCenterOfTrade);
}

void CDefines::CheckDiplomacyValues() {
    KeepDefineAtLeastOne(m_diplomacyValues[kCardinalDeathOdds], "diplomacy", kCardinalDeathOdds);
}

// The pointer is good only until DestroyDefines, so ask again rather than keep it across that
// call.
CDefines* GetDefines() { return &CSingletonOwner<CDefines>::Get(); }

void DestroyDefines() { CSingletonOwner<CDefines>::Destroy(); }
