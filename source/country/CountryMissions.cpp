// The country's mission: completed, failed or newly chosen.
#include "country/Country.h"

void CCountry::UpdateMission() {}
