/*
 * Builds the country table from the two rules files and answers tag look-ups. Loading resets the
 * table to the placeholder, gives accepted keys the next index, and reads each country from its
 * block or its own file. Diplomacy statuses follow once the number of countries is settled, and
 * the colours come last because they look up tags already in the table. A tag's index is also its
 * country's position in the list, and the buckets hold tags only. Changes to the list must
 * therefore keep count, list and buckets in step and call NoteUnitTypesChanged.
 */
#include "country/CountryDatabase.h"

#include <array>
#include <string>
#include <utility>

#include "core/Conversions.h"
#include "core/Exception.h"
#include "core/Path.h"
#include "core/SingletonOwner.h"
#include "country/Country.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "data/Token.h"
#include "graphics/Color.h"
#include "rules/RulesObjects.h"
#include "rules/Settings.h"
#include "system/Log.h"
#include "text/TextFormat.h"

namespace {

// The fewest leader and ship names a country should have.
constexpr size_t kMinRandomNames = 10;

// The first three characters of a text, shorter texts padded with NULs.
std::array<char, 3> FirstThree(std::string_view text) {
    // The array starts as zeros and copying stops at a NUL, so "AB" becomes 'A', 'B', NUL and
    // compares equal however the short text was stored.
    std::array<char, 3> letters{};
    for (size_t i = 0; i < 3 && i < text.size() && text[i] != '\0'; ++i) letters[i] = text[i];
    return letters;
}

std::string Localise(int32_t line, const std::string& key) {
    return FormatText(GetText(MakeSourceLocation("countrydatabase", line), key), GetSettings().GetTextVariantKey());
}

// Walks the key = value entries of the block the reader stands in (the whole
// input at the top level), handing each to `entry`; a stray closing brace at
// the top level is recorded and read on.
template <class F>
void ForEachEntry(CReader& reader, F entry) {
    // Asked before any token is read, since the answer decides what a closing brace means later
    // on.
    const bool topLevel = reader.IsAtStart();
    for (;;) {
        while (!reader.AtBlockEnd())
            if (reader.NextToken()) entry();
        if (reader.AtEndOfFile()) return;
        // The line is taken before Advance moves past the brace, so the error points at the brace
        // itself.
        const int32_t line = reader.GetLine();
        reader.Advance();
        // Inside a block the brace ends the walk and is already consumed, which leaves the reader
        // at what follows the block.
        if (!topLevel) return;
        reader.RecordError(CReader::kMalformed, line, GetTokenText(TOKEN_CLOSE_BRACE));
    }
}

// One country's block of the colours file: the three colours by key.
class CCountryColors : public CPersistent {
public:
    explicit CCountryColors(CCountry& country) : m_country(country) {}

    // Keys other than the three colours go to the base class.
    void ReadToken(CReader& reader, int32_t keyId) override {
        int32_t index = -1;
        if (keyId == KW_COLOR1) index = 0;
        if (keyId == KW_COLOR2) index = 1;
        if (keyId == KW_COLOR3) index = 2;
        if (index < 0) {
            CPersistent::ReadToken(reader, keyId);
            return;
        }
        // Reading starts from the present colour, so a component that the read does not set keeps
        // its value.
        CColor color = m_country.GetCountryColor(index);
        color.Read(reader);
        m_country.SetCountryColor(index, color);
    }

private:
    CCountry& m_country;
};

}  // namespace

CCountryDatabase::CCountryDatabase() = default;

// Defined here, where CCountry is complete: the header only declares it, and destroying the owned
// countries needs the full type.
CCountryDatabase::~CCountryDatabase() = default;

// "REB" sums to 82 + 69 + 66 = 217, and 217 % 64 = 25; "reb" and "BER" land there too. Bytes above
// 127 count as negative, so a sum of -10 leaves the remainder -10 and is moved to bucket 54.
int32_t CCountryDatabase::GetBucket(std::string_view text) {
    int32_t sum = 0;
    for (char c : FirstThree(text)) sum += static_cast<signed char>(UpperAscii(c));
    const int32_t bucket = sum % kBucketCount;
    return bucket < 0 ? bucket + kBucketCount : bucket;
}

int32_t CCountryDatabase::GetBucketSize(int32_t bucket) const {
    if (bucket < 0 || bucket >= kBucketCount) return 0;
    return static_cast<int32_t>(m_buckets[static_cast<size_t>(bucket)].size());
}

// Only one bucket is searched, and the letters are still compared because different tags can share
// it. Text after the third character is ignored, so "VELX" finds VEL; callers that need exact tags
// must check the length first, as Load does.
CCountryTag CCountryDatabase::FindTag(std::string_view text) const {
    const std::array<char, 3> letters = FirstThree(text);
    for (const CCountryTag& tag : m_buckets[static_cast<size_t>(GetBucket(text))]) {
        const std::array<char, 3> tagLetters = FirstThree(tag.GetText());
        bool same = true;
        for (size_t i = 0; i < 3; ++i) same = same && UpperAscii(letters[i]) == UpperAscii(tagLetters[i]);
        if (same) return tag;
    }
    return CCountryTag();
}

// Destroys the countries held so far, so pointers obtained from GetCountry must not be used
// afterwards. The count becomes 1 to match the single placeholder, and the next tag added gets
// index 1.
void CCountryDatabase::Reset() {
    for (auto& bucket : m_buckets) bucket.clear();
    m_countries.clear();
    m_countries.push_back(std::make_unique<CCountry>(CCountryTag()));
    m_count = 1;
    NoteUnitTypesChanged();
    // The placeholder is found under "XXX"; "---" itself is never stored.
    m_buckets[static_cast<size_t>(GetBucket("XXX"))].emplace_back("XXX", 0);
}

// The index is the count before the increment, which is also the position where the country is
// appended. Duplicates are not checked here: a second equal tag would take an index, but FindTag
// would go on returning the first.
CCountryTag CCountryDatabase::AddTag(std::string_view text) {
    if (m_count == 0) Reset();
    const CCountryTag tag(text, m_count++);
    m_buckets[static_cast<size_t>(GetBucket(text))].push_back(tag);
    m_countries.push_back(std::make_unique<CCountry>(tag));
    NoteUnitTypesChanged();
    return tag;
}

// Only the owned objects change places. A pointer to a country still leads to the same object, now
// at the other index, and the tag stored inside each object is not touched here. Nothing happens
// if either index lies outside the table.
void CCountryDatabase::SwapCountries(const CCountryTag& a, const CCountryTag& b) {
    if (!GetCountry(a) || !GetCountry(b)) return;
    std::swap(m_countries[static_cast<size_t>(a.GetIndex())], m_countries[static_cast<size_t>(b.GetIndex())]);
    NoteUnitTypesChanged();
}

// When a file is refused or cannot be opened, the country stays in the table with its tag, index
// and names; only its data is not read, and Load goes on with the next entry.
void CCountryDatabase::ReadCountry(CReader& reader, CCountry& country) {
    if (reader.GetValueToken().IsType(TOKEN_OPEN_BRACE)) {
        country.Read(reader);
        return;
    }
    const std::string file = reader.GetValueToken().GetString();
    // The list comes from data a mod may give: its files stay in the common
    // folder.
    if (!IsPathInsideDataFolder(file)) {
        LogLine(LOG_ERROR, "countrydatabase", 150) << "Country file '" << file << "' of " << country.GetTag().GetText()
                                                   << " refused: it must lie in the common folder (no absolute "
                                                      "path, drive or \"..\").\n";
        return;
    }
    const std::string path = ResolveCommonFile(file);
    std::unique_ptr<CReader> fileReader;
    // The try covers only the opening. An exception thrown while the country is being read goes on
    // to the caller.
    try {
        fileReader = std::make_unique<CReader>(std::make_unique<CTextLexer>(ResolvePath(path)), path);
    } catch (const CException&) {
        LogLine(LOG_ERROR, "countrydatabase", 160) << "Could not open " << ResolvePath(path) << " for country "
                                                   << country.GetTag().GetText() << "\n";
        return;
    }
    country.Read(*fileReader);
}

void CCountryDatabase::Load(CReader& reader) {
    Reset();
    // Remembers how many errors the reader already held, so that the report at the end can start
    // after them.
    const size_t firstError = reader.GetErrorCount();
    ForEachEntry(reader, [&] {
        const std::string key = reader.GetKeyToken().GetString();
        if (key.size() != 3) {
            // Each refused entry must have its value skipped, or its contents would be taken for
            // further entries of the list.
            reader.SkipBlock();
            return;
        }
        // "XXX" and "---" stand for no country: a country under them could
        // never be found.
        if (key == "XXX" || key == "---") {
            LogLine(LOG_ERROR, "countrydatabase", 180) << "Country tag " << key << " is reserved; entry ignored.\n";
            reader.SkipBlock();
            return;
        }
        // The look-up ignores case, so "vel" after "VEL" is a duplicate. The first entry stays and
        // the later one is dropped whole.
        if (FindTag(key).IsValid()) {
            LogLine(LOG_ERROR, "countrydatabase", 185) << "Duplicate Country Tag - " << key << "\n";
            reader.SkipBlock();
            return;
        }
        // The country enters the table before its data is read, so it can already be found by its
        // tag while its block or file is read.
        const CCountryTag tag = AddTag(key);
        SetCountryName(tag.GetText(), Localise(190, tag.GetText()));
        SetCountryAdjective(tag.GetText(), Localise(191, tag.GetText() + "_ADJ"));
        ReadCountry(reader, *GetCountry(tag));
    });
    LogReaderErrors(reader, firstError, "countrydatabase", 195);

    // Must wait until the whole list is read, because m_count is final only then. Three accepted
    // entries make it 4, and the placeholder gets its statuses as well.
    for (const auto& country : m_countries) country->CreateDiplomacyStatuses(m_count);
    LogCountries();
}

// Only writes log lines; a country that fails a check stays in the table. Exactly 10 leader or
// ship names pass, 9 are reported.
void CCountryDatabase::LogCountries() const {
    for (int32_t i = 0; i < m_count; ++i) {
        const CCountry& country = *m_countries[static_cast<size_t>(i)];
        const std::string text = country.GetTag().GetText();
        LogLine(LOG_SETUP, "countrydatabase", 205) << "Country ID #" << i << " tag = " << text
                                                   << " name = " << country.GetName()
                                                   << " #leader_names = " << country.GetLeaderNames().size() << "\n";
        // The placeholder and the first country (the rebels) have no names.
        if (i < 2) continue;
        if (country.GetMonarchNames().GetCount() == 0)
            LogLine(LOG_ERROR, "countrydatabase", 211) << text << " has no monarch names \n";
        if (country.GetLeaderNames().size() < kMinRandomNames)
            LogLine(LOG_ERROR, "countrydatabase", 213) << text << " has less than 10 random leader names \n";
        if (country.GetShipNames().size() < kMinRandomNames)
            LogLine(LOG_ERROR, "countrydatabase", 215) << text << " has less than 10 random ship names \n";
        if (!country.HasColor()) LogLine(LOG_ERROR, "countrydatabase", 216) << text << " has no color defined. \n";
    }
    // The sizes add up to the number of countries, placeholder included, and show how evenly the
    // tags are spread.
    for (int32_t b = 0; b < kBucketCount; ++b)
        LogLine(LOG_SETUP, "countrydatabase", 219) << "Bucket #" << b << " size = " << GetBucketSize(b) << "\n";
}

// Needs the tags from Load. Blocks of unknown tags all write to the placeholder, so the last one
// read wins for each colour. Only an empty table leaves no country at all, and then the block is
// skipped.
void CCountryDatabase::LoadColors(CReader& reader) {
    ForEachNamedBlock(reader, "countrydatabase", [&](const std::string& key) {
        CCountry* country = GetCountry(FindTag(key));
        if (!country) country = GetCountryByIndex(0);
        if (!country) {
            reader.SkipBlock();
            return;
        }
        CCountryColors colors(*country);
        colors.Read(reader);
    });
}

// The names live in tables outside the database, filled by SetCountryName and SetCountryAdjective
// during Load, so they have to be cleared separately.
void DestroyCountryDatabase() {
    CSingletonOwner<CCountryDatabase>::Destroy();
    ClearCountryNames();
}

// Asks without creating the table, which GetCountryDatabase would do.
bool HasCountryDatabase() { return CSingletonOwner<CCountryDatabase>::Exists(); }

// An unknown tag and "XXX" both give index 0, so a caller cannot tell them apart by index.
CCountryTag ReadCountryTag(CReader& reader) { return GetCountryDatabase()->FindTag(ReadStringValue(reader)); }

void LoadCountryDatabase() {
    LoadCommonRulesFile("countries.txt", [](CReader& reader) { GetCountryDatabase()->Load(reader); });
    LoadCommonRulesFile("country_colors.txt", [](CReader& reader) { GetCountryDatabase()->LoadColors(reader); });
}
