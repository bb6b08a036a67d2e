/*
 * Samples key-framed animation and blends it into bone matrices. A set is cleaned, sorted and
 * timed once at construction, after which its keys stay constant and can be shared through
 * shared_ptr. A controller resolves output names to channel indices at registration, so the
 * per-frame path works by index: AdvanceTime runs ApplyEvents, moves the track positions, then has
 * WriteOutputs sample each contributing track through Evaluate and mix the results. Matrices are
 * split into scale, quaternion and translation at registration and rebuilt only when written,
 * because blending works on those parts.
 */
#include "graphics/AnimationController.h"

#include <algorithm>
#include <cmath>
#include <utility>

// ---------------------------------------------------------------------------
// Quaternions and matrices

SMatrix MatrixFromQuaternion(const SQuaternion& q) {
    // Expects a unit quaternion; another length would distort the axes. For a quarter turn about
    // z, (0, 0, 0.7071, 0.7071), row 0 becomes (0, 1, 0): with row vectors, x turns into y.
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    SMatrix m;
    m.m[0][0] = 1.0f - 2.0f * (y * y + z * z);
    m.m[0][1] = 2.0f * (x * y + z * w);
    m.m[0][2] = 2.0f * (x * z - y * w);
    m.m[1][0] = 2.0f * (x * y - z * w);
    m.m[1][1] = 1.0f - 2.0f * (x * x + z * z);
    m.m[1][2] = 2.0f * (y * z + x * w);
    m.m[2][0] = 2.0f * (x * z + y * w);
    m.m[2][1] = 2.0f * (y * z - x * w);
    m.m[2][2] = 1.0f - 2.0f * (x * x + y * y);
    return m;
}

namespace {

// A zero quaternion has no direction, so it yields a default SQuaternion instead of a division by
// zero. WriteOutputs can reach this case when weighted rotations cancel out.
SQuaternion AnimNormalizeQuaternion(const SQuaternion& q) {
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length <= 0.0f) return {};
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

float AnimDotQuaternion(const SQuaternion& a, const SQuaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

SVector3 AnimLerp(const SVector3& a, const SVector3& b, float t) { return a + (b - a) * t; }

// The index of the last key at or before the time (0 before the first).
template <class Key>
size_t AnimKeyBefore(const std::vector<Key>& keys, double time) {
    // upper_bound needs keys sorted by time, which the CAnimationSet constructor ensures. Of
    // several keys at one time the last is taken: for times 0, 1, 1, 2 and time 1 the result is
    // index 2. An empty list also gives 0, so callers test for that first.
    auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                  [](double t, const Key& key) { return t < key.time; });
    return after == keys.begin() ? 0 : size_t(after - keys.begin()) - 1;
}

// The fraction of the way from key i to key i + 1 at the time; false when
// key i holds (the time is not past it, or it is the last).
template <class Key>
bool AnimBetween(const std::vector<Key>& keys, size_t i, double time, float& t) {
    // t is left untouched when this returns false, so the caller must then use key i alone.
    if (i + 1 >= keys.size() || time <= keys[i].time) return false;
    const double span = keys[i + 1].time - keys[i].time;
    // Keys at 1 and 3 with time 1.5 give (1.5 - 1) / 2 = 0.25. Two keys without a distance between
    // them give 1, the later key, and avoid a division by zero.
    t = span > 0.0 ? float(std::clamp((time - keys[i].time) / span, 0.0, 1.0)) : 1.0f;
    return true;
}

// Times before the first key or after the last hold that key's value. Nothing is interpolated from
// the last key back to the first, so a loop is smooth only if its end keys match.
SVector3 AnimSampleVector(const std::vector<SAnimationKey<SVector3>>& keys, double time, const SVector3& rest) {
    if (keys.empty()) return rest;
    const size_t i = AnimKeyBefore(keys, time);
    float t = 0.0f;
    if (!AnimBetween(keys, i, time, t)) return keys[i].value;
    return AnimLerp(keys[i].value, keys[i + 1].value, t);
}

// Same holding rules as for vectors, but the values between keys go through Slerp, so the result
// keeps unit length.
SQuaternion AnimSampleRotation(const std::vector<SAnimationKey<SQuaternion>>& keys, double time, const SQuaternion& rest) {
    if (keys.empty()) return rest;
    const size_t i = AnimKeyBefore(keys, time);
    float t = 0.0f;
    if (!AnimBetween(keys, i, time, t)) return keys[i].value;
    return Slerp(keys[i].value, keys[i + 1].value, t);
}

}  // namespace

SQuaternion QuaternionFromMatrix(const SMatrix& matrix) {
    const auto& m = matrix.m;
    const float trace = m[0][0] + m[1][1] + m[2][2];
    SQuaternion q;
    // Each branch divides by s, four times the component it solves for directly, so the branch is
    // chosen to keep that component well away from zero. The identity has trace 3, s = 4 and w =
    // 1. A half turn about x has the diagonal (1, -1, -1) and trace -1; its w is 0, so the next
    // branch solves for x = 1 instead.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m[1][2] - m[2][1]) / s, (m[2][0] - m[0][2]) / s, (m[0][1] - m[1][0]) / s, 0.25f * s};
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        const float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2.0f;
        q = {0.25f * s, (m[0][1] + m[1][0]) / s, (m[2][0] + m[0][2]) / s, (m[1][2] - m[2][1]) / s};
    } else if (m[1][1] > m[2][2]) {
        const float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2.0f;
        q = {(m[0][1] + m[1][0]) / s, 0.25f * s, (m[1][2] + m[2][1]) / s, (m[2][0] - m[0][2]) / s};
    } else {
        const float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2.0f;
        q = {(m[2][0] + m[0][2]) / s, (m[1][2] + m[2][1]) / s, 0.25f * s, (m[0][1] - m[1][0]) / s};
    }
    return AnimNormalizeQuaternion(q);
}

SQuaternion Slerp(const SQuaternion& a, const SQuaternion& b, float t) {
    SQuaternion to = b;
    float cosine = AnimDotQuaternion(a, b);
    // q and -q are the same rotation. Negating b when the cosine is negative keeps the arc at a
    // quarter circle or less between the quaternions; at t = 1 the result is then -b, still b's
    // rotation.
    if (cosine < 0.0f) {
        cosine = -cosine;
        to = {-b.x, -b.y, -b.z, -b.w};
    }
    float from = 1.0f - t;
    float toWeight = t;
    // Near-equal rotations have a sine close to zero, so they keep the plain linear weights and
    // rely on the normalisation below. Otherwise, for a cosine of 0 and t = 0.5, both weights are
    // sin 45 / sin 90 = 0.7071.
    if (cosine < 0.9995f) {
        const float angle = std::acos(std::min(cosine, 1.0f));
        const float sine = std::sin(angle);
        from = std::sin((1.0f - t) * angle) / sine;
        toWeight = std::sin(t * angle) / sine;
    }
    return AnimNormalizeQuaternion({a.x * from + to.x * toWeight, a.y * from + to.y * toWeight,
                                a.z * from + to.z * toWeight, a.w * from + to.w * toWeight});
}

void DecomposeMatrix(const SMatrix& matrix, SVector3& scale, SQuaternion& rotation, SVector3& translation) {
    translation = matrix.GetTranslation();
    SVector3 rows[3];
    for (int r = 0; r < 3; ++r) rows[r] = {matrix.m[r][0], matrix.m[r][1], matrix.m[r][2]};
    // With row vectors and scale applied first, each row is a rotated axis times its factor, so
    // the row's length is that factor.
    scale = {Length(rows[0]), Length(rows[1]), Length(rows[2])};
    // A mirrored matrix keeps its mirror in the scale.
    if (Dot(Cross(rows[0], rows[1]), rows[2]) < 0.0f) scale.x = -scale.x;
    // Dividing by the signed factors leaves a proper rotation, which a quaternion can hold. A
    // mirror in y comes back as scale (-1, 1, 1) with a half turn about z; ComposeMatrix rebuilds
    // the same matrix from it. A row of zero length takes the identity's row, as it cannot be
    // divided.
    SMatrix pure;
    const float factors[3] = {scale.x, scale.y, scale.z};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) pure.m[r][c] = factors[r] != 0.0f ? matrix.m[r][c] / factors[r] : (r == c ? 1.0f : 0.0f);
    rotation = QuaternionFromMatrix(pure);
}

SMatrix ComposeMatrix(const SVector3& scale, const SQuaternion& rotation, const SVector3& translation) {
    SMatrix m = MatrixFromQuaternion(rotation);
    const float factors[3] = {scale.x, scale.y, scale.z};
    // Whole rows are multiplied, which puts the scale before the rotation; multiplying columns
    // would scale along the axes after rotation.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m.m[r][c] *= factors[r];
    m.SetTranslation(translation);
    return m;
}

// ---------------------------------------------------------------------------
// CAnimationSet

CAnimationSet::CAnimationSet(std::string name, std::vector<SAnimationChannel> channels, double period)
    : m_name(std::move(name)), m_channels(std::move(channels)), m_period(period > 0.0 && std::isfinite(period) ? period : 0.0) {
    auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
    // Keys at times that are no number (or endless) are left out.
    auto finite = [](const auto& key) { return !std::isfinite(key.time); };
    // Bad times must go before the sort: NaN has no order, which would break both stable_sort and
    // the later binary search, and an infinite time would make the period infinite.
    for (SAnimationChannel& channel : m_channels) {
        std::erase_if(channel.scales, finite);
        std::erase_if(channel.rotations, finite);
        std::erase_if(channel.positions, finite);
        // Stability matters for keys at equal times: their given order decides which value ends
        // before the jump and which starts after it.
        std::stable_sort(channel.scales.begin(), channel.scales.end(), byTime);
        std::stable_sort(channel.rotations.begin(), channel.rotations.end(), byTime);
        std::stable_sort(channel.positions.begin(), channel.positions.end(), byTime);
        // The period grows to cover the latest key of any channel, so looping cannot cut keys off:
        // a given 2.0 with a last key at 2.5 becomes 2.5.
        for (const auto* keys : {&channel.scales, &channel.positions})
            if (!keys->empty()) m_period = std::max(m_period, keys->back().time);
        if (!channel.rotations.empty()) m_period = std::max(m_period, channel.rotations.back().time);
    }
}

std::shared_ptr<const CAnimationSet> CAnimationSet::FromFile(const SAnimationSetData& data) {
    constexpr double kDefaultTicksPerSecond = 4800.0;
    const double rate =
        data.ticksPerSecond > 0.0 && std::isfinite(data.ticksPerSecond) ? data.ticksPerSecond : kDefaultTicksPerSecond;
    // The data is const and keeps its ticks; the division is done on a copy, which is then moved
    // into the set.
    std::vector<SAnimationChannel> channels = data.channels;
    auto seconds = [rate](auto& keys) {
        for (auto& key : keys) key.time /= rate;
    };
    for (SAnimationChannel& channel : channels) {
        seconds(channel.positions);
        seconds(channel.rotations);
        seconds(channel.scales);
    }
    // 9600 ticks at 4800 a second make 2 seconds. A length that is missing or not finite is passed
    // as 0, and the constructor then takes the period from the keys.
    const double period = data.ticks > 0.0 && std::isfinite(data.ticks / rate) ? data.ticks / rate : 0.0;
    return std::make_shared<CAnimationSet>(data.name, std::move(channels), period);
}

// The match is exact, and the first channel wins if several name the same frame. The search is
// linear, which is why controllers store its result.
int32_t CAnimationSet::FindChannel(const std::string& output) const {
    for (size_t i = 0; i < m_channels.size(); ++i)
        if (m_channels[i].frame == output) return int32_t(i);
    return -1;
}

// The three references are input as well as output: the caller fills them with the rest pose, and
// a component without keys, or a channel out of range, leaves them as they were.
void CAnimationSet::Evaluate(int32_t channel, double time, SVector3& scale, SQuaternion& rotation,
                             SVector3& translation) const {
    if (channel < 0 || size_t(channel) >= m_channels.size()) return;
    const SAnimationChannel& keys = m_channels[size_t(channel)];
    scale = AnimSampleVector(keys.scales, time, scale);
    rotation = AnimSampleRotation(keys.rotations, time, rotation);
    translation = AnimSampleVector(keys.positions, time, translation);
}

double CAnimationSet::LocalTime(double position) const {
    if (m_period <= 0.0) return 0.0;
    // fmod keeps the sign of the position, so a track played backwards needs the shift: -0.5 in a
    // period of 2 becomes 1.5. A position of exactly 2 wraps to 0, the start of the loop.
    double local = std::fmod(position, m_period);
    if (local < 0.0) local += m_period;
    return local;
}

// ---------------------------------------------------------------------------
// CAnimationController

CAnimationController::CAnimationController(uint32_t maxOutputs, uint32_t maxSets, uint32_t maxTracks,
                                           uint32_t maxEvents)
    : m_maxOutputs(maxOutputs), m_maxSets(maxSets), m_maxEvents(maxEvents), m_tracks(maxTracks) {
    // The track list gets its size here and keeps it, so an index that ValidTrack has accepted
    // stays valid for the controller's life.
    if (!m_tracks.empty()) {
        m_tracks[0].enabled = true;
        m_tracks[0].speed = 1.0f;
        m_tracks[0].weight = 1.0f;
    }
}

// The matrix pointer is kept but not owned, so the matrix must outlive this controller and its
// clones.
bool CAnimationController::RegisterOutput(const std::string& name, SMatrix* matrix) {
    if (!matrix || m_outputs.size() >= m_maxOutputs) return false;
    for (const SOutput& output : m_outputs)
        if (output.name == name) return false;
    SOutput output;
    output.name = name;
    output.matrix = matrix;
    // The rest pose is whatever the matrix holds at this moment, so outputs should be registered
    // before any controller has animated them.
    DecomposeMatrix(*matrix, output.restScale, output.restRotation, output.restTranslation);
    m_outputs.push_back(std::move(output));
    // Sets registered earlier gain an entry for the new output. WriteOutputs indexes channels by
    // output number, so both lists must stay equally long.
    for (SRegisteredSet& entry : m_sets) entry.channels.push_back(entry.set->FindChannel(name));
    return true;
}

std::vector<int32_t> CAnimationController::MapChannels(const CAnimationSet& set) const {
    std::vector<int32_t> channels;
    channels.reserve(m_outputs.size());
    for (const SOutput& output : m_outputs) channels.push_back(set.FindChannel(output.name));
    return channels;
}

bool CAnimationController::RegisterAnimationSet(std::shared_ptr<const CAnimationSet> set) {
    if (!set || m_sets.size() >= m_maxSets) return false;
    SRegisteredSet entry;
    // Mapped before the move below, which empties the pointer.
    entry.channels = MapChannels(*set);
    entry.set = std::move(set);
    m_sets.push_back(std::move(entry));
    // A controller's first set plays on track 0 unless a track holds another.
    if (m_sets.size() == 1)
        for (STrackDescription& track : m_tracks)
            if (track.set < 0) track.set = 0;
    return true;
}

std::shared_ptr<const CAnimationSet> CAnimationController::GetAnimationSet(int32_t index) const {
    if (index < 0 || size_t(index) >= m_sets.size()) return nullptr;
    return m_sets[size_t(index)].set;
}

int32_t CAnimationController::FindAnimationSet(const std::string& name) const {
    for (size_t i = 0; i < m_sets.size(); ++i)
        if (m_sets[i].set->GetName() == name) return int32_t(i);
    return -1;
}

std::unique_ptr<CAnimationController> CAnimationController::Clone(uint32_t maxOutputs, uint32_t maxSets,
                                                                  uint32_t maxTracks, uint32_t maxEvents) const {
    if (maxTracks < 1 || maxOutputs < m_outputs.size() || maxSets < m_sets.size() || maxEvents < m_events.size())
        return nullptr;
    auto clone = std::make_unique<CAnimationController>(maxOutputs, maxSets, maxTracks, maxEvents);
    // The clone writes to the same matrices. Its rest poses are copied rather than taken again
    // from matrices that may hold an animated pose by now.
    clone->m_outputs = m_outputs;
    clone->m_sets = m_sets;
    // Tracks beyond the clone's maximum are dropped, and their events with them. Additional tracks
    // keep the constructor's state and have no set until SetTrackAnimationSet gives them one.
    for (size_t i = 0; i < clone->m_tracks.size() && i < m_tracks.size(); ++i) clone->m_tracks[i] = m_tracks[i];
    for (const SEvent& event : m_events)
        if (clone->ValidTrack(event.track)) clone->m_events.push_back(event);
    // Event starts are absolute times on this clock, so the copied events need the copied time to
    // come due at the same moment.
    clone->m_time = m_time;
    return clone;
}

bool CAnimationController::SetTrackAnimationSet(int32_t track, int32_t set) {
    if (!ValidTrack(track) || set < 0 || size_t(set) >= m_sets.size()) return false;
    // The position is kept, and is wrapped by the new set's period when next sampled. To start a
    // set from its beginning, also set the position to 0.
    m_tracks[size_t(track)].set = set;
    return true;
}

bool CAnimationController::SetTrackEnable(int32_t track, bool enable) {
    if (!ValidTrack(track)) return false;
    m_tracks[size_t(track)].enabled = enable;
    return true;
}

bool CAnimationController::SetTrackSpeed(int32_t track, float speed) {
    if (!ValidTrack(track)) return false;
    // A negative speed plays backwards. A speed event already running overwrites this value at the
    // next AdvanceTime.
    m_tracks[size_t(track)].speed = speed;
    return true;
}

bool CAnimationController::SetTrackWeight(int32_t track, float weight) {
    if (!ValidTrack(track)) return false;
    m_tracks[size_t(track)].weight = weight;
    return true;
}

bool CAnimationController::SetTrackPosition(int32_t track, double position) {
    if (!ValidTrack(track)) return false;
    m_tracks[size_t(track)].position = position;
    return true;
}

STrackDescription CAnimationController::GetTrackDescription(int32_t track) const {
    return ValidTrack(track) ? m_tracks[size_t(track)] : STrackDescription{};
}

bool CAnimationController::AddEvent(const SEvent& event) {
    // ApplyEvents indexes the tracks without a check and relies on this test. Finished events are
    // removed, so their places become free again.
    if (!ValidTrack(event.track) || m_events.size() >= m_maxEvents) return false;
    m_events.push_back(event);
    return true;
}

bool CAnimationController::KeyTrackEnable(int32_t track, bool enable, double start) {
    SEvent event;
    event.kind = EVENT_ENABLE;
    event.track = track;
    event.start = start;
    event.target = enable ? 1.0f : 0.0f;
    return AddEvent(event);
}

// The start is on the controller's clock, not the track's position. The value to move from is read
// only when the event first applies, so events keyed one after another continue from each other's
// result.
bool CAnimationController::KeyTrackSpeed(int32_t track, float speed, double start, double duration) {
    SEvent event;
    event.kind = EVENT_SPEED;
    event.track = track;
    event.start = start;
    event.duration = duration;
    event.target = speed;
    return AddEvent(event);
}

bool CAnimationController::KeyTrackWeight(int32_t track, float weight, double start, double duration) {
    SEvent event;
    event.kind = EVENT_WEIGHT;
    event.track = track;
    event.start = start;
    event.duration = duration;
    event.target = weight;
    return AddEvent(event);
}

void CAnimationController::UnkeyAllTrackEvents(int32_t track) {
    // A speed or weight change cut off halfway stays at the value it had reached.
    std::erase_if(m_events, [track](const SEvent& event) { return event.track == track; });
}

void CAnimationController::ApplyEvents() {
    // In the order keyed; an event done is dropped.
    std::erase_if(m_events, [this](SEvent& event) {
        if (event.start > m_time) return false;
        STrackDescription& track = m_tracks[size_t(event.track)];
        if (event.kind == EVENT_ENABLE) {
            track.enabled = event.target != 0.0f;
            return true;
        }
        float& value = event.kind == EVENT_SPEED ? track.speed : track.weight;
        // Captured once; reading the value again at each step would bend the linear change, as it
        // has already been moved.
        if (!event.started) {
            event.from = value;
            event.started = true;
        }
        const double elapsed = m_time - event.start;
        // A weight going from 0 to 1 with start 2 and duration 4 is 0.25 at time 3. The cap at 1
        // makes a long step land exactly on the target, and a duration of 0 or less gets there at
        // once.
        const float fraction = event.duration > 0.0 ? float(std::min(1.0, elapsed / event.duration)) : 1.0f;
        value = event.from + (event.target - event.from) * fraction;
        return fraction >= 1.0f;
    });
}

// Events come before the movement, so a speed or enable due within this step counts for the whole
// step. A step of 0 moves nothing but writes the matrices again, which restores this controller's
// pose after another has written to the shared frames.
void CAnimationController::AdvanceTime(double step) {
    m_time += step;
    ApplyEvents();
    for (STrackDescription& track : m_tracks)
        if (track.enabled) track.position += step * double(track.speed);
    WriteOutputs();
}

void CAnimationController::WriteOutputs() {
    for (size_t o = 0; o < m_outputs.size(); ++o) {
        const SOutput& output = m_outputs[o];
        float total = 0.0f;
        SVector3 scale, translation;
        // The weighted sum has to start from four zeros; any other start would act as an extra
        // rotation in the mix.
        SQuaternion rotation{0.0f, 0.0f, 0.0f, 0.0f};
        bool first = true;
        SQuaternion reference;
        for (const STrackDescription& track : m_tracks) {
            if (!track.enabled || track.weight <= 0.0f || track.set < 0 || size_t(track.set) >= m_sets.size()) continue;
            const SRegisteredSet& entry = m_sets[size_t(track.set)];
            const int32_t channel = entry.channels[o];
            if (channel < 0) continue;
            // Starting from the rest pose lets a channel with only rotation keys still contribute
            // a sensible scale and translation.
            SVector3 s = output.restScale, t = output.restTranslation;
            SQuaternion r = output.restRotation;
            entry.set->Evaluate(channel, entry.set->LocalTime(track.position), s, r, t);
            // Rotations add up on one side of the sphere.
            if (first) {
                // The first contributing track sets the side. Without the flip, q and -q, which
                // are equal rotations, would cancel in the sum.
                reference = r;
                first = false;
            } else if (AnimDotQuaternion(reference, r) < 0.0f) {
                r = {-r.x, -r.y, -r.z, -r.w};
            }
            // Weights need not add up to 1, since the sums are divided by the total: translations
            // 0 and 8 with weights 1 and 3 give 24 / 4 = 6. The total is counted per output, so a
            // single track of weight 0.25 still gives its full pose. The rotation needs only
            // normalising, which removes the same factor.
            const float w = track.weight;
            scale = scale + s * w;
            translation = translation + t * w;
            rotation = {rotation.x + r.x * w, rotation.y + r.y * w, rotation.z + r.z * w, rotation.w + r.w * w};
            total += w;
        }
        if (total <= 0.0f) {
            // Frames are shared by every controller of a model: one no
            // track moves stands in its rest pose, whatever another left.
            *output.matrix = ComposeMatrix(output.restScale, output.restRotation, output.restTranslation);
            continue;
        }
        *output.matrix = ComposeMatrix(scale * (1.0f / total), AnimNormalizeQuaternion(rotation), translation * (1.0f / total));
    }
}
