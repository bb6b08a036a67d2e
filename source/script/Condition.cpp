#include "script/Condition.h"

#include <utility>

#include "data/Keywords.h"
#include "data/Reader.h"

CTrigger::~CTrigger() = default;

void CTrigger::ReadToken(CReader& reader, int32_t keyId) { CreateTrigger(reader, keyId); }

std::unique_ptr<CTrigger> CTrigger::MakeTrigger(int32_t keyId) {
    switch (keyId) {
        case KW_AND: return std::make_unique<CAndTrigger>();
        case KW_OR: return std::make_unique<COrTrigger>();
        case KW_NOT: return std::make_unique<CNotTrigger>();
        default: return std::make_unique<CTrigger>();
    }
}

CTrigger& CTrigger::AppendChild(std::unique_ptr<CTrigger> child) {
    m_children.push_back(std::move(child));
    return *m_children.back();
}

void CTrigger::CreateTrigger(CReader& reader, int32_t keyId) {
    CTrigger& child = AppendChild(MakeTrigger(keyId));
    child.m_keyId = keyId;
    child.m_key = reader.GetKeyToken().GetString();
    if (reader.GetValueToken().GetType() == TOKEN_OPEN_BRACE) {
        child.m_block = true;
        child.Read(reader);
    } else {
        child.ReadValue(reader.GetValueToken());
    }
}

void CTrigger::ReadValue(const CToken& token) {
    m_value = token;
    m_this = token.GetType() == KW_THIS;
    m_from = token.GetType() == KW_FROM;
}
