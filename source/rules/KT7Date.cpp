#include "rules/KT7Date.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <vector>

#include "core/Conversions.h"
#include "rules/Settings.h"
#include "text/TextFormat.h"

namespace {

// The day and month numbers of file names: two digits below 10.
std::string TwoDigits(int32_t number) {
    std::string text = IntToString(number);
    return number < 10 ? "0" + text : text;
}

}  // namespace

const CKT7Date& GetDefaultDate() {
    static const CKT7Date defaultDate("1.1.1");
    return defaultDate;
}

CKT7Date::CKT7Date() : CGregorianDate(GetDefaultDate()) {}

CKT7Date::CKT7Date(const std::string& text) { FromText(text); }

CKT7Date::CKT7Date(const char* text) : CKT7Date(std::string(text)) {}

CKT7Date::CKT7Date(uint32_t lowCount, uint32_t highCount) {
    SetTimeCount((static_cast<uint64_t>(highCount) << 32) | lowCount);
}

void CKT7Date::FromText(const std::string& text) {
    const std::vector<std::string> pieces = SplitString(text, '.');
    if (pieces.size() != 3) return;
    const int32_t year = StringToInt(pieces[0]);
    const int32_t monthNumber = StringToInt(pieces[1]);
    const int32_t day = StringToInt(pieces[2]);
    int32_t month = -1;
    if (monthNumber > 0) {
        month = monthNumber - 1;
    } else if (monthNumber == 0) {
        month = ParseMonthName(pieces[1]);
    }
    // A negative month, a name that is none of the twelve, or a day number
    // that has no predecessor in 32 bits.
    if (month < 0 || day == INT32_MIN) return;

    // The setters keep the day of the month across the year and the month, so
    // start from the first of the month: the result is then exactly the given
    // date whatever the date held before. All or nothing: a year or month the
    // calendar refuses leaves the date unchanged.
    CGregorianDate composed(*this);
    if (!composed.SetDay(0) || !composed.SetYear(year) || !composed.SetMonth(month) || !composed.SetDay(day - 1)) {
        return;
    }
    SetTimeCount(composed.GetTimeCount());
}

std::string CKT7Date::ToString() const {
    char text[kMaxTextLength];
    return std::string(ToChars(text));
}

std::string_view CKT7Date::ToChars(char* out) const {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    GetYearMonthDay(year, month, day);
    char* end = out + kMaxTextLength;
    char* at = std::to_chars(out, end, year).ptr;
    *at++ = '.';
    at = std::to_chars(at, end, month + 1).ptr;
    *at++ = '.';
    at = std::to_chars(at, end, day + 1).ptr;
    return {out, static_cast<size_t>(at - out)};
}

std::string CKT7Date::ToFileNameString() const {
    return IntToString(GetYear()) + "_" + TwoDigits(GetMonth() + 1) + "_" + TwoDigits(GetDayOfMonth() + 1);
}

std::string CKT7Date::ToDisplayString() const { return ToDisplayString(GetSettings().GetTextVariantKey()); }

std::string CKT7Date::ToDisplayString(const STextVariantKey& options) const {
    const std::string name = FormatText(GetMonthName(false), options);
    return IntToString(GetDayOfMonth() + 1) + " " + name + ", " + IntToString(GetYear());
}

std::string CKT7Date::ToDisplayStringYearFirst() const {
    return ToDisplayStringYearFirst(GetSettings().GetTextVariantKey());
}

std::string CKT7Date::ToDisplayStringYearFirst(const STextVariantKey& options) const {
    const std::string name = FormatText(GetMonthName(false), options);
    return IntToString(GetYear()) + " " + name + " " + IntToString(GetDayOfMonth() + 1);
}

int32_t CKT7Date::ParseMonthName(const std::string& name) {
    static constexpr std::array<const char*, 12> kNames = {"jan", "feb", "mar", "apr", "may", "jun",
                                                           "jul", "aug", "sep", "oct", "nov", "dec"};
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (name == kNames[i]) return static_cast<int32_t>(i);
    }
    return -1;
}
