#pragma once
// Condition keywords for the tests of layers below the keyword library, which
// alone registers their classes: a test names the keywords its data uses (or
// takes them all, for whole data files) and, while the object lives, each of
// them that has no class gets one that reads its value (or passes over its
// block) and never holds. Keywords that have a class keep it; those given one
// here are forgotten again at the end, so a later test still sees a keyword
// without its class as an unknown key.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "data/Reader.h"
#include "script/Condition.h"
#include "script/EventScope.h"
#include "script/TriggerKeywords.h"

template <bool TakesBlock>
class CTestLeafCondition : public CTrigger {
public:
    bool ReadsBlock() const override { return TakesBlock; }
    void ReadToken(CReader& reader, int32_t) override { reader.SkipBlock(); }
    bool Evaluate(CEventScope&) const override { return false; }
};

class CTestConditionKeywords {
public:
    // Every condition keyword.
    CTestConditionKeywords() {
        for (const STriggerKeyword& keyword : GetTriggerKeywords()) Register(keyword);
    }
    explicit CTestConditionKeywords(std::initializer_list<int32_t> keywordIds) {
        for (const int32_t keywordId : keywordIds) {
            if (const STriggerKeyword* keyword = FindTriggerKeyword(keywordId))
                Register(*keyword);
            else
                ADD_FAILURE() << "keyword " << keywordId << " names no condition";
        }
    }
    ~CTestConditionKeywords() {
        for (const int32_t keywordId : m_registered) UnregisterTriggerClass(keywordId);
    }
    CTestConditionKeywords(const CTestConditionKeywords&) = delete;
    CTestConditionKeywords& operator=(const CTestConditionKeywords&) = delete;

private:
    void Register(const STriggerKeyword& keyword) {
        if (HasTriggerClass(keyword.keywordId)) return;
        RegisterTriggerClass(keyword.keywordId, keyword.block ? MakeTestLeaf<true> : MakeTestLeaf<false>);
        m_registered.push_back(keyword.keywordId);
    }

    template <bool TakesBlock>
    static std::unique_ptr<CTrigger> MakeTestLeaf() {
        return std::make_unique<CTestLeafCondition<TakesBlock>>();
    }

    std::vector<int32_t> m_registered;
};
