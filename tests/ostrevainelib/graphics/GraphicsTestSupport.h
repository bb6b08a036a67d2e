#pragma once
// A graphics object on the recording device with a hand-turned clock, and
// small object types for it: a sprite type whose objects are plain 2D
// objects, and a mesh type that is a ball of a given radius around the
// object's origin (its view test is the view's sphere test; a pick answers
// the ray parameter of the nearest approach, or a fixed distance).
#include <memory>
#include <string>
#include <vector>

#include "data/Keywords.h"
#include "data/Reader.h"
#include "graphics/GraphicalObject.h"
#include "graphics/Graphics.h"
#include "graphics/ObjectType.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "graphics/RenderView.h"
#include "system/Clock.h"

class CManualClock : public CClock {
public:
    explicit CManualClock(double* now) : m_now(now) {}
    void Start() override {}
    void Reset() override {}
    void Stop() override {}
    void Resume() override {}
    double GetTime() override { return *m_now; }
    bool IsRunning() override { return true; }

private:
    double* m_now;
};

// Records its loads and releases into a shared journal ("load name", "release name").
struct SLoadJournal {
    std::vector<std::string> entries;
};

class CJournalSpriteType : public C2dObjectType {
public:
    explicit CJournalSpriteType(SLoadJournal* journal = nullptr) : m_journal(journal) {}
    void LoadResources(CGraphics&) override {
        if (m_journal) m_journal->entries.push_back("load " + m_name);
    }
    void ReleaseResources(CGraphics&) override {
        if (m_journal) m_journal->entries.push_back("release " + m_name);
    }
    std::unique_ptr<C2dObject> CreateObject(uint32_t packedScreenSize) override {
        auto object = std::make_unique<C2dObject>(packedScreenSize);
        object->SetObjectType(this);
        return object;
    }

private:
    SLoadJournal* m_journal;
};

class CBallType : public C3dObjectType {
public:
    CBallType(float radius = 1.0f, float fixedDistance = -1.0f, SLoadJournal* journal = nullptr)
        : m_radius(radius), m_fixed(fixedDistance), m_journal(journal) {}
    void LoadResources(CGraphics&) override {
        if (m_journal) m_journal->entries.push_back("load " + m_name);
    }
    void ReleaseResources(CGraphics&) override {
        if (m_journal) m_journal->entries.push_back("release " + m_name);
    }
    void RegisterMeshes(CGraphics&) override {
        if (m_journal) m_journal->entries.push_back("meshes " + m_name);
    }
    std::unique_ptr<C3dObject> CreateObject() override { return std::make_unique<C3dVisibleObject>(this); }
    bool IsInView(const SMatrix& world, const CRenderView* view) const override {
        return !view || view->IsSphereVisible(world.GetTranslation(), m_radius);
    }
    float IntersectRay(const SVector3& origin, const SVector3& direction, int32_t, bool) const override {
        const float t = -Dot(origin, direction) / Dot(direction, direction);
        const SVector3 nearest = origin + direction * t;
        if (t < 0.0f || Length(nearest) > m_radius) return -1.0f;
        return m_fixed >= 0.0f ? m_fixed : t;
    }
    void SetSpeed(float speed) { m_speed = speed; }

private:
    float m_radius;
    float m_fixed;
    SLoadJournal* m_journal;
};

// The graphics of the tests: the game's graphics makes its own types first,
// so this one makes "spriteType" and "meshType" blocks into the test types.
class CTestGraphics : public CGraphics {
public:
    explicit CTestGraphics(double* now, SLoadJournal* journal = nullptr)
        : CGraphics(std::make_unique<CRecordingGraphicsDevice>(800, 600), 800, 600, std::make_unique<CManualClock>(now)),
          m_journal(journal) {}

    std::unique_ptr<CObjectType> CreateType(CReader& reader, int32_t keyId) override {
        if (keyId == KW_SPRITETYPE) return std::make_unique<CJournalSpriteType>(m_journal);
        if (keyId == KW_MESHTYPE) return std::make_unique<CBallType>(1.0f, -1.0f, m_journal);
        return CGraphics::CreateType(reader, keyId);
    }

    CRecordingGraphicsDevice& Recorder() { return static_cast<CRecordingGraphicsDevice&>(GetDevice()); }

private:
    SLoadJournal* m_journal;
};

// A pick observer that counts how often it was found under the pointer.
class CCountingObserver : public CPickObserver {
public:
    void OnUnderPointer() override { ++told; }
    bool IsShown() const override { return shown; }
    bool ContainsPoint(int32_t x, int32_t y) const override { return x >= 0 && x < 10 && y >= 0 && y < 10; }

    int told = 0;
    bool shown = true;
};
