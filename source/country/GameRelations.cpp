#include "country/GameRelations.h"

#include <utility>

#include "country/Relation.h"

namespace {

std::vector<std::unique_ptr<CRelation>>& GameRelationStore() {
    static std::vector<std::unique_ptr<CRelation>> relations;
    return relations;
}

}  // namespace

CRelation* AddGameRelation(std::unique_ptr<CRelation> relation) {
    if (!relation) return nullptr;
    relation->OnCreate();
    GameRelationStore().push_back(std::move(relation));
    return GameRelationStore().back().get();
}

const std::vector<std::unique_ptr<CRelation>>& GetGameRelations() { return GameRelationStore(); }

void ClearGameRelations() {
    for (const auto& relation : GameRelationStore()) relation->OnRemove();
    GameRelationStore().clear();
}

void RemoveGameRelation(CRelation* relation) {
    auto& relations = GameRelationStore();
    for (auto it = relations.begin(); it != relations.end(); ++it)
        if (it->get() == relation) {
            (*it)->OnRemove();
            relations.erase(it);
            return;
        }
}
