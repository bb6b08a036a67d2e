#pragma once
// The actions on the people around a country: advisors taken away or
// brought into the world (they join the pool countries hire from), a new
// ruler, and the present ruler's death.
//
//   remove_advisor = <type>     the first advisor of the type; a name no
//                               type has picks one at random
//   create_advisor = <type>     drawn by the game's stream, then given the type
//   define_advisor = { name = "Ivo" type = <type> location = 151 skill = 4 }
//   define_ruler = { name = "Odo" DIP = 8 MIL = 5 ADM = 3 regency = yes
//                    female = yes rebel = yes leader = { <a define_general block> } }
//   kill_ruler = "Odo" | this
//
// Random picks draw from the scope's generator, the same way in the text as
// in the execution, so a tooltip shows what will happen.
#include <cstdint>
#include <memory>
#include <string>

#include "script/Effect.h"

class CAdvisor;
class CAdvisorType;
class CDefineGeneralEffect;

class CRemoveAdvisorEffect : public CEffect {
public:
    void ReadValue(const CToken& token) override;
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;

private:
    // The advisor the action takes (null: none), drawing for an unknown type.
    CAdvisor* Pick(CEventScope& scope) const;

    const CAdvisorType* m_type = nullptr;
};

class CCreateAdvisorEffect : public CEffect {
public:
    void ReadValue(const CToken& token) override;
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;

protected:
    // The new advisor's province: the location when not 0, else the scope's
    // province, else the scope country's capital; null unless it is one of
    // the map's provinces (1 .. count - 1).
    int32_t LocationId(const CEventScope& scope, int32_t location) const;
    // Draws, types, names and places the advisor, records and announces it.
    void MakeAdvisor(const CEventScope& scope, int32_t location, const std::string& name, int32_t skill) const;

    const CAdvisorType* m_type = nullptr;
};

class CDefineAdvisorEffect : public CCreateAdvisorEffect {
public:
    bool ReadsBlock() const override { return true; }
    // name, type, location, skill (held within 1 .. 6); other keys are passed over.
    void ReadToken(CReader& reader, int32_t keyId) override;
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;

private:
    std::string m_name;
    int32_t m_location = 0;
    int32_t m_skill = 0;
};

class CDefineRulerEffect : public CEffect {
public:
    CDefineRulerEffect();
    ~CDefineRulerEffect() override;
    bool ReadsBlock() const override { return true; }
    void ReadToken(CReader& reader, int32_t keyId) override;
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;

    // The name and skills the action gives, drawn as the execution draws
    // them (false: the action does nothing). Skills are held at 9 at most;
    // execution also raises them to 3.
    struct SRuler {
        std::string name;
        int32_t dip = 0;
        int32_t mil = 0;
        int32_t adm = 0;
    };
    bool Resolve(CEventScope& scope, int32_t seedOffset, SRuler& ruler) const;

private:
    std::string m_name;
    int32_t m_dip = 0;
    int32_t m_mil = 0;
    int32_t m_adm = 0;
    bool m_regency = false;
    bool m_female = false;
    bool m_rebel = false;
    bool m_hasLeader = false;
    std::unique_ptr<CDefineGeneralEffect> m_leader;
};

class CKillRulerEffect : public CStringEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;

private:
    // The country whose ruler dies; null when none does.
    class CCountry* Victim(const CEventScope& scope) const;
};

void RegisterCourtEffects();
