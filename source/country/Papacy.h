#pragma once
// The papacy's college of cardinals, each voting for the country that
// controls it, and the curia's controller the votes choose. So far the least
// the countries need: cardinals are seated by whoever fills the college, pass
// between countries, and the curia follows the votes; the cardinals' deaths
// and successors, bribes, crusades, the messages of a new controller and the
// save block come with the papacy itself. The controller is the one the
// country queries read (GetPapalController).
#include <cstdint>
#include <vector>

#include "rules/CountryTag.h"

struct SCardinal {
    CCountryTag controller;
    // How often the cardinal passed from a valid controller to another.
    int32_t changes = 0;
};

class CPapacy {
public:
    // Appends a cardinal voting for the country.
    void AddCardinal(const CCountryTag& controller);
    const std::vector<SCardinal>& GetCardinals() const { return m_cardinals; }
    int32_t CountCardinalsOf(const CCountryTag& tag) const;
    // Every cardinal of the country passes to "PAP"; when the country held
    // the curia, the curia's controller is chosen anew.
    void GiveUpCardinals(const CCountryTag& tag);
    // The current controller counts 0.250, each cardinal 1.000 for its
    // controller; the first strictly best country in table order that is not
    // excommunicated wins, else the controller stays.
    CCountryTag DetermineController() const;
    // A new controller is stored, and the modifiers and manpower of the old
    // and then the new one are recomputed.
    void UpdateController();
    // No cardinal, no controller.
    void Clear();

private:
    std::vector<SCardinal> m_cardinals;
};

// The game's papacy, made on first use.
CPapacy& GetPapacy();
