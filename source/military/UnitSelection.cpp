// A unit under the player's hand on the map: selecting and deselecting it,
// its path arrow, and a right click turned into an order. Only drawing and
// posting: the unit itself changes when the order executes, on every
// machine alike, so nothing here draws random numbers or touches saved
// state. Without a graphical map none of it happens.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "commands/MoveOrder.h"
#include "commands/UnitCommands.h"
#include "country/CountrySession.h"
#include "map/GraphicalMap.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvincePaths.h"
#include "map/ProvinceTemplate.h"
#include "map/Selectable.h"
#include "game/GameState.h"
#include "ingame/KT7Idler.h"
#include "military/Unit.h"
#include "rules/GameView.h"
#include "system/Sound.h"

namespace {

// Border points this close to the map's east or west edge may lie across
// the seam from the border's first point.
constexpr int32_t kSeamMargin = 200;

void PlaySelectionSound(const char* name) {
    const int32_t sound = FindSound(name, true);
    if (!GetSound()->IsPlaying(sound)) GetSound()->PlaySound(sound);
}

SMapOffset OffsetInProvince(const CProvince& province, const SFloatPoint& point) {
    const CProvinceTemplate* shape = province.GetTemplate();
    if (!shape) return {};
    const SPixel& centre = shape->GetCentre();
    return {point.x - static_cast<float>(centre.x), 0.0f, point.y - static_cast<float>(centre.y)};
}

bool IsSelectionPlayers(const CUnit& unit) {
    return unit.GetOwner().IsValid() && unit.GetOwner().GetIndex() == GetPlayerCountryIndex();
}

// The border points of one step, moved across the seam to lie with the
// first one and raised to the ground; false when the step has none.
bool BorderPolyline(const CGraphicalMap& map, const CProvince& from, int32_t to, std::vector<SMapOffset>& line) {
    const CProvinceTemplate* shape = from.GetTemplate();
    const int32_t record = shape ? shape->GetNeighborIndex(to) : -1;
    if (record < 0) return false;
    const std::vector<SPixel>& points = shape->GetNeighborPath(record).points;
    if (points.empty()) return false;
    const int32_t width = map.GetMapWidth();
    const int32_t firstX = points.front().x;
    for (const SPixel& point : points) {
        int32_t x = point.x;
        if (x - firstX > width - kSeamMargin || firstX - x > width - kSeamMargin) {
            if (x > kSeamMargin - 1 && x > width - kSeamMargin)
                x -= width;
            else if (x <= kSeamMargin - 1)
                x += width;
        }
        const float fx = static_cast<float>(x);
        const float fz = static_cast<float>(point.y);
        line.push_back({fx, map.GetTerrainHeight(fx, fz), fz});
    }
    return true;
}

SMapOffset Between(const SMapOffset& a, const SMapOffset& b, float share) {
    return {a.x + (b.x - a.x) * share, a.height + (b.height - a.height) * share, a.z + (b.z - a.z) * share};
}

}  // namespace

bool CUnit::Select(CSelection&) {
    // The screen lists the selected unit beside the map.
    if (CKT7Idler* screen = GetGameState() ? GetGameState()->GetCurrentScreen() : nullptr) screen->AddUnitEntry(*this);
    if (!m_graphicalMap || !m_location) return false;
    CProvince& at = *m_location;
    at.ShowUnitFirst(this);
    UpdateMoveArrow();
    m_selectionMarker = m_graphicalMap->CreateProjection("selection_projection", at);
    if (m_selectionMarker) {
        m_selectionMarker->Show();
        m_selectionMarker->AttachTo(at);
        if (IsNavy() && at.IsLand())
            m_selectionMarker->SetPosition(OffsetInProvince(at, GetMapPosition(at)));
        else if (IsInBattle() && m_battlePoint >= 0)
            m_selectionMarker->PlaceAt(at, m_battlePoint);
        else
            m_selectionMarker->PlaceAt(at, IsMoving() ? UNIT_PLACEMENT_MOVING : UNIT_PLACEMENT_STANDING);
    }
    m_graphicalMap->AddToSelection(*this);
    PlaySelectionSound(IsNavy() ? "boat_click" : "army_click");
    return true;
}

void CUnit::Deselect() {
    if (CKT7Idler* screen = GetGameState() ? GetGameState()->GetCurrentScreen() : nullptr) screen->RemoveUnitEntry(*this);
    if (!m_graphicalMap) return;
    // The arrow's animation goes on where it stood when selected again.
    if (m_moveArrow) {
        m_arrowState = m_moveArrow->GetState();
        m_moveArrow.reset();
    }
    m_selectionMarker.reset();
    m_graphicalMap->RemoveFromSelection(*this);
}

int32_t CUnit::OnRightClick(int32_t province, int32_t append) {
    if (!m_graphicalMap || GetSubUnitCount() == 0 || IsRetreating() || !m_location) return 0;
    if (province == m_location->GetId() && (!append || !IsMoving())) {
        PostCountryWorkCommand(std::make_unique<CCancelMovementCommand>(*this));
        return 1;
    }
    const CProvince* target = IsUnitProvinceId(province) ? GetProvince(province) : nullptr;
    if (target && CanMoveTo(*target)) {
        if (IsSelected()) ShowOrderDecal(*target, "legal_selection_projection");
        PostCountryWorkCommand(std::make_unique<CMoveOrderCommand>(*this, province, !append));
        if (IsSelectionPlayers(*this)) PlaySelectionSound(IsArmy() ? "army_move" : "navy_move");
        return 1;
    }
    if (target && IsSelected()) ShowOrderDecal(*target, "illegal_selection_projection");
    if (IsSelectionPlayers(*this)) PlaySelectionSound("illegal_moveorder");
    return 0;
}

void CUnit::ShowOrderDecal(const CProvince& province, const std::string& decal) {
    if (!m_graphicalMap) return;
    m_orderDecal = m_graphicalMap->CreateProjection(decal, province);
    if (!m_orderDecal) return;
    m_orderDecal->SetPosition(OffsetInProvince(province, GetMapPosition(province)));
    m_orderDecal->Show();
}

void CUnit::UpdateMoveArrow() {
    if (!m_graphicalMap || !m_location || m_path.empty()) return;
    std::vector<std::vector<SMapOffset>> steps;
    std::vector<const CProvince*> starts;
    const CProvince* from = m_location;
    for (const int32_t id : m_path) {
        const CProvince* to = IsUnitProvinceId(id) ? GetProvince(id) : nullptr;
        if (!to) return;
        // An army going aboard or ashore: one short stroke towards where it
        // will stand, and nothing of the path beyond.
        if (IsArmy() && from == m_location && from->IsLand() != to->IsLand()) {
            const SFloatPoint a = GetMapPosition(*from);
            const SFloatPoint b = GetMapPosition(*to);
            const SMapOffset start{a.x, m_graphicalMap->GetTerrainHeight(a.x, a.y), a.y};
            const SMapOffset end{b.x, m_graphicalMap->GetTerrainHeight(b.x, b.y), b.y};
            steps.push_back({Between(start, end, 0.15f), Between(start, end, 0.5f)});
            starts.push_back(from);
            break;
        }
        std::vector<SMapOffset> line;
        if (!BorderPolyline(*m_graphicalMap, *from, to->GetId(), line)) return;
        steps.push_back(std::move(line));
        starts.push_back(from);
        from = to;
    }
    std::unique_ptr<CMoveArrow> arrow = m_graphicalMap->CreateMoveArrow("moveArrow", steps);
    m_moveArrow.reset();
    if (!arrow) return;
    for (size_t i = 0; i < starts.size() && static_cast<int32_t>(i) < arrow->GetPartCount(); ++i)
        arrow->AttachPart(static_cast<int32_t>(i), *starts[i]);
    int32_t state = m_arrowPercentage;
    if (state == 0) {
        state = m_arrowState;
        while (state >= 100) state -= 100;
    }
    arrow->SetState(state);
    m_arrowState = 0;
    arrow->Start();
    m_moveArrow = std::move(arrow);
}
