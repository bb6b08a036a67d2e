#pragma once
// Government types (monarchies, republics, theocracies ...): modifier values
// for every country that has the government, the administrative efficiency
// that sets how long a country waits between policy and government changes,
// the term of a ruler, limits on the domestic policy sliders, the governments
// a country may change to, and the flags other rules ask. Read once at
// start-up from "governments.txt" of the common folder:
//
//   <government> = {
//       monarchy = yes  republic = yes  religion = yes  papacy = yes
//       republican_name = yes  royal_marriage = no  valid_for_new_country = no
//       duration = <years>               0 or absent: a ruler for life
//       adm_efficiency = <fixed>
//       allowed_conversion = { <government> = <fixed> ... }
//       minimum_policy = { <policy> = <position> }
//       maximum_policy = { <policy> = <position> }
//       <modifier> = <value> ...
//   }
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/FixedPoint.h"
#include "rules/Database.h"
#include "rules/Modifier.h"
#include "rules/StaticModifiers.h"

class CCountryView;
class CCulture;
class CReader;
class CReligion;

// A limit a government puts on one policy slider.
struct SPolicyLimiter {
    std::string policyName;  // the policy's localised name, taken when read
    int32_t policyIndex = 0;
    bool isMaximum = false;
    int32_t limit = 0;
};

// The slider positions of one country, by policy index.
class CPolicyPositionView {
public:
    virtual ~CPolicyPositionView() = default;
    virtual int32_t GetPolicyPosition(int32_t policyIndex) const = 0;
};

class CGovernment : public CModifier {
public:
    // Registers the name as a keyword so countries can write their government.
    CGovernment(std::string name, int32_t index);
    ~CGovernment() override;
    CGovernment(const CGovernment&) = delete;
    CGovernment& operator=(const CGovernment&) = delete;

    // The government keys; every other key goes to the modifier reader.
    void ReadToken(CReader& reader, int32_t keyId) override;

    // The localised text of the name.
    std::string GetDisplayName() const override;
    // The name for a country of that religion and culture (either may be
    // null), a vassal's name first when the flag is set.
    virtual std::string GetLocalisedName(const CReligion* religion, const CCulture* culture, bool vassal) const;
    // The localised text of name + "_desc".
    virtual std::string GetDescription() const;
    // The ruler's title (name + "_ruler", + "_female"), resolved like the name.
    virtual std::string GetRulerTitle(bool female, const CReligion* religion, const CCulture* culture,
                                      bool vassal) const;
    // The term (or "for life"), the years between policy changes for the
    // country and the government's effects.
    virtual std::string GetTooltip(const CCountryView& country) const;
    virtual bool IsValid() const { return true; }

    bool IsMonarchy() const { return m_monarchy; }
    bool IsRepublic() const { return m_republic; }
    bool IsTribal() const { return m_name.compare(0, 6, "tribal") == 0; }
    bool HasRepublicanName() const { return m_republicanName; }
    bool IsReligious() const { return m_religion; }
    bool IsPapal() const { return m_papacy; }
    bool IsValidForNewCountry() const { return m_validForNewCountry; }
    // The flag, unless the ruler option (the first gameplay setting) is 1 or more.
    bool AllowsRoyalMarriage() const;

    // The conversion value toward another government (0 when none is listed).
    CFixedPoint GetConversionValue(const CGovernment& other) const;
    // False under ruler option 1; otherwise the conversion value is above 0.
    bool CanConvertTo(const CGovernment& other) const;

    // Years (fixed point) a country must wait between policy changes:
    // (96 + min(n, 10) + half a year per province above ten) x adm_efficiency / 12
    // for a country of n provinces.
    CFixedPoint GetPolicyChangeInterval(const CCountryView& country) const;
    static CFixedPoint GetPolicyChangeInterval(int32_t provinces, CFixedPoint admEfficiency);
    // "policy_restricted": 1.000 global revolt risk per slider step beyond a
    // limit of this government.
    CStaticModifier GetPolicyRestrictionModifier(const CPolicyPositionView& country) const;

    // Builds the conversion table over the database (one value per
    // government index) from the names read; unknown names are logged.
    void ResolveConversions(const CDatabase<CGovernment>& database);

    const std::string& GetName() const { return m_name; }
    int32_t GetIndex() const { return m_index; }
    int32_t GetTokenId() const { return m_tokenId; }
    int32_t GetDuration() const { return m_duration; }
    CFixedPoint GetAdmEfficiency() const { return m_admEfficiency; }
    const std::vector<SPolicyLimiter>& GetPolicyLimiters() const { return m_limiters; }
    const std::vector<CFixedPoint>& GetConversionTable() const { return m_conversionTable; }
    const std::vector<std::pair<std::string, CFixedPoint>>& GetAllowedConversions() const {
        return m_allowedConversions;
    }

    // The text of the first present key of the sequence for a vassal, the
    // culture and its group, the religion and its group; the key itself when
    // none is present.
    static std::string ResolveTextKey(const std::string& key, const CReligion* religion, const CCulture* culture,
                                      bool vassal);

private:
    void ReadConversions(CReader& reader);
    void ReadLimiter(CReader& reader, bool isMaximum);

    CFixedPoint m_admEfficiency{0};
    std::vector<SPolicyLimiter> m_limiters;
    int32_t m_duration = 0;
    std::vector<CFixedPoint> m_conversionTable;
    std::vector<std::pair<std::string, CFixedPoint>> m_allowedConversions;
    int32_t m_tokenId = 0;
    std::string m_name;
    int32_t m_index = 0;
    bool m_republicanName = false;
    bool m_royalMarriage = true;
    bool m_monarchy = false;
    bool m_republic = false;
    bool m_religion = false;
    bool m_validForNewCountry = true;
    bool m_papacy = false;
};

// "nogovernment", index 0: the government of a country that has none.
class CNullGovernment : public CGovernment {
public:
    CNullGovernment();
    bool IsValid() const override { return false; }
};

using CGovernmentDatabase = CDatabase<CGovernment>;

// The database, created empty on first use; destroyed by the teardown.
CGovernmentDatabase& GetGovernmentDatabase();
void DestroyGovernmentDatabase();
bool HasGovernmentDatabase();

// The one null government, made on first use and never deleted by the database.
CNullGovernment* GetNullGovernment();

// The ruler option: the first gameplay setting. 1 forbids every government
// change and royal marriages; royal marriages need it below 1. The gameplay
// settings set it; 0 until then.
int32_t GetGovernmentRulerOption();
void SetGovernmentRulerOption(int32_t option);

// Fills the database: the null government, the file's governments from 1,
// their conversions, then one setup-log line per government.
void LoadGovernmentDatabase(CGovernmentDatabase& database, CReader& reader);
// Start-up step: reads "governments.txt" of the common folder (or the mod's
// copy) into GetGovernmentDatabase(). Throws CFileException when the file
// cannot be opened.
void LoadGovernments();
