// The ratings with which the computer opponents and the building list compare
// modifiers. Every product and quotient is a fixed-point one, evaluated one
// step at a time in the written order; each term is truncated on its own.
#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "rules/Defines.h"
#include "rules/GameView.h"
#include "rules/Modifier.h"
#include "rules/ModifierDefinitions.h"

namespace {

// These one-line wrappers keep the long rating formulas readable. Each does a single fixed-point
// step, so the nesting of the calls below is the order in which results are truncated.
CFixedPoint Fx(float f) { return FixedFromFloat(f); }
CFixedPoint Count(int32_t n) { return FixedFromInt(n); }
CFixedPoint Mul(CFixedPoint a, CFixedPoint b) { return FixedMultiply(a, b); }
CFixedPoint Div(CFixedPoint a, CFixedPoint b) { return FixedDividedBy(a, b); }
CFixedPoint Neg(CFixedPoint a) { return FixedNegated(a); }

bool In(int32_t i, std::initializer_list<int32_t> set) {
    for (int32_t k : set)
        if (k == i) return true;
    return false;
}

// Strict comparison: a country whose provinces all follow the state religion, or one that has no
// provinces, gives false.
bool FewerStateReligionProvinces(const CCountryView& c) {
    return c.GetNumOfProvincesOfStateReligion() < c.GetNumOfProvinces();
}

// Ports fewer than half the cities (the half truncated).
bool FewPorts(const CCountryView& c) { return c.GetNumOfPorts() < c.GetNumOfCities() / 2; }

// Gives how much the country cares about effect i, not a score: the size of v plays no part, and
// only case 75 looks at its sign. The case labels are the values of EModifierIndex (4 is
// MODIFIER_TRADE_EFFICIENCY), so renumbering that enum means renumbering every switch and index
// list in these ratings.
CFixedPoint CountryWeight(int32_t i, CFixedPoint v, const CCountryView& c) {
    const CModifier& m = c.GetTotalModifier();
    const CFixedPoint zero(0);
    const CFixedPoint one = Fx(1.0f);
    const CFixedPoint L = c.GetLandInterest(), N = c.GetNavalInterest(), T = c.GetTradeInterest(),
                      E = c.GetEconomicInterest(), C = c.GetColonialInterest();
    switch (i) {
        case 2:
        case 3:
            return FewerStateReligionProvinces(c) ? Fx(0.75f) : zero;
        case 4:
        case 22:
            return T;
        case 5:
        case 7:
        case 8:
            return E;
        case 9:
        case 59:
        case 76:
            return one;
        case 10:
            if (FewerStateReligionProvinces(c)) return Fx(0.75f);
            return c.HasReligiousGovernment() ? Fx(0.75f) : zero;
        case 11:
            // Once stability has reached 3 a further investment counts for nothing.
            return c.GetStability() < Fx(3.0f) ? one : zero;
        case 12:
            return Fx(0.75f);
        case 15:
            // A country whose total at this index already exceeds 2 values more of it at half its
            // colonial interest.
            return m.GetValue(15) > Fx(2.0f) ? Div(C, Fx(2.0f)) : C;
        case 16:
            if (m.GetValue(16) < one &&
                int64_t{10} * c.GetNumOfProvincesOfStateReligion() < int64_t{6} * c.GetNumOfProvinces() &&
                c.GetDirectTaxIncome() > GetDefines()->GetEconomyValue(25))
                return one;
            return c.HasReligiousGovernment() ? Fx(0.75f) : zero;
        case 17:
        case 19:
        case 81:
            return Fx(0.5f);
        case 18:
            return m.GetValue(18) < Fx(4.0f) ? T : zero;
        case 23:
            return Div(T, Fx(2.0f));
        case 24:
        case 25:
            // Scales with the centres of trade owned, so a country with none gives these two
            // effects no weight.
            return Mul(T, Count(c.GetNumOfCentersOfTrade()));
        case 27:
            return C;
        case 31:
            return (m.GetValue(16) > zero && FewerStateReligionProvinces(c)) ? one : zero;
        case 35:
        case 43:
        case 61:
        case 66:
        case 67:
        case 83:
        case 92:
        case 93:
            return L;
        case 36:
        case 44:
        case 55:
        case 68:
        case 77:
        case 79:
        case 84:
            return N;
        case 38:
        case 39:
        case 40:
            return c.GetNumOfCities() >= 6 ? L : zero;
        case 60:
            return (c.GetNumOfOwnerAreas() >= 2 && c.GetNumOfProvinces() > 20) ? C : zero;
        case 62:
            return FewPorts(c) ? N : zero;
        case 63:
            // The weight is negative because a positive decay hurts. RateForCountry turns the sign
            // again for a negative value when it gets no positive scale, so a reduced decay ends
            // up counting in favour.
            return Neg(L);
        case 64:
            return Neg(N);
        case 65:
            return c.GetTechnologyFireValue() > one ? L : zero;
        case 70:
            return Fx(0.9f);
        case 71:
            // The weight is the country's own total at index 17: without any there, the efficiency
            // is worth nothing.
            return m.GetValue(17);
        case 74:
            return c.HasTechnologyBlockadeFlag() ? N : zero;
        case 75:
            if (v < zero) return c.GetBadboy() > zero ? Div(c.GetBadboy(), c.GetBadboyLimit()) : zero;
            return Neg(one);
        case 98:
            // The share of such provinces among all: 4 of 20 give 0.2.
            return Div(Count(c.GetNumOfHereticProvinces()), Count(c.GetNumOfProvinces()));
        case 99:
            return Div(Count(c.GetNumOfHeathenProvinces()), Count(c.GetNumOfProvinces()));
        default:
            // Covers the indices without a case of their own, including the definitions appended
            // by the technology loader from 107 on.
            return Fx(0.5f);
    }
}

// Gives the finished contribution of value v at index i, which RateForCountryFull adds up. Unlike
// CountryWeight, the size of v usually matters here, and the multipliers bring effects of very
// different magnitude onto a comparable scale.
CFixedPoint CountryTerm(int32_t i, CFixedPoint v, const CCountryView& c) {
    const CModifier& m = c.GetTotalModifier();
    const CFixedPoint zero(0);
    const CFixedPoint L = c.GetLandInterest(), N = c.GetNavalInterest(), T = c.GetTradeInterest(),
                      E = c.GetEconomicInterest(), C = c.GetColonialInterest();
    // These indices are settled before the switch, as are 106 and all appended definitions.
    // Percentage effects are taken as costs, so the sign is turned: -0.1 gives 2, while a plain
    // value of 1 gives 20.
    if (i > 105 || In(i, {1, 45, 54, 55, 88, 89, 90, 91, 94, 96, 101, 104})) {
        const CModifierDefinition* d = GetModifierDefinition(i);
        return (d && d->IsPercent()) ? Mul(Neg(v), Fx(20.0f)) : Mul(v, Fx(20.0f));
    }
    switch (i) {
        case 2:
        case 3:
            return Fx(0.5f);
        case 4:
            return Mul(Mul(v, Fx(100.0f)), T);
        case 5:
            return Mul(Mul(v, Fx(10.0f)), E);
        case 7:
        case 8:
            // The interest is multiplied by 25 first and v applied last. Regrouping the factors
            // would truncate at other points and could change the result.
            return Mul(v, Mul(E, Fx(25.0f)));
        case 9:
            return Mul(Neg(v), Fx(0.01f));
        case 10:
            return Mul(Neg(v), Fx(2.0f));
        case 11:
            return c.GetStability() >= Fx(3.0f) ? zero : Mul(v, Fx(2.5f));
        case 12:
            // Worth more the higher inflation stands: at 0 the factor is 1, at 0.5 it is 0.5 * 4 +
            // 1 = 3.
            return Mul(v, Mul(c.GetInflation(), Fx(4.0f)) + Fx(1.0f));
        case 14:
            // Grows with the debt and turns the sign, since higher interest is bad: with 3 loans a
            // value of -1 gives 6, and without loans the term is zero.
            return Mul(v, Mul(Fx(-2.0f), Count(c.GetNumOfLoans())));
        case 15:
            return c.GetNumOfPorts() == 0 ? zero : v;
        case 22:
            return Mul(v, Mul(T, Fx(2000.0f)));
        case 24:
        case 25:
            return Mul(v, Mul(Mul(T, Count(c.GetNumOfCentersOfTrade())), Fx(1000.0f)));
        case 27:
            return Mul(v, Mul(C, Fx(2000.0f)));
        case 31:
            return (m.GetValue(16) > zero && FewerStateReligionProvinces(c)) ? Mul(v, Fx(1500.0f)) : v;
        case 35:
        case 92:
        case 93:
            return Mul(Mul(v, Fx(4.0f)), L);
        case 36:
            return Mul(Mul(v, Fx(4.0f)), N);
        case 38:
        case 43:
        case 83:
        case 103:
            return Mul(Mul(v, Fx(3.0f)), L);
        case 44:
        case 84:
        case 102:
            return Mul(Mul(v, Fx(3.0f)), N);
        case 60:
        case 95:
            return Mul(v, Mul(C, Fx(10.0f)));
        case 61:
            return Mul(Mul(v, Fx(300.0f)), L);
        case 62:
            // A country with few ports rates this by its naval interest times 300; one with enough
            // ports takes the bare value.
            return FewPorts(c) ? Mul(Mul(v, Fx(300.0f)), N) : v;
        case 63:
            return Mul(Mul(Neg(v), Fx(30.0f)), L);
        case 64:
            return Mul(Mul(Neg(v), Fx(30.0f)), N);
        case 67:
            return Mul(v, Fx(1.5f));
        case 68:
            return Mul(v, Div(N, Fx(2.0f)));
        case 71:
            return Mul(v, Mul(m.GetValue(17), Fx(100.0f)));
        case 74:
            return Mul(v, Mul(N, Fx(4.0f)));
        case 75:
            if (v < zero) {
                // Nothing to reduce means no gain, and the division is skipped. Otherwise the two
                // negative factors give a positive term: v = -0.1 with 5 of a limit of 20 is -0.1
                // * (0.25 * -2000) = 50.
                if (c.GetBadboy() <= zero) return zero;
                return Mul(v, Mul(Div(c.GetBadboy(), c.GetBadboyLimit()), Fx(-2000.0f)));
            }
            // An increase counts against the modifier at half its size: 1 gives -0.5.
            return Div(v, Fx(-2.0f));
        case 76:
            return Div(v, Fx(2.0f));
        case 81:
            return Mul(v, Fx(500.0f));
        case 100:
            return Mul(v, Fx(3.0f));
        case 105:
            // The multiplier sets in at six overseas provinces: with 5 the term is v, with 6 it is
            // 6 * v.
            return c.GetNumOfOverseasProvinces() >= 6 ? Mul(v, Count(c.GetNumOfOverseasProvinces())) : v;
        default:
            return v;
    }
}

// The counterpart of CountryTerm for something placed in one province: it reads the province's own
// figures and those of its owner. The indices in the first test pass through unscaled, and so does
// everything above 99.
CFixedPoint ProvinceTerm(int32_t i, CFixedPoint v, const CProvinceView& p) {
    const CCountryView& owner = p.GetOwner();
    if (i > 99 || In(i, {1, 24, 25, 45, 54, 55, 79, 80, 89, 90, 91, 94, 95, 96})) return v;
    switch (i) {
        case 2:
        case 3:
            // Lowering revolt risk gains weight where the province is already restless: with a
            // local risk of 2 the factor is 6, so a value of -1 gives 6.
            return Mul(Neg(v), p.GetModifiers().GetValue(MODIFIER_LOCAL_REVOLT_RISK) + Fx(4.0f));
        case 6:
            return Mul(v, Fx(50.0f));
        case 7:
        case 88: {
            // Foreign means that both the culture and the culture group differ from the owner's
            // primary ones; a related culture still gets the full factor. With a base tax of 5, a
            // value of 0.1 gives 10, or 5 where foreign.
            const bool foreign = p.GetCulture() != owner.GetPrimaryCulture() &&
                                 p.GetCultureGroup() != owner.GetPrimaryCultureGroup();
            return Mul(Mul(v, foreign ? Fx(10.0f) : Fx(20.0f)), p.GetBaseTax());
        }
        case 9:
            return Mul(Neg(v), Fx(0.2f));
        case 12:
        case 13:
            return Mul(v, Mul(owner.GetInflation(), Fx(100.0f)));
        case 34:
            return Mul(v, Fx(10.0f));
        case 37:
        case 38:
            return Mul(v, Fx(2.0f));
        case 39: {
            const CFixedPoint term =
                Mul(v, Mul(Mul(p.GetManpower(), Div(p.GetPopulationFactor(), Fx(8.0f))), Fx(40.0f)));
            return p.IsOverseas() ? Div(term, Fx(4.0f)) : term;
        }
        case 41:
            return Mul(v, Fx(0.25f));
        case 42:
            // Here few ports make the effect nearly worthless, the reverse of CountryTerm at index
            // 62. An owner of 10 cities has few ports with 4 and enough with 5.
            return FewPorts(owner) ? Mul(v, Fx(0.01f)) : v;
        case 61:
            return Mul(v, Fx(200.0f));
        case 62:
            return Mul(FewPorts(owner) ? Mul(v, Fx(0.01f)) : v, Fx(200.0f));
        case 63:
        case 64:
            return Mul(v, Fx(-200.0f));
        case 69:
            return v;
        case 72:
            return Mul(v, owner.GetTradeEfficiency());
        case 73:
            return Count(p.GetFrontierValue());
        case 77:
            // Without any port the term is a fixed penalty that does not depend on v. Otherwise a
            // shorter time counts as a gain: -0.2 gives 0.2, or 0.002 when ports are few and no
            // province lies overseas.
            if (owner.GetNumOfPorts() == 0) return Fx(-1000.0f);
            if (owner.GetNumOfOverseasProvinces() >= 1 || !FewPorts(owner)) return Neg(v);
            return Mul(Neg(v), Fx(0.01f));
        case 78:
            return Mul(Neg(v), Fx(0.25f));
        default:
            // Effects without a case hardly move the sum: a value of 2 adds 0.002.
            return Mul(v, Fx(0.001f));
    }
}

// Weights by definition index: those in plus count 100, those in minus count -100, and other pairs
// an index with a weight of its own.
struct SWeights {
    std::vector<int32_t> plus;
    std::vector<int32_t> minus;
    std::vector<std::pair<int32_t, int32_t>> other;
};

// The lists are searched in this order and the first hit wins, so an index entered twice takes its
// weight from the earlier list. Zero means that the effect is not rated.
int32_t FixedWeight(int32_t i, const SWeights& w) {
    if (std::find(w.plus.begin(), w.plus.end(), i) != w.plus.end()) return 100;
    if (std::find(w.minus.begin(), w.minus.end(), i) != w.minus.end()) return -100;
    for (const auto& [index, weight] : w.other)
        if (index == i) return weight;
    return 0;
}

// Sums value times weight in table order. With the economy weights, 0.1 at index 4 gives 10 and
// 0.05 at index 20 gives -5, together 5.
CFixedPoint RateByWeights(const CModifier& modifier, const SWeights& weights) {
    CFixedPoint sum(0);
    for (size_t i = 0; i < modifier.GetCount(); ++i) {
        const int32_t index = static_cast<int32_t>(i);
        const CFixedPoint v = modifier.GetValue(index);
        if (v.GetRaw() == 0) continue;
        const int32_t w = FixedWeight(index, weights);
        if (w != 0) sum += Mul(v, Count(w));
    }
    return sum;
}

}  // namespace

// The mean weight of the non-zero values, so adding an effect the country cares little about
// lowers the rating. A positive s scales each weight and leaves the sign of the value aside;
// otherwise a negative value turns its weight.
CFixedPoint CModifier::RateForCountry(const CCountryView& country, float s, CFixedPoint& out) const {
    int64_t sum = 0;
    int64_t n = 0;
    for (size_t i = 0; i < GetCount(); ++i) {
        const int32_t index = static_cast<int32_t>(i);
        const CFixedPoint v = GetValue(index);
        if (v.GetRaw() == 0) continue;
        CFixedPoint w = CountryWeight(index, v, country);
        if (s > 0.0f)
            w = Mul(w, FixedFromFloat(s));
        else if (v.GetRaw() < 0)
            w = Neg(w);
        // Raw values are summed in 64 bits and n grows by 1000 per value, so sum * 1000 / n is the
        // plain mean: raw weights 750 and 1000 give 1750 * 1000 / 2000 = 875. With no non-zero
        // value n stays 0, and the division is avoided.
        sum += w.GetRaw();
        n += 1000;
    }
    out = n == 0 ? CFixedPoint(0) : CFixedPoint(static_cast<int32_t>(sum * 1000 / n));
    return out;
}

CFixedPoint CModifier::RateForCountry(const CCountryView& country, float s) const {
    CFixedPoint out;
    return RateForCountry(country, s, out);
}

CFixedPoint CModifier::RateForCountryFull(const CCountryView& country, CFixedPoint& out) const {
    CFixedPoint sum(0);
    for (size_t i = 0; i < GetCount(); ++i) {
        const int32_t index = static_cast<int32_t>(i);
        const CFixedPoint v = GetValue(index);
        // The zero test is needed as well as quick: some terms, such as those at indices 2 and 3,
        // do not depend on v and would otherwise count for absent effects.
        if (v.GetRaw() != 0) sum += CountryTerm(index, v, country);
    }
    out = sum;
    return out;
}

CFixedPoint CModifier::RateForCountryFull(const CCountryView& country) const {
    CFixedPoint out;
    return RateForCountryFull(country, out);
}

// Rates this modifier as RateForCountryFull does, but with each value first multiplied by the one
// at the same index in weights.
CFixedPoint CModifier::RateWeightedForCountryFull(const CModifier& weights, const CCountryView& country) const {
    // An advisor holds a value or two of the whole list: the walk passes over
    // the zeros on the values themselves (a term reads the country only, never
    // this list), the terms and their order as ever.
    CFixedPoint sum(0);
    const CFixedPoint* values = m_values.data();
    const size_t count = m_values.size();
    for (size_t i = 0; i < count; ++i) {
        const CFixedPoint value = values[i];
        if (value.GetRaw() == 0) continue;
        CFixedPoint v = value;
        FixedMultiplyAssign(v, ValueOrZero(weights, i));
        // Tested again after the multiplication: a zero weight, or a product truncated to zero,
        // must not reach the terms that ignore v.
        if (v.GetRaw() != 0) sum += CountryTerm(static_cast<int32_t>(i), v, country);
    }
    return sum;
}

CFixedPoint CModifier::RateForProvince(const CProvinceView& province, CFixedPoint& out) const {
    CFixedPoint sum(0);
    for (size_t i = 0; i < GetCount(); ++i) {
        const int32_t index = static_cast<int32_t>(i);
        // Zero values are passed on here, unlike in the country ratings. The terms at indices 73
        // and 77 can be non-zero even then, so skipping zeros would change the sums.
        sum += ProvinceTerm(index, GetValue(index), province);
    }
    out = sum;
    return out;
}

CFixedPoint CModifier::RateForProvince(const CProvinceView& province) const {
    CFixedPoint out;
    return RateForProvince(province, out);
}

namespace {
// The four tables are independent of each other, and an index may stand in one, several or none.
// An index missing from a table adds nothing to that rating.
const SWeights kEconomy{{4, 5, 7, 8, 10, 11, 21, 22, 23, 24, 25, 30, 32, 33, 85, 86},
                        {2, 3, 20},
                        {{9, 1}, {16, 10}, {31, 30}, {98, 20}, {99, 20}}};
const SWeights kColonisation{{27, 29, 60}, {26, 28}, {{15, 30}}};
const SWeights kMilitary{{35, 36, 38, 40, 43, 44, 61, 62, 63, 64, 74, 83, 84, 87, 92, 93},
                         {46, 47, 48, 49, 50, 51, 52, 77, 78, 79, 80},
                         {{41, 10}, {42, 10}, {65, 10}, {66, 10}, {67, 10}, {59, -10}, {76, 4}}};
const SWeights kForeignAffairs{{69, 70, 71, 81}, {}, {{17, 30}, {19, 30}}};
}  // namespace

// The overloads with out store the rating there and also return it; those without give the same
// figure.
CFixedPoint CModifier::RateEconomy(CFixedPoint& out) const { return out = RateByWeights(*this, kEconomy); }
CFixedPoint CModifier::RateColonisation(CFixedPoint& out) const { return out = RateByWeights(*this, kColonisation); }
CFixedPoint CModifier::RateMilitary(CFixedPoint& out) const { return out = RateByWeights(*this, kMilitary); }
CFixedPoint CModifier::RateForeignAffairs(CFixedPoint& out) const {
    return out = RateByWeights(*this, kForeignAffairs);
}
CFixedPoint CModifier::RateEconomy() const { return RateByWeights(*this, kEconomy); }
CFixedPoint CModifier::RateColonisation() const { return RateByWeights(*this, kColonisation); }
CFixedPoint CModifier::RateMilitary() const { return RateByWeights(*this, kMilitary); }
CFixedPoint CModifier::RateForeignAffairs() const { return RateByWeights(*this, kForeignAffairs); }
