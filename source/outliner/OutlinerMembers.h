#pragma once
// The makers of the outliner's rows for provinces, colonies, sieges,
// battles, constructions and centres of trade: one per kind, each given the
// province the row stands for. The list building calls them while it
// gathers; a kind whose maker answers null gets no row (the object is
// skipped, and asked again at the next update).
#include <memory>

class CKT7Idler;
class COutLinerMember;
class CProvince;

// Category 1: a province of the player's that is no colony.
std::unique_ptr<COutLinerMember> CreateProvinceMember(CKT7Idler& screen, CProvince& province);
// Category 14: a colony of the player's.
std::unique_ptr<COutLinerMember> CreateColonyMember(CKT7Idler& screen, CProvince& province);
// Category 2: a siege the player's units lay.
std::unique_ptr<COutLinerMember> CreateSiegeMember(CKT7Idler& screen, CProvince& province);
// Category 3: a province the player controls under siege.
std::unique_ptr<COutLinerMember> CreateEnemySiegeMember(CKT7Idler& screen, CProvince& province);
// Category 4: a land battle of the player's units.
std::unique_ptr<COutLinerMember> CreateCombatMember(CKT7Idler& screen, CProvince& province);
// Category 11: a naval battle of the player's units.
std::unique_ptr<COutLinerMember> CreateNavalCombatMember(CKT7Idler& screen, CProvince& province);
// Categories 5 and 6: the province's first military construction builds a
// land (5) or naval (6) unit type.
std::unique_ptr<COutLinerMember> CreateArmyConstructionMember(CKT7Idler& screen, CProvince& province);
std::unique_ptr<COutLinerMember> CreateNavyConstructionMember(CKT7Idler& screen, CProvince& province);
// Category 7: the province a colonist of the player's heads for.
std::unique_ptr<COutLinerMember> CreateColonyConstructionMember(CKT7Idler& screen, CProvince& province);
// Category 8: a building under construction in the province.
std::unique_ptr<COutLinerMember> CreateBuildingConstructionMember(CKT7Idler& screen, CProvince& province);
// Category 9: a missionary at work in the province.
std::unique_ptr<COutLinerMember> CreateMissionaryConstructionMember(CKT7Idler& screen, CProvince& province);
// Category 10: the province of a centre of trade the player trades in.
std::unique_ptr<COutLinerMember> CreateCenterOfTradeMember(CKT7Idler& screen, CProvince& province);
