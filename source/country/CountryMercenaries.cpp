// The country's mercenary companies on offer.
#include "country/Country.h"

void CCountry::UpdateMercenaryPool() {}
