#include "country/DiplomaticAction.h"

#include <algorithm>
#include <array>

#include "data/Keywords.h"
#include "data/Reader.h"

namespace {

constexpr std::array<int32_t, 22> kActionKeywords = {
    KW_ROYAL_MARRIAGE,     KW_DECLAREWAR,        KW_REQUESTPEACE,     KW_ALLIANCEACTION,
    KW_EMBARGOACTION,      KW_TRADEAGREEMENTACTION, KW_ANNEXATIONACTION, KW_VASSALACTION,
    KW_GUARANTEEACTION,    KW_WARNINGACTION,     KW_MILACCESS,        KW_OFFERMILACCESS,
    KW_INSULTACTION,       KW_GIFTACTION,        KW_CLAIMACTION,      KW_CALLACTION,
    KW_OFFERLOAN,          KW_WARSUBSIDY,        KW_SELLPROV,         KW_OPEN_MARKET,
    KW_CALL_CRUSADE_ACTION, KW_EXCOMMUNICATE_ACTION,
};

}  // namespace

void CDiplomaticAction::ReadToken(CReader& reader, int32_t) { reader.SkipBlock(); }

CNullDiplomaticAction* GetNullDiplomaticAction() {
    static CNullDiplomaticAction* const action = new CNullDiplomaticAction;
    return action;
}

bool IsDiplomaticActionKeyword(int32_t keyword) {
    return std::find(kActionKeywords.begin(), kActionKeywords.end(), keyword) != kActionKeywords.end();
}

std::unique_ptr<CDiplomaticAction> CreateEmptyDiplomaticAction(int32_t keyword) {
    if (!IsDiplomaticActionKeyword(keyword)) return nullptr;
    return std::make_unique<CDiplomaticAction>(keyword);
}
