/*
 * Splits a pretend audio device into its state and the back end that changes it. A test and
 * CRecordingSoundBackend share one SRecordedAudio, so the test can choose failures beforehand and
 * still read the log and the remaining handles after the back end is gone. Chunks and music take
 * their handles from one common counter, and freeing removes a handle from its live set without
 * making the number available again.
 */
#pragma once
// A mixer back end for tests: it writes every call into a list of lines and
// plays nothing. Channels "sound" from PlayChannel until they are halted,
// paused or the test lets them finish; chunks are numbered from 1.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/AudioBackend.h"

struct SRecordedAudio {
    std::vector<std::string> calls;
    std::map<int32_t, bool> sounding;  // channel -> started and not ended
    // A paused channel keeps its entry in sounding; IsChannelPlaying looks at both.
    std::set<int32_t> paused;
    // Entries stay after FreeChunk, so a test can still look at the data. Copies made by
    // DuplicateChunk get no entry here.
    std::map<int32_t, std::vector<uint8_t>> chunkWaves;  // chunk -> the wave it was made from
    // Holds the handles not yet freed, so whatever is left at the end of a test was not given
    // back.
    std::set<int32_t> liveChunks;
    std::set<int32_t> liveMusic;
    int32_t channels = 0;
    bool deviceOpen = false;
    // Set by the test before OpenDevice, which is still logged but then reports failure.
    bool failDevice = false;
    bool failMusic = false;
    void (*hook)() = nullptr;

    // Calls recorded since the last Take, then forgotten.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        // The swap hands the lines over and leaves calls empty in one step, without copying them.
        out.swap(calls);
        return out;
    }
    // Lets a sound run out by itself: unlike HaltChannel it writes no line and leaves a pause mark
    // alone.
    void Finish(int32_t channel) { sounding[channel] = false; }
};

class CRecordingSoundBackend : public CAudioBackend {
public:
    explicit CRecordingSoundBackend(std::shared_ptr<SRecordedAudio> record) : m_r(std::move(record)) {}

    bool OpenDevice() override {
        Add("OpenDevice");
        m_r->deviceOpen = !m_r->failDevice;
        return m_r->deviceOpen;
    }
    void CloseDevice() override {
        Add("CloseDevice");
        m_r->deviceOpen = false;
    }
    int32_t AllocateChannels(int32_t count) override {
        Add("AllocateChannels " + std::to_string(count));
        // The number is only noted. Any count is granted in full, and PlayChannel does not compare
        // its channel with it.
        m_r->channels = count;
        return count;
    }
    int32_t LoadChunk(const std::vector<uint8_t>& wave) override {
        const int32_t chunk = m_next++;
        Add("LoadChunk " + std::to_string(chunk));
        m_r->chunkWaves[chunk] = wave;
        m_r->liveChunks.insert(chunk);
        return chunk;
    }
    int32_t DuplicateChunk(int32_t chunk) override {
        // The copy has a handle of its own and must be freed separately from its source.
        const int32_t copy = m_next++;
        Add("DuplicateChunk " + std::to_string(chunk) + " -> " + std::to_string(copy));
        m_r->liveChunks.insert(copy);
        return copy;
    }
    void FreeChunk(int32_t chunk) override {
        Add("FreeChunk " + std::to_string(chunk));
        m_r->liveChunks.erase(chunk);
    }
    bool PlayChannel(int32_t channel, int32_t chunk, int32_t loops) override {
        Add("PlayChannel " + std::to_string(channel) + " chunk " + std::to_string(chunk) + " loops " +
            std::to_string(loops));
        m_r->sounding[channel] = true;
        // A new sound clears an old pause; otherwise the channel would go on being reported as not
        // playing.
        m_r->paused.erase(channel);
        return true;
    }
    void HaltChannel(int32_t channel) override {
        Add("HaltChannel " + std::to_string(channel));
        m_r->sounding[channel] = false;
        m_r->paused.erase(channel);
    }
    void PauseChannel(int32_t channel) override {
        Add("PauseChannel " + std::to_string(channel));
        m_r->paused.insert(channel);
    }
    void ResumeChannel(int32_t channel) override {
        Add("ResumeChannel " + std::to_string(channel));
        m_r->paused.erase(channel);
    }
    bool IsChannelPlaying(int32_t channel) override {
        // Writes no line to the log. Looking up an unknown channel adds it as false, so one that
        // was never played reads as silent.
        return m_r->sounding[channel] && m_r->paused.count(channel) == 0;
    }
    void SetChannelVolume(int32_t channel, int32_t volume) override {
        Add("Volume " + std::to_string(channel) + " " + std::to_string(volume));
    }
    void SetChannelPanning(int32_t channel, uint8_t left, uint8_t right) override {
        Add("Panning " + std::to_string(channel) + " " + std::to_string(left) + " " + std::to_string(right));
    }
    int32_t LoadMusic(const std::string& path) override {
        // A failed load is logged but uses up no number, and its result 0 cannot be mistaken for a
        // handle, as these start at 1.
        if (m_r->failMusic) {
            Add("LoadMusic " + path + " failed");
            return 0;
        }
        const int32_t music = m_next++;
        Add("LoadMusic " + path + " -> " + std::to_string(music));
        m_r->liveMusic.insert(music);
        return music;
    }
    void FreeMusic(int32_t music) override {
        Add("FreeMusic " + std::to_string(music));
        m_r->liveMusic.erase(music);
    }
    bool PlayMusic(int32_t music) override {
        Add("PlayMusic " + std::to_string(music));
        return true;
    }
    void HaltMusic() override {
        // Logged before the hook runs, so calls that the hook makes appear after this line.
        Add("HaltMusic");
        // The mixer calls the hook on a halt as well.
        if (m_r->hook) m_r->hook();
    }
    void PauseMusic() override { Add("PauseMusic"); }
    void ResumeMusic() override { Add("ResumeMusic"); }
    void SetMusicVolume(int32_t volume) override { Add("MusicVolume " + std::to_string(volume)); }
    // Null removes the hook. The pointer is kept in the shared record, so a test can also call it
    // to play the end of a piece.
    void SetMusicFinishedHook(void (*hook)()) override {
        Add(hook ? "Hook set" : "Hook cleared");
        m_r->hook = hook;
    }

private:
    void Add(std::string line) { m_r->calls.push_back(std::move(line)); }

    std::shared_ptr<SRecordedAudio> m_r;
    // Shared by chunks, copies and music: after two chunks, 1 and 2, the first music gets 3.
    int32_t m_next = 1;
};
