#include "script/keywords/RebelLeaves.h"

#include <memory>

#include "data/Keywords.h"
#include "map/Province.h"
#include "map/RebelType.h"
#include "script/Condition.h"
#include "script/EventScope.h"
#include "script/keywords/GameScriptWorld.h"
#include "script/keywords/LeafTexts.h"

namespace {

// "can_spawn_rebels = <type>": rebels of the type could rise in the scope's
// province: a type that frees a nation finds one there, and the type's spawn
// chance, weighed for the province and its owner, is more than 0.010 days
// (its modifiers have not cut it to nothing). An unknown type never holds,
// and has no line; a known one is named by its title.
class CCanSpawnRebelsTrigger : public CNameTextLeaf {
public:
    bool Evaluate(CEventScope& scope) const override {
        const CRebelType* type = GetRebelTypeDatabase().Find(GetValue());
        const CMapProvince* province = FindScriptProvince(scope.GetProvince());
        if (!type || !province || scope.GetProvince() == 0) return false;
        if (type->HasIndependenceRule() && !type->ChooseIndependenceTag(province).IsValid()) return false;
        // The weighing scope is the province under its owner, and starts
        // there too; its own generator, so the caller's draws stay as they are.
        CEventScope start(0);
        start.SetCountry(province->GetOwnerTag());
        start.SetProvince(province->GetId());
        CEventScope weighing(0);
        weighing.SetCountry(province->GetOwnerTag());
        weighing.SetProvince(province->GetId());
        weighing.SetThisScope(&start);
        return type->GetSpawnWeight(weighing) > kCanSpawnRebelsLeastDays;
    }

protected:
    bool ShownName(std::string& shown) const override {
        const CRebelType* type = GetRebelTypeDatabase().Find(GetValue());
        if (!type) return false;
        shown = type->GetTitle();
        return true;
    }

private:
    // Thousandths of a day.
    static constexpr int32_t kCanSpawnRebelsLeastDays = 10;
};

}  // namespace

void RegisterRebelLeaves() {
    RegisterTriggerClass(KW_CAN_SPAWN_REBELS, [] { return std::unique_ptr<CTrigger>(new CCanSpawnRebelsTrigger()); });
}
