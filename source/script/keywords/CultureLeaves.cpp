#include "script/keywords/CultureLeaves.h"

#include <cstdint>
#include <memory>
#include <string>

#include "ai/AIStrategy.h"
#include "core/Conversions.h"
#include "core/FixedPoint.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "map/Province.h"
#include "map/RebelFaction.h"
#include "rules/Culture.h"
#include "rules/Religion.h"
#include "script/Condition.h"
#include "script/EventScope.h"
#include "script/keywords/GameScriptWorld.h"
#include "script/keywords/LeafTexts.h"
#include "script/ScriptWorld.h"
#include "text/TextFormat.h"

namespace {

const CCountry* CultureLeafCountry(const CCountryTag& tag) { return tag.IsValid() ? GetCountry(tag) : nullptr; }

// A culture or religion reference that stands for none: no object, or the
// database's null record.
const CCulture* CultureLeafReal(const CCulture* culture) {
    return culture && culture->IsValid() ? culture : nullptr;
}
const CReligion* CultureLeafReal(const CReligion* religion) {
    return religion && religion->IsValid() ? religion : nullptr;
}

// The country's primary culture, replaced by the province's culture when the
// province id is set and names a province.
const CCulture* CultureLeafReplacedCulture(const CCountryTag& country, int32_t province) {
    if (province != 0) {
        if (const CMapProvince* found = FindScriptProvince(province)) return CultureLeafReal(found->GetCulture());
    }
    const CCountry* owner = CultureLeafCountry(country);
    return owner ? CultureLeafReal(owner->GetPrimaryCulture()) : nullptr;
}

// The same with the country's religion and the province's religion.
const CReligion* CultureLeafReplacedReligion(const CCountryTag& country, int32_t province) {
    if (province != 0) {
        if (const CMapProvince* found = FindScriptProvince(province)) return CultureLeafReal(found->GetReligion());
    }
    const CCountry* owner = CultureLeafCountry(country);
    return owner ? CultureLeafReal(owner->GetReligion()) : nullptr;
}

// The culture and religion of the scope's rebel faction (null without one).
const CCulture* CultureLeafRebelCulture(const CEventScope& scope) {
    const CRebelFaction* faction = scope.GetRebelFaction();
    return faction ? CultureLeafReal(faction->GetCulture()) : nullptr;
}
const CReligion* CultureLeafRebelReligion(const CEventScope& scope) {
    const CRebelFaction* faction = scope.GetRebelFaction();
    return faction ? CultureLeafReal(faction->GetReligion()) : nullptr;
}

// The primary culture (or religion) of a country, no province replacing it.
const CCulture* CultureLeafPrimaryOf(const CCountryTag& tag) {
    const CCountry* country = CultureLeafCountry(tag);
    return country ? CultureLeafReal(country->GetPrimaryCulture()) : nullptr;
}
const CReligion* CultureLeafReligionOf(const CCountryTag& tag) {
    const CCountry* country = CultureLeafCountry(tag);
    return country ? CultureLeafReal(country->GetReligion()) : nullptr;
}

// The capital province of the this-country (for the lines, which do not look
// at the this-scope's province).
const CProvince* CultureLeafThisCountryCapital(const CEventScope& scope) {
    const CCountry* country = CultureLeafCountry(scope.GetThisCountry());
    return country ? country->GetCapitalProvince() : nullptr;
}

// The capital province of the country that "capital" names: the owner of the
// this-scope's province when it has one, else the this-country.
const CProvince* CultureLeafThisCapital(const CEventScope& scope) {
    CCountryTag tag = scope.GetThisCountry();
    if (const int32_t province = scope.GetThisScope().GetProvince(); province != 0) {
        const CMapProvince* found = FindScriptProvince(province);
        tag = found ? found->GetOwnerTag() : CCountryTag();
    }
    const CCountry* country = CultureLeafCountry(tag);
    return country ? country->GetCapitalProvince() : nullptr;
}

// The words a culture or religion value may hold besides a name.
struct SCultureLeafWords {
    bool rebels = false;
    bool capital = false;
};

SCultureLeafWords CultureLeafReadWords(const CToken& token) {
    SCultureLeafWords words;
    words.rebels = token.GetView() == "REB";
    words.capital = token.GetType() == KW_CAPITAL;
    return words;
}

// The culture classes: the value's culture and the words read with it. The
// rebels' culture is that of the scope's faction: without one "REB" keeps the
// empty reference and never holds.
class CCultureLeafTrigger : public CTrigger {
public:
    void ReadValue(const CToken& token) override {
        SetThis(token.GetType() == KW_THIS);
        SetFrom(token.GetType() == KW_FROM);
        m_words = CultureLeafReadWords(token);
        if (!IsThis() && !IsFrom() && !m_words.rebels && !m_words.capital)
            m_culture = CultureLeafReal(GetCultureDatabase().Find(token.GetView()));
    }

protected:
    // The value's culture, the rebels' with REB, or with this (from) the
    // this- (from-) country's primary culture replaced by the this- (from-)
    // province's culture.
    const CCulture* ComparedCulture(const CEventScope& scope) const {
        if (m_words.capital) return nullptr;
        if (m_words.rebels) return CultureLeafRebelCulture(scope);
        const CEventScope& start = scope.GetThisScope();
        if (IsThis()) return CultureLeafReplacedCulture(scope.GetThisCountry(), start.GetProvince());
        if (IsFrom()) return CultureLeafReplacedCulture(start.GetFromCountry(), start.GetFromProvince());
        return m_culture;
    }
    const SCultureLeafWords& Words() const { return m_words; }
    const CCulture* StoredCulture() const { return m_culture; }

private:
    SCultureLeafWords m_words;
    const CCulture* m_culture = nullptr;
};

// "culture": the scope's province has the culture.
class CCultureTrigger : public CCultureLeafTrigger {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CMapProvince* province = FindScriptProvince(scope.GetProvince());
        const CCulture* culture = ComparedCulture(scope);
        return province && culture && CultureLeafReal(province->GetCulture()) == culture;
    }
    // Only a culture named in the data has a line.
    std::string ConditionText(CEventScope& scope, bool negated, int32_t) const override {
        const CCulture* culture = StoredCulture();
        return culture && !Words().capital && !Words().rebels && !IsThis() && !IsFrom()
                   ? NameLeafText(GetKeyId(), culture->GetName(), scope, negated)
                   : std::string();
    }
};

// "primary_culture": the scope country's primary culture is the culture.
class CIsPrimaryCultureTrigger : public CCultureLeafTrigger {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = CultureLeafCountry(scope.GetCountry());
        const CCulture* culture = ComparedCulture(scope);
        return country && culture && CultureLeafReal(country->GetPrimaryCulture()) == culture;
    }
    std::string ConditionText(CEventScope& scope, bool negated, int32_t) const override {
        const CCulture* culture = ComparedCulture(scope);
        if (!culture) return {};
        return TriggerText(negated ? 1974 : 1975, negated ? "IS_NOT_PRIMARY_CULTURE" : "IS_PRIMARY_CULTURE") +
               "\xA7Y" + culture->GetName() + "\xA7W\n";
    }
};

// "accepted_culture": the culture is one of the scope country's accepted ones.
class CIsAcceptedCultureTrigger : public CCultureLeafTrigger {
public:
    bool Evaluate(CEventScope& scope) const override {
        // REB means nothing here.
        if (Words().rebels) return false;
        const CCountry* country = CultureLeafCountry(scope.GetCountry());
        const CCulture* culture = ComparedCulture(scope);
        return country && culture && country->HasAcceptedCulture(culture);
    }
    // The line names the this- (from-) country's primary culture itself, no
    // province replacing it.
    std::string ConditionText(CEventScope& scope, bool negated, int32_t) const override {
        const CCulture* culture = nullptr;
        if (IsThis())
            culture = CultureLeafPrimaryOf(scope.GetThisCountry());
        else if (IsFrom())
            culture = CultureLeafPrimaryOf(scope.GetThisScope().GetFromCountry());
        else if (!Words().rebels && !Words().capital)
            culture = StoredCulture();
        if (!culture) return {};
        return TriggerText(negated ? 2022 : 2023, negated ? "IS_NOT_ACCEPTED_CULTURE" : "IS_ACCEPTED_CULTURE") +
               "\xA7Y" + culture->GetName() + "\xA7W\n";
    }
};

// "dominant_culture": the culture most of the country's provinces have. With
// capital: the culture of the capital named by the this-scope; from and REB
// mean nothing here.
class CDominantCultureTrigger : public CCultureLeafTrigger {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = CultureLeafCountry(scope.GetCountry());
        if (!country) return false;
        const CCulture* culture = nullptr;
        if (Words().capital) {
            const CProvince* capital = CultureLeafThisCapital(scope);
            culture = capital ? CultureLeafReal(capital->GetCulture()) : nullptr;
        } else if (IsThis()) {
            culture = CultureLeafReplacedCulture(scope.GetThisCountry(), scope.GetThisScope().GetProvince());
        } else if (!IsFrom() && !Words().rebels) {
            culture = StoredCulture();
        }
        return culture && CultureLeafReal(country->GetDominantCulture()) == culture;
    }
    // The name first; this is the this-country's primary culture and capital
    // the this-country's capital, whatever province the this-scope has.
    std::string ConditionText(CEventScope& scope, bool negated, int32_t) const override {
        const CCulture* culture = nullptr;
        if (Words().capital) {
            const CProvince* capital = CultureLeafThisCountryCapital(scope);
            culture = capital ? CultureLeafReal(capital->GetCulture()) : nullptr;
        } else if (IsThis()) {
            culture = CultureLeafPrimaryOf(scope.GetThisCountry());
        } else if (!IsFrom() && !Words().rebels) {
            culture = StoredCulture();
        }
        if (!culture) return {};
        return "\xA7Y" + culture->GetName() + "\xA7W" +
               TriggerText(negated ? 2149 : 2150, negated ? "IS_NOT_DOMINANT_CULTURE" : "IS_DOMINANT_CULTURE") + "\n";
    }
};

const CCultureGroup* CultureLeafGroupOf(const CCulture* culture) { return culture ? culture->GetGroup() : nullptr; }

// "culture_group": with a name, the group of the scope province's culture (or,
// without a province, of the country's primary culture). With this (from):
// the group of the this- (from-) side's culture compared with the scope
// country's primary culture's group, or the scope province's culture's group
// when the scope has no country.
class CCultureGroupTrigger : public CTrigger {
public:
    void ReadValue(const CToken& token) override {
        SetThis(token.GetType() == KW_THIS);
        SetFrom(token.GetType() == KW_FROM);
        if (IsThis() || IsFrom()) return;
        for (CCultureGroup* group : GetCultureDatabase().GetEntries()) {
            if (group && group->GetKey() == token.GetView()) {
                m_group = group;
                break;
            }
        }
    }
    bool Evaluate(CEventScope& scope) const override {
        const CCultureGroup* wanted = m_group;
        if (IsThis() || IsFrom()) {
            const CEventScope& start = scope.GetThisScope();
            const CCulture* culture =
                IsThis() ? CultureLeafReplacedCulture(scope.GetThisCountry(), start.GetProvince())
                         : CultureLeafReplacedCulture(start.GetFromCountry(), start.GetFromProvince());
            wanted = CultureLeafGroupOf(culture);
            if (scope.GetCountry().IsValid()) return wanted && wanted == ScopeCountryGroup(scope);
            return wanted && wanted == ScopeProvinceGroup(scope);
        }
        if (!wanted) return false;
        if (scope.GetProvince() != 0) return wanted == ScopeProvinceGroup(scope);
        return wanted == ScopeCountryGroup(scope);
    }
    // The line names the group of the this- (from-) country's primary
    // culture, no province replacing it.
    std::string ConditionText(CEventScope& scope, bool negated, int32_t) const override {
        const CCultureGroup* group = m_group;
        if (IsThis()) group = CultureLeafGroupOf(CultureLeafPrimaryOf(scope.GetThisCountry()));
        if (IsFrom()) group = CultureLeafGroupOf(CultureLeafPrimaryOf(scope.GetThisScope().GetFromCountry()));
        if (!group) return {};
        return TriggerText(negated ? 2105 : 2106, negated ? "HAVE_NOT_CULTURE_GROUP" : "HAVE_CULTURE_GROUP") +
               "\xA7Y" + group->GetName() + "\xA7W\n";
    }

private:
    static const CCultureGroup* ScopeProvinceGroup(const CEventScope& scope) {
        const CMapProvince* province = FindScriptProvince(scope.GetProvince());
        return province ? CultureLeafGroupOf(CultureLeafReal(province->GetCulture())) : nullptr;
    }
    static const CCultureGroup* ScopeCountryGroup(const CEventScope& scope) {
        const CCountry* country = CultureLeafCountry(scope.GetCountry());
        return country ? CultureLeafGroupOf(CultureLeafReal(country->GetPrimaryCulture())) : nullptr;
    }
    const CCultureGroup* m_group = nullptr;
};

// The scope province's religion, or without a province the country's.
const CReligion* CultureLeafScopeReligion(const CEventScope& scope) {
    if (scope.GetProvince() != 0) {
        const CMapProvince* province = FindScriptProvince(scope.GetProvince());
        return province ? CultureLeafReal(province->GetReligion()) : nullptr;
    }
    const CCountry* country = CultureLeafCountry(scope.GetCountry());
    return country ? CultureLeafReal(country->GetReligion()) : nullptr;
}

// The religion compared by "religion" and its shortfall: the value's religion,
// the rebels' with REB (none without a faction), or with this (from) the
// this- (from-) country's religion replaced by the this- (from-) province's.
class CReligionTrigger : public CTrigger {
public:
    void ReadValue(const CToken& token) override {
        SetThis(token.GetType() == KW_THIS);
        SetFrom(token.GetType() == KW_FROM);
        m_words = CultureLeafReadWords(token);
        if (!IsThis() && !IsFrom() && !m_words.rebels && !m_words.capital)
            m_religion = CultureLeafReal(GetReligionDatabase().Find(token.GetView()));
    }
    bool Evaluate(CEventScope& scope) const override {
        const CReligion* religion = m_words.rebels ? CultureLeafRebelReligion(scope) : ComparedReligion(scope);
        const CReligion* held = HeldReligion(scope);
        return religion && held == religion;
    }
    // "<province or country> is <religion>".
    std::string ConditionText(CEventScope& scope, bool negated, int32_t) const override {
        const CReligion* religion = m_words.rebels ? CultureLeafRebelReligion(scope) : ComparedReligion(scope);
        if (!religion) return {};
        const std::string subject = scope.GetProvince() != 0
                                        ? GetScriptWorld().GetProvinceName(scope.GetProvince())
                                        : scope.GetCountry().GetName();
        return "\xA7Y" + subject + "\xA7W " + TriggerText(negated ? 2312 : 2313, negated ? "TRIG_ISNOT" : "TRIG_IS") +
               " \xA7Y" + religion->GetName() + "\xA7W\n";
    }
    // Converts (and first conquers or colonises) a province, or converts a
    // country, whose religion keeps the condition from going the strategy
    // country's way; also for other countries' provinces. The rebels' faith
    // is never wanted this way.
    void AccumulateShortfall(CAIStrategy& strategy, CEventScope& scope, bool negated, int32_t weight) const override {
        const CCountry* self = CultureLeafCountry(strategy.GetOwner());
        const CReligion* own = self ? CultureLeafReal(self->GetReligion()) : nullptr;
        const CReligion* religion = ComparedReligion(scope);
        const bool isOwn = religion == own;
        const CReligion* held = ScopeReligion(scope);
        const bool acts = negated ? (!isOwn && held == religion) : (isOwn && held != religion);
        if (!acts) return;
        if (scope.GetProvince() != 0) {
            const CMapProvince* province = FindScriptProvince(scope.GetProvince());
            if (!province) return;
            const CCountryTag owner = province->GetOwnerTag();
            if (!owner.IsValid())
                strategy.AddColonizeProvince(province->GetId(), weight);
            else if (owner.GetIndex() != strategy.GetOwner().GetIndex())
                strategy.AddConquerProvince(province->GetId(), weight);
            strategy.AddConvertProvince(province->GetId(), weight);
            return;
        }
        if (CultureLeafCountry(scope.GetCountry())) strategy.AddConvertCountry(scope.GetCountry(), weight);
    }

protected:
    virtual const CReligion* ComparedReligion(const CEventScope& scope) const {
        if (m_words.capital) return nullptr;
        const CEventScope& start = scope.GetThisScope();
        if (IsThis()) return CultureLeafReplacedReligion(scope.GetThisCountry(), start.GetProvince());
        if (IsFrom()) return CultureLeafReplacedReligion(start.GetFromCountry(), start.GetFromProvince());
        return m_religion;
    }
    // What the condition reads: the province's religion, else the country's.
    virtual const CReligion* HeldReligion(const CEventScope& scope) const { return ScopeReligion(scope); }
    static const CReligion* ScopeReligion(const CEventScope& scope) { return CultureLeafScopeReligion(scope); }
    const SCultureLeafWords& Words() const { return m_words; }
    const CReligion* StoredReligion() const { return m_religion; }

private:
    SCultureLeafWords m_words;
    const CReligion* m_religion = nullptr;
};

// "dominant_religion": the religion most of the country's provinces have,
// found as for "dominant_culture"; its shortfall is the religion's.
class CDominantReligionTrigger : public CReligionTrigger {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = CultureLeafCountry(scope.GetCountry());
        const CReligion* religion = DominantComparedReligion(scope);
        return country && religion && CultureLeafReal(country->GetDominantReligion()) == religion;
    }
    // The name first; this is the this-country's religion and capital the
    // this-country's capital, whatever province the this-scope has.
    std::string ConditionText(CEventScope& scope, bool negated, int32_t) const override {
        const CReligion* religion = nullptr;
        if (Words().capital) {
            const CProvince* capital = CultureLeafThisCountryCapital(scope);
            religion = capital ? CultureLeafReal(capital->GetReligion()) : nullptr;
        } else if (IsThis()) {
            religion = CultureLeafReligionOf(scope.GetThisCountry());
        } else if (!IsFrom() && !Words().rebels) {
            religion = StoredReligion();
        }
        if (!religion) return {};
        return "\xA7Y" + religion->GetName() + "\xA7W" +
               TriggerText(negated ? 2577 : 2578, negated ? "IS_NOT_DOMINANT_RELIGION" : "IS_DOMINANT_RELIGION") +
               "\n";
    }

private:
    const CReligion* DominantComparedReligion(const CEventScope& scope) const {
        if (Words().capital) {
            const CProvince* capital = CultureLeafThisCapital(scope);
            return capital ? CultureLeafReal(capital->GetReligion()) : nullptr;
        }
        if (IsThis())
            return CultureLeafReplacedReligion(scope.GetThisCountry(), scope.GetThisScope().GetProvince());
        if (IsFrom() || Words().rebels) return nullptr;
        return StoredReligion();
    }
};

const CReligionGroup* CultureLeafGroupOf(const CReligion* religion) {
    return religion ? religion->GetGroup() : nullptr;
}

// "religion_group": the group of the scope province's religion (without a
// province, of the country's). With this (from): the group of the this-
// (from-) province's religion when that scope has a province, else of the
// this- (from-) country's religion.
class CReligionGroupTrigger : public CTrigger {
public:
    void ReadValue(const CToken& token) override {
        SetThis(token.GetType() == KW_THIS);
        SetFrom(token.GetType() == KW_FROM);
        m_rebels = token.GetView() == "REB";
        if (!IsThis() && !IsFrom() && !m_rebels) m_group = GetReligionDatabase().FindGroup(token.GetView());
    }
    bool Evaluate(CEventScope& scope) const override {
        const CReligionGroup* group =
            m_rebels ? CultureLeafGroupOf(CultureLeafRebelReligion(scope)) : ComparedGroup(scope);
        return group && group == CultureLeafGroupOf(CultureLeafScopeReligion(scope));
    }
    // A group no name found (or no faction for REB) makes no line.
    std::string ConditionText(CEventScope& scope, bool negated, int32_t) const override {
        const CReligionGroup* group =
            m_rebels ? CultureLeafGroupOf(CultureLeafRebelReligion(scope)) : ComparedGroup(scope);
        if (!group) return {};
        return TriggerText(negated ? 2476 : 2477, negated ? "IS_NOT" : "IS") + "\xA7Y" + group->GetName() +
               "\xA7W\n";
    }
    // As the religion's, with groups; a country is also antagonised.
    void AccumulateShortfall(CAIStrategy& strategy, CEventScope& scope, bool negated, int32_t weight) const override {
        const CCountry* self = CultureLeafCountry(strategy.GetOwner());
        const CReligionGroup* own = CultureLeafGroupOf(self ? CultureLeafReal(self->GetReligion()) : nullptr);
        const CReligionGroup* group = ComparedGroup(scope);
        const bool isOwn = group == own;
        const CReligionGroup* held = CultureLeafGroupOf(CultureLeafScopeReligion(scope));
        const bool acts = negated ? (!isOwn && held == group) : (isOwn && held != group);
        if (!acts) return;
        if (scope.GetProvince() != 0) {
            const CMapProvince* province = FindScriptProvince(scope.GetProvince());
            if (!province) return;
            const CCountryTag owner = province->GetOwnerTag();
            if (!owner.IsValid())
                strategy.AddColonizeProvince(province->GetId(), weight);
            else if (owner.GetIndex() != strategy.GetOwner().GetIndex())
                strategy.AddConquerProvince(province->GetId(), weight);
            strategy.AddConvertProvince(province->GetId(), weight);
            return;
        }
        if (!CultureLeafCountry(scope.GetCountry())) return;
        strategy.AddConvertCountry(scope.GetCountry(), weight);
        strategy.AddAntagonize(scope.GetCountry(), weight);
    }

private:
    const CReligionGroup* ComparedGroup(const CEventScope& scope) const {
        const CEventScope& start = scope.GetThisScope();
        if (IsThis()) return CultureLeafGroupOf(CultureLeafReplacedReligion(scope.GetThisCountry(), start.GetProvince()));
        if (IsFrom())
            return CultureLeafGroupOf(CultureLeafReplacedReligion(start.GetFromCountry(), start.GetFromProvince()));
        return m_group;
    }
    bool m_rebels = false;
    const CReligionGroup* m_group = nullptr;
};

// "num_of_religion = { religion = name value = number }": a value of at least
// 1 (or not above 0) counts provinces of the religion; one between 0.001 and
// 0.999 is the share of the country's provinces. Without a religion it never
// holds. Other keys are passed over with their whole value.
class CNumOfReligionTrigger : public CTrigger {
public:
    bool ReadsBlock() const override { return true; }
    void ReadToken(CReader& reader, int32_t keyId) override {
        switch (keyId) {
            case KW_RELIGION: {
                std::string name;
                m_religion = reader.ReadString(name) ? CultureLeafReal(GetReligionDatabase().Find(name)) : nullptr;
                return;
            }
            case KW_VALUE:
                m_value = ParseTriggerFixedPoint(reader.GetValueToken());
                reader.SkipBlock();
                return;
            default: reader.SkipBlock(); return;
        }
    }
    bool Evaluate(CEventScope& scope) const override {
        const CCountry* country = CultureLeafCountry(scope.GetCountry());
        if (!country || !m_religion) return false;
        const int64_t count = country->GetNumOfProvincesOfReligion(*m_religion);
        const int32_t value = m_value.GetRaw();
        if (value > 999 || value < 1) return count >= value / 1000;
        int64_t share = count * 1000;
        const int64_t provinces = country->GetNumOfProvinces();
        if (provinces > 0) share = share * 1000 / (provinces * 1000);
        return share >= value;
    }
    // The count, or a share between 0 and 1 in whole per cent; no line
    // without a religion.
    std::string ConditionText(CEventScope&, bool negated, int32_t) const override {
        if (!m_religion) return {};
        const int32_t value = m_value.GetRaw();
        std::string number = IntToString(value / 1000);
        if (value > 0 && value < 1000) number = FixedPointToStringFixed(CFixedPoint(value * 100), 0) + "%";
        const std::string name = m_religion->GetDisplayName();
        if (negated)
            return "\xA7Y" + name + "\xA7W" + TriggerText(kReligionsLine, "HAVE_LESS_RELIGIONS_THAN") + "\xA7Y" + number +
                   "\xA7W\n";
        TextSubstitutionList text = GetText(MakeSourceLocation("trigger", kReligionsLine), "HAVE_MORE_RELIGIONS_THAN");
        text.AddString("RELIGION", "\xA7Y" + name + "\xA7W");
        text.AddString("NUM", "\xA7Y" + number + "\xA7W");
        return FormatText(text, GetScriptWorld().GetTextVariantKey()) + "\n";
    }

private:
    static constexpr int32_t kReligionsLine = 7130;
    const CReligion* m_religion = nullptr;
    CFixedPoint m_value{0};
};

template <typename T>
std::unique_ptr<CTrigger> MakeCultureLeaf() {
    return std::make_unique<T>();
}

}  // namespace

void RegisterCultureLeaves() {
    RegisterTriggerClass(KW_CULTURE, MakeCultureLeaf<CCultureTrigger>);
    RegisterTriggerClass(KW_PRIMARY_CULTURE, MakeCultureLeaf<CIsPrimaryCultureTrigger>);
    RegisterTriggerClass(KW_ACCEPTED_CULTURE, MakeCultureLeaf<CIsAcceptedCultureTrigger>);
    RegisterTriggerClass(KW_DOMINANT_CULTURE, MakeCultureLeaf<CDominantCultureTrigger>);
    RegisterTriggerClass(KW_CULTURE_GROUP, MakeCultureLeaf<CCultureGroupTrigger>);
    RegisterTriggerClass(KW_RELIGION, MakeCultureLeaf<CReligionTrigger>);
    RegisterTriggerClass(KW_DOMINANT_RELIGION, MakeCultureLeaf<CDominantReligionTrigger>);
    RegisterTriggerClass(KW_RELIGION_GROUP, MakeCultureLeaf<CReligionGroupTrigger>);
    RegisterTriggerClass(KW_NUM_OF_RELIGION, MakeCultureLeaf<CNumOfReligionTrigger>);
}
