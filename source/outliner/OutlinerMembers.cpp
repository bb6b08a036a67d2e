/*
 * Defines the makers of the province-based outliner rows as stubs that return an empty pointer.
 * Their screen and province parameters are unnamed and never read, so a call builds no row,
 * touches no element and changes nothing in the province. The answer is the same whatever state
 * the province is in, so a caller has to test the pointer before it uses the row.
 */
#include "outliner/OutlinerMembers.h"

#include "outliner/OutlinerMember.h"

// No row classes for these kinds yet: the list skips their objects.
std::unique_ptr<COutLinerMember> CreateProvinceMember(CKT7Idler&, CProvince&) { return nullptr; }
std::unique_ptr<COutLinerMember> CreateColonyMember(CKT7Idler&, CProvince&) { return nullptr; }
std::unique_ptr<COutLinerMember> CreateSiegeMember(CKT7Idler&, CProvince&) { return nullptr; }
std::unique_ptr<COutLinerMember> CreateEnemySiegeMember(CKT7Idler&, CProvince&) { return nullptr; }
std::unique_ptr<COutLinerMember> CreateCombatMember(CKT7Idler&, CProvince&) { return nullptr; }
std::unique_ptr<COutLinerMember> CreateNavalCombatMember(CKT7Idler&, CProvince&) { return nullptr; }
std::unique_ptr<COutLinerMember> CreateArmyConstructionMember(CKT7Idler&, CProvince&) { return nullptr; }
std::unique_ptr<COutLinerMember> CreateNavyConstructionMember(CKT7Idler&, CProvince&) { return nullptr; }
std::unique_ptr<COutLinerMember> CreateColonyConstructionMember(CKT7Idler&, CProvince&) { return nullptr; }
std::unique_ptr<COutLinerMember> CreateBuildingConstructionMember(CKT7Idler&, CProvince&) { return nullptr; }
std::unique_ptr<COutLinerMember> CreateMissionaryConstructionMember(CKT7Idler&, CProvince&) { return nullptr; }
std::unique_ptr<COutLinerMember> CreateCenterOfTradeMember(CKT7Idler&, CProvince&) { return nullptr; }
