/*
 * Loads the input as a spy action file into a database of its own and checks what was kept, first
 * the figures of each action, then its cost and chances against the owned provinces of a small
 * started world. The world is shared by all entry points and must be started before an input is
 * read. A second load of the same bytes must keep the same action names in the same order. Each
 * check returns an empty string or the first broken promise.
 */
#include "fuzz/spies/SpyActionsHarness.h"

#include <memory>
#include <set>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/SpyAction.h"
#include "data/Reader.h"
#include "fuzz/lib/Harness.h"
#include "fuzz/world/TinyWorld.h"
#include "kt7sim/Simulation.h"
#include "map/Map.h"
#include "map/Province.h"

namespace {

// Built on first use and then kept, so starting, stopping, reading and seed making all see the
// same world.
STinyFileFuzzWorld& SpyActionsFuzzWorld() {
    static STinyFileFuzzWorld world;
    return world;
}

// Largest difficulty, base cost or badboy an action may keep. Only badboy may be negative, down to
// the same size.
constexpr int32_t kWholeLimit = 2147483;

// Keeps order and duplicates, so comparing two lists also notices a reordering. A null entry
// counts as an empty name.
std::vector<std::string> ActionNames(const CSpyActionDatabase& actions) {
    std::vector<std::string> names;
    for (const CSpyAction* action : actions.GetEntries()) names.push_back(action ? action->GetName() : std::string());
    return names;
}

// The first owner met on the map other than `other`; null when none.
const CCountry* FirstOtherOwner(const CMap& map, const CCountryTag& other) {
    for (int32_t id = 1; id < map.GetProvinceCount(); ++id) {
        const CProvince* province = map.GetMapProvince(id);
        // An owner tag that yields no country is passed over and the search goes on.
        if (province && province->HasOwner() && province->GetOwnerTag() != other)
            if (const CCountry* owner = GetCountry(province->GetOwnerTag())) return owner;
    }
    return nullptr;
}

std::string CheckSpyAction(const CSpyAction& action, const CCountry& sender, const CProvince& province) {
    const CCountryTag tag = sender.GetTag();
    const std::string where = action.GetName() + " at province " + std::to_string(province.GetId());
    if (action.GetCost(tag, province) < 0) return "a negative cost for " + where;
    const int32_t success = action.GetSuccessChance(tag, province);
    const bool barred = (action.NeedsCapital() && !province.IsCapitalOfOwner()) ||
                        (action.NeedsPort() && !province.IsOwnedPort());
    // An action that needs a capital or port the province does not offer must have a chance of
    // exactly 0; otherwise it must be 1 to 99. So 0 is right for a barred action and a failure for
    // an open one.
    if (barred ? success != 0 : (success < 1 || success > 99))
        return "a chance of success of " + std::to_string(success) + " for " + where;
    // Unlike success, discovery must stay within 1 to 99 even when the action is barred.
    const int32_t discovery = action.GetDiscoveryChance(tag, province);
    if (discovery < 1 || discovery > 99)
        return "a chance of discovery of " + std::to_string(discovery) + " for " + where;
    // The results of these three calls are dropped; they only have to return.
    sender.CanSendSpy(action, province);
    action.GetTooltip(tag, province);
    action.GetAIWeight(tag, province);
    return {};
}

std::string CheckSpyActions(const CSpyActionDatabase& actions) {
    std::set<const CSpyAction*> kept(actions.GetEntries().begin(), actions.GetEntries().end());
    for (const CSpyAction* action : actions.GetEntries()) {
        if (!action) return "a null action was kept";
        // Asks only that the name leads to some kept entry, not to this very one, because two
        // actions may share a name.
        if (!kept.count(actions.Find(action->GetName())))
            return "the name " + action->GetName() + " finds no action kept";
        if (action->GetDifficulty() < 0 || action->GetDifficulty() > kWholeLimit || action->GetBaseCost() < 0 ||
            action->GetBaseCost() > kWholeLimit || action->GetBadboy() < -kWholeLimit ||
            action->GetBadboy() > kWholeLimit)
            return "the action " + action->GetName() + " keeps a figure that does not fit";
    }
    const CMap* map = GetMap();
    // Without a map only the figures above can be checked.
    if (!map) return {};
    for (int32_t id = 1; id < map->GetProvinceCount(); ++id) {
        const CProvince* province = map->GetMapProvince(id);
        if (!province || !province->HasOwner()) continue;
        const CCountry* sender = FirstOtherOwner(*map, province->GetOwnerTag());
        // When one country owns everything there is nobody to send a spy, so the province is
        // skipped.
        if (!sender) continue;
        for (const CSpyAction* action : actions.GetEntries()) {
            // The first loop has already returned on a null entry, so the action can be
            // dereferenced here.
            const std::string broken = CheckSpyAction(*action, *sender, *province);
            if (!broken.empty()) return broken;
        }
    }
    return {};
}

}  // namespace

bool StartSpyActionsFuzzWorld(const std::string& dataFolder, const std::string& workFolder, std::string& error) {
    return SpyActionsFuzzWorld().Start(dataFolder, workFolder, "common/spies.txt", error);
}

void StopSpyActionsFuzzWorld() { SpyActionsFuzzWorld().Stop(); }

std::string FuzzSpyActionsRead(const uint8_t* data, size_t size) {
    // Without this, the province checks would have no world to run against.
    if (!SpyActionsFuzzWorld().world) return "the world is not started";
    CSpyActionDatabase actions;
    ReadFuzzBytes(data, size, false, [&actions](CReader& reader) { actions.Load(reader); });
    const std::string broken = CheckSpyActions(actions);
    if (!broken.empty()) return "input: " + broken;
    CSpyActionDatabase again;
    ReadFuzzBytes(data, size, false, [&again](CReader& reader) { again.Load(reader); });
    if (ActionNames(again) != ActionNames(actions)) return "reading the input twice kept different actions";
    return {};
}

std::vector<std::pair<std::string, std::string>> MakeSpyActionsSeeds() {
    std::vector<std::pair<std::string, std::string>> seeds;
    const STinyFileFuzzWorld& fuzz = SpyActionsFuzzWorld();
    // The sample is added only if the shared world holds one; the handwritten seed below is always
    // there.
    if (!fuzz.sample.empty()) seeds.emplace_back("sample-spies.txt", fuzz.sample);
    // Covers a negative difficulty, a cost and a badboy beyond the limit, a repeated action name,
    // a plain value and a nameless block where actions are expected, and blocks left open at the
    // end. The second cost sits exactly on the limit.
    seeds.emplace_back(
        "hand-keys.txt",
        "odd_job = {\r\n\tcapital = yes\r\n\tport = maybe\r\n\tdifficulty = -7\r\n\tcost = 99999999\r\n"
        "\tbadboy = -99999999\r\n\tprestige = 3.5\r\n\tunknown_block = { effect = { } inner = { } }\r\n\tloose = 4\r\n"
        "\ttrigger = { or = { } }\r\n\teffect = { }\r\n"
        "\tai_will_do = { factor = 1000 modifier = { factor = 0 } }\r\n}\r\n"
        "odd_job = { port = yes cost = 2147483 }\r\nplain = 3\r\n= { }\r\nopen = {\r\n\ttrigger = {\r\n");
    return seeds;
}
