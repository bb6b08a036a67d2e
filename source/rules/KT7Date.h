#pragma once
// The game's date: the engine's calendar date with the text forms of data
// files and save games (year.month.day), of save-game file names
// (year_MM_DD) and of the screens (day, month name, year).
#include <cstdint>
#include <string>
#include <string_view>

#include "data/GregorianDate.h"
#include "text/TextVariantKey.h"

class CKT7Date : public CGregorianDate {
public:
    // A copy of the program's default date, 1.1.1.
    CKT7Date();
    // Year 0, January 1st, then FromText(text).
    explicit CKT7Date(const std::string& text);
    explicit CKT7Date(const char* text);
    // From a raw time count given as its low and high 32-bit halves.
    CKT7Date(uint32_t lowCount, uint32_t highCount);
    CKT7Date(const CKT7Date&) = default;
    CKT7Date& operator=(const CKT7Date&) = default;
    ~CKT7Date() override = default;

    // Sets the date from year, month and day joined by dots ("812.3.9"); the
    // month may also be one of the lower-case abbreviations ("812.mar.9").
    // Texts of another shape, a month that is neither a number from 1 to 13
    // nor such a name, or a year beyond the calendar's range leave the date
    // as it was. Day and month numbers run on (812.2.30 is March 2nd, 812.13.1
    // January 1st, 813; day 0 is the last day of the month before). The time
    // of day stays.
    void FromText(const std::string& text) override;

    // year.month.day, no padding: "812.3.9", "-1.1.1"; a year before 0 gives
    // its month and day as the same date of the positive year ("-1450.3.1"),
    // and FromText reads every such text back to the same date.
    std::string ToString() const;
    // Room for the longest ToString text.
    static constexpr size_t kMaxTextLength = 40;
    // ToString's text written into out (kMaxTextLength characters), without
    // a string made: what a save writes for its many dates.
    std::string_view ToChars(char* out) const;
    // year_MM_DD: "812_03_09".
    std::string ToFileNameString() const;

    // Day, localised full month name, a comma and year ("9 March, 812"), in
    // the text options of the user settings or the given ones.
    std::string ToDisplayString() const;
    std::string ToDisplayString(const STextVariantKey& options) const;
    // Year, localised full month name and day ("812 March 9").
    std::string ToDisplayStringYearFirst() const;
    std::string ToDisplayStringYearFirst(const STextVariantKey& options) const;

    // 0 to 11 for "jan" ... "dec" (exact, case-sensitive), otherwise -1.
    static int32_t ParseMonthName(const std::string& name);
};

// The program's default date, 1.1.1, made on first use.
const CKT7Date& GetDefaultDate();

// Dates every part of the game may compare with: one that never comes, one
// before any history and the base date of the history files.
static const CKT7Date NEVER_DATE("9999.1.1");
static const CKT7Date BEFORE_HISTORY_DATE("-1.1.1");
static const CKT7Date HISTORY_BASE_DATE("2.1.1");
