#include "ai/AIStrategy.h"

int32_t CAIStrategy::CountBorderProvinces() const { return 0; }
int32_t CAIStrategy::CountAffordableBuildings() const { return 0; }
int32_t CAIStrategy::GetWantedRegiments() const { return 0; }
int32_t CAIStrategy::GetWantedShips() const { return 0; }
int32_t CAIStrategy::GetWantedTransports() const { return 0; }
bool CAIStrategy::CanColonise() const { return false; }
bool CAIStrategy::HasColonyToGrow() const { return false; }
bool CAIStrategy::WantsMissionaries() const { return false; }
bool CAIStrategy::NeedsRegiments() const { return false; }
bool CAIStrategy::NeedsShips() const { return false; }
bool CAIStrategy::CanAffordColonies() const { return false; }
bool CAIStrategy::WantsColonistsNow() const { return false; }
bool CAIStrategy::WantsBuildingNow() const { return false; }
bool CAIStrategy::ShouldExpansionWait() const { return false; }
bool CAIStrategy::ShouldBuilderWait() const { return false; }
bool CAIStrategy::ShouldMerchantsWait() const { return false; }
bool CAIStrategy::ShouldMissionariesWait() const { return false; }
bool CAIStrategy::ShouldEnvoysWait() const { return false; }
bool CAIStrategy::ShouldArmyWait() const { return false; }
bool CAIStrategy::ShouldNavyWait() const { return false; }
bool CAIStrategy::ShouldTransportsWait() const { return false; }

int32_t CAIStrategy::GetConquerValueIn(const CCountryTag&, bool, bool) const { return 0; }
void CAIStrategy::CollectConquerTargetsIn(const CCountryTag&, bool, bool, std::vector<const CProvinceValue*>&) const {}
void CAIStrategy::Normalize(std::vector<CCountryValue>&, int32_t) {}
