#pragma once
// Skeletal animation: animation sets (key frames of named frame matrices) and
// the controller that mixes them on its tracks into the frames' matrices.
//
// A set holds, for each frame it moves (its "output"), keys of scale,
// rotation and translation at times in seconds; between keys values are
// interpolated linearly (rotations along the shorter arc). A set's period is
// its length; a track plays it looping, its position taken modulo the
// period.
//
// The controller writes the matrices it was given as outputs (a frame
// hierarchy's own transformation matrices, shared by every controller cloned
// from one loaded model). Each track holds one registered set, an enabled
// flag, a speed, a weight and a position. AdvanceTime moves the controller's
// clock, applies the keyed track events that are due (enabling and
// disabling at a time, speed and weight moving linearly from their value at
// the event's start to a target over a duration), moves each enabled track
// by the step times its speed and then writes every output moved by an
// enabled track of weight above 0: the tracks' scales, rotations and
// translations weighted by their weights. An output no such track moves is
// put back in its rest pose (its matrix as registered): several controllers
// share one model's frames, so none may keep what another left there.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Matrix.h"
#include "graphics/MeshLoader.h"

// The rotation as a row-vector matrix (no translation).
SMatrix MatrixFromQuaternion(const SQuaternion& q);
// The rotation part of a matrix without shear (scale taken out first).
SQuaternion QuaternionFromMatrix(const SMatrix& matrix);
// Along the shorter arc; t 0 gives a, 1 gives b.
SQuaternion Slerp(const SQuaternion& a, const SQuaternion& b, float t);
// Splits a matrix of scale, rotation and translation (in that order).
void DecomposeMatrix(const SMatrix& matrix, SVector3& scale, SQuaternion& rotation, SVector3& translation);
// Scale, then rotation, then translation.
SMatrix ComposeMatrix(const SVector3& scale, const SQuaternion& rotation, const SVector3& translation);

class CAnimationSet {
public:
    // Channels keyed in seconds, each channel's frame naming the output it
    // moves; a component without keys keeps the value it has in the
    // output's matrix as registered (its rest pose). Keys are sorted by time
    // (a stable sort); the period is the given one, or the last key's time
    // when that is larger or none is given.
    CAnimationSet(std::string name, std::vector<SAnimationChannel> channels, double period = 0.0);
    // A set as a model file gives it, its ticks turned into seconds (a file
    // that names no rate counts 4800 ticks a second).
    static std::shared_ptr<const CAnimationSet> FromFile(const SAnimationSetData& data);

    const std::string& GetName() const { return m_name; }
    double GetPeriod() const { return m_period; }
    const std::vector<SAnimationChannel>& GetChannels() const { return m_channels; }
    // The channel of an output, or -1.
    int32_t FindChannel(const std::string& output) const;
    // The channel's values at a time within the period (clamped to its keys).
    void Evaluate(int32_t channel, double time, SVector3& scale, SQuaternion& rotation, SVector3& translation) const;
    // A position of a looping track as a time within the period.
    double LocalTime(double position) const;

private:
    std::string m_name;
    std::vector<SAnimationChannel> m_channels;
    double m_period = 0.0;
};

struct STrackDescription {
    int32_t set = -1;  // index of a registered set; -1 none
    bool enabled = false;
    float speed = 0.0f;
    float weight = 0.0f;
    double position = 0.0;
};

class CAnimationController {
public:
    static constexpr uint32_t kDefaultMaxEvents = 30;

    // Track 0 starts enabled with speed and weight 1 and plays set 0 once
    // one is registered; the other tracks start disabled with speed and
    // weight 0, so a fade onto them starts from nothing.
    CAnimationController(uint32_t maxOutputs, uint32_t maxSets, uint32_t maxTracks, uint32_t maxEvents);

    uint32_t GetMaxOutputs() const { return m_maxOutputs; }
    uint32_t GetMaxAnimationSets() const { return m_maxSets; }
    uint32_t GetMaxTracks() const { return uint32_t(m_tracks.size()); }
    uint32_t GetMaxEvents() const { return m_maxEvents; }

    // False when every output place is taken or the name is registered.
    bool RegisterOutput(const std::string& name, SMatrix* matrix);
    uint32_t GetOutputCount() const { return uint32_t(m_outputs.size()); }
    // False when the set is null or no place is free (a set may be
    // registered more than once).
    bool RegisterAnimationSet(std::shared_ptr<const CAnimationSet> set);
    uint32_t GetAnimationSetCount() const { return uint32_t(m_sets.size()); }
    // Null outside the registered sets.
    std::shared_ptr<const CAnimationSet> GetAnimationSet(int32_t index) const;
    // The index of a registered set of the name, or -1.
    int32_t FindAnimationSet(const std::string& name) const;

    // A controller with the same outputs, sets, tracks, events and time;
    // null when a maximum is below what this one holds or the tracks are
    // fewer than 1.
    std::unique_ptr<CAnimationController> Clone(uint32_t maxOutputs, uint32_t maxSets, uint32_t maxTracks,
                                                uint32_t maxEvents) const;

    // Track settings; a track or set outside the controller's is ignored
    // (false).
    bool SetTrackAnimationSet(int32_t track, int32_t set);
    bool SetTrackEnable(int32_t track, bool enable);
    bool SetTrackSpeed(int32_t track, float speed);
    bool SetTrackWeight(int32_t track, float weight);
    bool SetTrackPosition(int32_t track, double position);
    // A default description for a track outside the controller's.
    STrackDescription GetTrackDescription(int32_t track) const;

    // Keyed events, applied by AdvanceTime once the clock reaches their
    // start; false for a track outside the controller's or when the events
    // are all taken.
    bool KeyTrackEnable(int32_t track, bool enable, double start);
    bool KeyTrackSpeed(int32_t track, float speed, double start, double duration);
    bool KeyTrackWeight(int32_t track, float weight, double start, double duration);
    void UnkeyAllTrackEvents(int32_t track);
    uint32_t GetPendingEventCount() const { return uint32_t(m_events.size()); }

    double GetTime() const { return m_time; }
    void AdvanceTime(double step);

private:
    enum EEventKind { EVENT_ENABLE, EVENT_SPEED, EVENT_WEIGHT };
    struct SEvent {
        EEventKind kind = EVENT_ENABLE;
        int32_t track = 0;
        double start = 0.0;
        double duration = 0.0;
        float target = 0.0f;
        float from = 0.0f;
        bool started = false;
    };
    struct SOutput {
        std::string name;
        SMatrix* matrix = nullptr;
        SVector3 restScale{1.0f, 1.0f, 1.0f};
        SQuaternion restRotation;
        SVector3 restTranslation;
    };
    struct SRegisteredSet {
        std::shared_ptr<const CAnimationSet> set;
        // For each output, the set's channel for it or -1.
        std::vector<int32_t> channels;
    };

    bool ValidTrack(int32_t track) const { return track >= 0 && size_t(track) < m_tracks.size(); }
    bool AddEvent(const SEvent& event);
    void ApplyEvents();
    void WriteOutputs();
    std::vector<int32_t> MapChannels(const CAnimationSet& set) const;

    uint32_t m_maxOutputs;
    uint32_t m_maxSets;
    uint32_t m_maxEvents;
    std::vector<SOutput> m_outputs;
    std::vector<SRegisteredSet> m_sets;
    std::vector<STrackDescription> m_tracks;
    std::vector<SEvent> m_events;
    double m_time = 0.0;
};
