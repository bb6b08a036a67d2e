#include "data/Token.h"

#include <locale.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "core/Conversions.h"
#include "core/Ternary.h"
#include "data/Keywords.h"
#include "system/System.h"

namespace {

// Numbers are read in the "C" notation whatever locale the process runs in.
locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

template <class T>
std::string_view FormatInteger(char (&buffer)[32], T value) {
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return {buffer, static_cast<size_t>(result.ptr - buffer)};
}

// "%i" as the C library scans it into an int: the long conversion (base by
// prefix), then the low 32 bits. False when no digit was found.
bool ScanC(const char* text, int32_t& out) {
    char* end = nullptr;
    const long value = strtol_l(text, &end, 0, CLocale());
    if (end == text) return false;
    out = static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long>(value)));
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// CToken

void CToken::SetUInt(uint32_t value) {
    char buffer[32];
    Set(TOKEN_UINT, FormatInteger(buffer, value));
    SetNumber(NUMBER_UNSIGNED, value);
}

void CToken::SetInt(int32_t value) {
    char buffer[32];
    Set(TOKEN_INT, FormatInteger(buffer, value));
    SetNumber(NUMBER_SIGNED, static_cast<uint32_t>(value));
}

void CToken::SetFloat(float value) {
    // "%f": six decimals of the value widened to double.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                      std::chars_format::fixed, 6);
    Set(TOKEN_FLOAT, std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
}

void CToken::SetBool(bool value) { Set(TOKEN_BOOL, value ? "yes" : "no"); }

void CToken::SetString(const std::string& text) { Set(TOKEN_STRING, text); }

void CToken::SetString(const char* text) { Set(TOKEN_STRING, text ? std::string_view(text) : std::string_view()); }

void CToken::SetFixedPoint(CFixedPoint value) {
    const int64_t v = value.GetRaw();
    const int64_t whole = v / 1000;  // truncated towards zero
    const int64_t rest = v - 1000 * whole;
    char buffer[48];
    char* p = buffer;
    int64_t fraction = rest;
    if (rest < 0) {
        if (whole == 0) *p++ = '-';  // -0.500: the whole part alone would lose the sign
        fraction = -rest;
    }
    p = std::to_chars(p, buffer + sizeof buffer, whole).ptr;
    *p++ = '.';
    *p++ = static_cast<char>('0' + fraction / 100);
    *p++ = static_cast<char>('0' + fraction / 10 % 10);
    *p++ = static_cast<char>('0' + fraction % 10);
    Set(TOKEN_FLOAT, std::string_view(buffer, static_cast<size_t>(p - buffer)));
}

// A known number gives what the C library's conversions give for its decimal
// text: every 32-bit integer is exact in a long and in a double, and a float
// conversion rounds the exact value to nearest either way.

int32_t CToken::GetInt() const {
    if (m_numberKind == NUMBER_SIGNED) return static_cast<int32_t>(m_number);
    if (m_numberKind == NUMBER_UNSIGNED)
        return static_cast<int32_t>(std::min<uint32_t>(m_number, std::numeric_limits<int32_t>::max()));
    const long long value = strtoll_l(GetText(), nullptr, 10, CLocale());
    return static_cast<int32_t>(std::clamp<long long>(value, std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()));
}

int64_t CToken::GetLong() const {
    if (m_numberKind == NUMBER_SIGNED) return static_cast<int32_t>(m_number);
    if (m_numberKind == NUMBER_UNSIGNED) return m_number;
    return strtoll_l(GetText(), nullptr, 10, CLocale());
}

float CToken::GetFloat() const {
    if (m_numberKind != NUMBER_NONE) return static_cast<float>(GetLong());
    return static_cast<float>(strtod_l(GetText(), nullptr, CLocale()));
}

void CToken::WriteNumberText() const {
    char* const end = m_numberKind == NUMBER_SIGNED
                          ? std::to_chars(m_text, m_text + MAX_TEXT, static_cast<int32_t>(m_number)).ptr
                          : std::to_chars(m_text, m_text + MAX_TEXT, m_number).ptr;
    *end = '\0';
    m_length = static_cast<int32_t>(end - m_text);
    m_textAt = m_text;
}

bool CToken::ScanInt(int32_t& out) const {
    if (m_numberKind != NUMBER_NONE) {
        // "%i" keeps the low 32 bits of what it read.
        out = static_cast<int32_t>(m_number);
        return true;
    }
    return ScanC(GetText(), out);
}

bool CToken::ScanUInt(uint32_t& out) const {
    if (m_numberKind != NUMBER_NONE) {
        out = m_number;
        return true;
    }
    char* end = nullptr;
    const char* const text = GetText();
    const unsigned long value = strtoul_l(text, &end, 10, CLocale());
    if (end == text) return false;
    out = static_cast<uint32_t>(value);
    return true;
}

bool CToken::ScanUInt16(uint16_t& out) const {
    uint32_t value = 0;
    if (!ScanUInt(value)) {
        out = 0;
        return false;
    }
    out = static_cast<uint16_t>(value);
    return true;
}

bool CToken::ScanFloat(float& out) const {
    if (m_numberKind != NUMBER_NONE) {
        out = static_cast<float>(GetLong());
        return true;
    }
    char* end = nullptr;
    const char* const text = GetText();
    const float value = strtof_l(text, &end, CLocale());
    if (end == text) return false;
    out = value;
    return true;
}

bool CToken::ScanBool(bool& out) const {
    if (EqualsIgnoringCase(GetView(), "yes")) {
        out = true;
        return true;
    }
    if (EqualsIgnoringCase(GetView(), "no")) {
        out = false;
        return true;
    }
    return false;
}

bool CToken::ScanDigit(int8_t& out) const {
    out = static_cast<int8_t>(GetText()[0] - '0');
    return true;
}

bool CToken::ScanFixedPoint(CFixedPoint& out) {
    int32_t whole = 0;
    if (!ScanInt(whole)) return false;
    // Products wrap like the 32-bit counts they are.
    const uint32_t wholeThousandths = static_cast<uint32_t>(whole) * 1000u;
    if (m_numberKind != NUMBER_NONE) {
        // A whole number's text has no point.
        out = CFixedPoint(static_cast<int32_t>(wholeThousandths));
        return true;
    }
    const std::string_view text = GetView();
    const size_t point = text.find('.');
    if (point == std::string_view::npos) {
        out = CFixedPoint(static_cast<int32_t>(wholeThousandths));
        return true;
    }
    // At most three characters after the point; further digits are dropped, not rounded.
    char field[4] = {'0', '0', '0', '\0'};
    for (size_t i = 0; i < 3 && point + 1 + i < text.size(); ++i) field[i] = text[point + 1 + i];
    const char* rest = field;
    while (*rest == '0') ++rest;
    int32_t fraction = 0;
    if (*rest && !ScanC(rest, fraction)) fraction = 0;
    if (whole < 0) fraction = -fraction;
    uint32_t value = wholeThousandths + static_cast<uint32_t>(fraction);
    if (text[0] == '-' && whole == 0) value = 0u - value;  // -0.5: the whole part lost the sign
    out = CFixedPoint(static_cast<int32_t>(value));

    // The text keeps exactly three decimals: 1.5 becomes 1.500, 1.2345 becomes 1.234.
    char rewritten[MAX_TEXT + 4];
    std::memcpy(rewritten, text.data(), point + 1);
    std::memcpy(rewritten + point + 1, field, 3);
    SetText(std::string_view(rewritten, point + 4));
    return true;
}

// ---------------------------------------------------------------------------
// The registry

namespace {

struct SAddedName {
    int32_t id;
    std::string text;
};

struct SRegistry {
    CTernary<int32_t> dictionary;
    // The dictionary's values: one integer per name, at a stable address.
    std::deque<int32_t> values;
    std::atomic<bool> built{false};
    int32_t nextFreeId = 0;
    std::vector<SAddedName> added;
    std::vector<std::string> texts;  // the token text table, indexed by id
    std::mutex buildGuard;
};

SRegistry& Registry() {
    static SRegistry registry;
    return registry;
}

// The generated table and the ids the registry numbers from must agree.
static_assert(KEYWORD_COUNT == KEYWORD_TABLE_SIZE && LAST_KEYWORD_ID == FIRST_KEYWORD_RUN_ID + KEYWORD_TABLE_SIZE - 2 &&
              FIRST_ADDED_TOKEN_ID == LAST_KEYWORD_ID + 1);

const std::vector<CToken>& KeywordTable() {
    static const std::vector<CToken> table = [] {
        std::vector<CToken> entries;
        entries.reserve(KEYWORD_TABLE_SIZE);
        for (const SKeywordEntry& entry : g_keywordEntries) entries.emplace_back(entry.id, entry.name);
        return entries;
    }();
    return table;
}

// The texts of the built-in ids that have one.
struct SBuiltInText {
    int32_t id;
    std::string_view text;
};
constexpr SBuiltInText kBuiltInTexts[] = {
    {TOKEN_EQUALS, "="},       {TOKEN_QUOTE, "\""},       {TOKEN_OPEN_BRACE, "{"}, {TOKEN_CLOSE_BRACE, "}"},
    {TOKEN_OPEN_PAREN, "("},   {TOKEN_CLOSE_PAREN, ")"},  {TOKEN_COMMENT, "#"},    {TOKEN_COMMA, ","},
    {TOKEN_LINE_BREAK, "\n"},  {TOKEN_INDENT, "    "},    {TOKEN_SPACE, " "},
};

std::string_view CutName(std::string_view name) { return name.substr(0, CToken::MAX_TEXT); }

// The build itself; the caller holds the locks. Building twice is refused here,
// so two threads that both saw the flag clear cannot fill the tree twice.
void BuildLocked(SRegistry& registry) {
    if (registry.built.load(std::memory_order_acquire)) return;
    registry.nextFreeId = 0;
    registry.dictionary.BeginBulkInsert();
    int32_t highest = 0;
    for (const CToken& keyword : KeywordTable()) {
        registry.values.push_back(keyword.GetType());
        registry.dictionary.Add(keyword.GetView(), &registry.values.back());
        highest = std::max(highest, keyword.GetType());
    }
    registry.dictionary.EndBulkInsert();
    registry.nextFreeId = highest + 1;
    registry.built.store(true, std::memory_order_release);
}

// The first build, out of the way of the look-ups that find it done.
[[gnu::noinline]] void BuildFirst(SRegistry& registry) {
    // The named lexer lock keeps other users of the name out; the local guard
    // covers a system that hands out no lock.
    const std::unique_ptr<CCriticalSection> lock = GetSystem()->CreateCriticalSection("OSTREVAINE_LEXER_MUTEX");
    CCriticalSectionGuard named(lock.get());
    std::lock_guard<std::mutex> local(registry.buildGuard);
    BuildLocked(registry);
}

// The registry, built.
SRegistry& BuiltRegistry() {
    SRegistry& registry = Registry();
    if (!registry.built.load(std::memory_order_acquire)) BuildFirst(registry);
    return registry;
}

void EnsureBuilt() { BuiltRegistry(); }

}  // namespace

void InitKeywordTable() { KeywordTable(); }

int32_t GetKeywordCount() { return static_cast<int32_t>(KeywordTable().size()); }

const CToken& GetKeyword(int32_t index) {
    static const CToken empty;
    const std::vector<CToken>& table = KeywordTable();
    if (index < 0 || index >= static_cast<int32_t>(table.size())) return empty;
    return table[static_cast<size_t>(index)];
}

void BuildTokenDictionary() { EnsureBuilt(); }

bool IsTokenDictionaryBuilt() { return Registry().built.load(std::memory_order_acquire); }

void BuildTokenTextTable() {
    SRegistry& registry = Registry();
    std::vector<std::string>& texts = registry.texts;
    texts.assign(static_cast<size_t>(std::max(registry.nextFreeId, 0)), std::string());
    auto store = [&texts](int32_t id, std::string_view text) {
        if (id >= 0 && static_cast<size_t>(id) < texts.size()) texts[static_cast<size_t>(id)] = text;
    };
    for (const CToken& keyword : KeywordTable()) store(keyword.GetType(), keyword.GetView());
    for (const SAddedName& name : registry.added) store(name.id, name.text);
    for (const SBuiltInText& builtIn : kBuiltInTexts) store(builtIn.id, builtIn.text);
}

const STokenTextSlot* GetFixedTokenTexts() {
    static const std::vector<STokenTextSlot> slots = [] {
        std::vector<STokenTextSlot> table(FIRST_ADDED_TOKEN_ID, STokenTextSlot{});
        auto store = [&table](int32_t id, std::string_view text) {
            if (id < 0 || id >= FIRST_ADDED_TOKEN_ID) return;
            // Every fixed text fits with its terminating zero (keywords have
            // at most 33 characters); a longer one would be cut.
            const size_t length = std::min(text.size(), STokenTextSlot::SIZE - 1);
            STokenTextSlot& slot = table[static_cast<size_t>(id)];
            std::memcpy(slot.text, text.data(), length);
            slot.length = static_cast<int32_t>(length);
        };
        for (const CToken& keyword : KeywordTable()) store(keyword.GetType(), keyword.GetView());
        for (const SBuiltInText& builtIn : kBuiltInTexts) store(builtIn.id, builtIn.text);
        return table;
    }();
    return slots.data();
}

void ClearTokenDictionary() {
    SRegistry& registry = Registry();
    std::lock_guard<std::mutex> local(registry.buildGuard);
    registry.added.clear();
    registry.dictionary.Clear();
    registry.values.clear();
    registry.texts.clear();
    registry.nextFreeId = 0;
    registry.built.store(false, std::memory_order_release);
}

int32_t FindTokenId(std::string_view name) {
    // Once per word of every text file: one look-up of the registry.
    const int32_t* id = BuiltRegistry().dictionary.Find(CutName(name));
    return id ? *id : TOKEN_NONE;
}

int32_t GetTokenId(std::string_view name) {
    name = CutName(name);
    if (name.empty()) return TOKEN_NONE;
    if (const int32_t id = FindTokenId(name)) return id;

    SRegistry& registry = Registry();
    const int32_t id = LAST_KEYWORD_ID + static_cast<int32_t>(registry.added.size()) + 1;
    registry.added.push_back({id, std::string(name)});
    registry.values.push_back(id);
    registry.dictionary.Add(registry.added.back().text, &registry.values.back());
    registry.nextFreeId = id + 1;
    return id;
}

std::string_view GetTokenTextView(int32_t id) {
    SRegistry& registry = BuiltRegistry();
    if (registry.texts.size() != static_cast<size_t>(registry.nextFreeId)) BuildTokenTextTable();
    if (id < 0 || static_cast<size_t>(id) >= registry.texts.size()) return {};
    return registry.texts[static_cast<size_t>(id)];
}

std::string GetTokenText(int32_t id) { return std::string(GetTokenTextView(id)); }

int32_t GetNextFreeTokenId() { return BuiltRegistry().nextFreeId; }
