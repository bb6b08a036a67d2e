/*
 * Drives a real CTcpClient with a fake socket layer that takes both its behaviour and its data
 * from the fuzz input. CFuzzStreamSockets reads control bytes to decide how each send and receive
 * ends, and notes the stream bytes it delivers in a vector shared with the caller. FuzzTcpStream
 * updates the client until the input or the connection ends, collecting the buffers it hands out.
 * They are then compared with the buffers that a simple separate parser finds in the noted bytes.
 */
#include "fuzz/lib/TcpStreamHarness.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/Blob.h"
#include "core/Exception.h"
#include "core/LittleEndian.h"
#include "session/TcpSocket.h"
#include "system/TcpSockets.h"

namespace {

// Sockets whose one connection serves the fuzz input. Each receive takes a
// control byte: 0 would block, 1 the server closes, 2 a failure, otherwise
// up to (byte - 2) bytes of stream follow.
class CFuzzStreamSockets : public CTcpSockets {
public:
    // Keeps references to the input and to the caller's vector, so both have to outlive this
    // object.
    CFuzzStreamSockets(const uint8_t* data, size_t size, std::vector<uint8_t>& consumed)
        : m_data(data), m_size(size), m_consumed(consumed) {}

    STcpResult CreateSocket() override { return Value(3); }
    STcpResult SetNonBlocking(int32_t) override { return Value(0); }
    STcpResult SetReuseAddress(int32_t) override { return Value(0); }
    STcpResult SetSendBufferSize(int32_t, int32_t) override { return Value(0); }
    // The connection does not complete at once; a non-blocking connect is finished by the socket
    // becoming writable, which Poll grants to whoever asks.
    STcpResult Connect(int32_t, uint32_t, uint16_t) override { return WouldBlock(); }
    STcpResult Bind(int32_t, uint32_t, uint16_t) override { return Value(0); }
    STcpResult Listen(int32_t, int32_t) override { return Value(0); }
    STcpResult Accept(int32_t, uint32_t&, uint16_t&) override { return WouldBlock(); }
    STcpResult Send(int32_t, const void*, size_t length) override {
        // The id message goes a byte at a time when the input says so.
        const uint8_t control = Next();
        // An odd control byte lets one byte through, an even one the whole length. Once the input
        // is spent Next gives 1, so sends continue a byte at a time. The minimum keeps a send of
        // length 0 at 0.
        return Value(control & 1 ? std::min<size_t>(length, 1) : length);
    }
    STcpResult Receive(int32_t, void* out, size_t length) override {
        // A close is final: later receives report it again without using up input.
        if (m_closed) return Value(0);
        const uint8_t control = Next();
        if (control == 0) return WouldBlock();
        // Comes before the failure case, so a control byte of 2 or more with no stream behind it
        // closes the connection instead. Next gives 1 at the end of the input, which leads here
        // too.
        if (control == 1 || m_position >= m_size) {
            m_closed = true;
            return Value(0);
        }
        if (control == 2) {
            STcpResult failed;
            failed.value = -1;
            failed.error = 104;
            return failed;
        }
        // Control byte 6 allows 4 bytes; with room for 100 and 3 left in the input, 3 are
        // delivered. The smallest value to get here is 3, which allows 1 byte, so the control byte
        // alone cannot cause a count of 0 that would look like a close.
        const size_t count = std::min({length, static_cast<size_t>(control - 2), m_size - m_position});
        std::copy(m_data + m_position, m_data + m_position + count, static_cast<uint8_t*>(out));
        // Only stream bytes are noted, not control bytes, so this is exactly what the client was
        // given.
        m_consumed.insert(m_consumed.end(), m_data + m_position, m_data + m_position + count);
        m_position += count;
        return Value(static_cast<int64_t>(count));
    }
    STcpResult Poll(std::span<STcpPollEntry> entries) override {
        for (STcpPollEntry& entry : entries) {
            // Whatever is asked for is ready, so waiting is decided by the control bytes in
            // Receive and not here.
            entry.readable = entry.wantRead;
            entry.writable = entry.wantWrite;
        }
        return Value(static_cast<int64_t>(entries.size()));
    }
    void Close(int32_t) override {}
    uint16_t GetLocalPort(int32_t) override { return 1634; }

    bool IsExhausted() const { return m_position >= m_size || m_closed; }

private:
    static STcpResult Value(int64_t value) {
        STcpResult result;
        result.value = value;
        return result;
    }
    static STcpResult WouldBlock() {
        STcpResult result;
        result.value = -1;
        result.error = 11;
        result.wouldBlock = true;
        return result;
    }
    // Control and stream bytes share one position in the input. Past the end the answer is 1,
    // which Receive takes as a close.
    uint8_t Next() { return m_position < m_size ? m_data[m_position++] : 1; }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
    bool m_closed = false;
    std::vector<uint8_t>& m_consumed;
};

// The whole buffers of the consumed stream, as the client must hand them out.
std::vector<CBlob> TcpStreamWholeBuffers(const std::vector<uint8_t>& stream) {
    std::vector<CBlob> buffers;
    size_t position = 0;
    // Reads a four-byte size and then that many bytes. For 02 00 00 00 AA BB 05 00 00 00 CC it
    // yields AA BB, then stops, because the second buffer needs 15 bytes and the stream has 11. A
    // size of 0 yields an empty buffer.
    while (position + 4 <= stream.size()) {
        const int64_t length = ReadLittleI32(stream.data() + position);
        // The sign is tested before the casts below, where a negative size would become a huge
        // one.
        if (length < 0 || length > CTcpConnection::kMaxBufferSize) break;
        if (position + 4 + static_cast<size_t>(length) > stream.size()) break;
        CBlob buffer;
        buffer.Append(stream.data() + position + 4, static_cast<size_t>(length));
        buffers.push_back(std::move(buffer));
        position += 4 + static_cast<size_t>(length);
    }
    return buffers;
}

}  // namespace

std::string FuzzTcpStream(const uint8_t* data, size_t size) {
    std::vector<uint8_t> consumed;
    auto owned = std::make_unique<CFuzzStreamSockets>(data, size, consumed);
    // Kept because the client takes over the sockets; valid as long as the client lives.
    CFuzzStreamSockets* sockets = owned.get();
    CTcpClient client(0x0100007Fu, 1634, 2, std::move(owned));
    std::vector<CBlob> taken;
    try {
        client.Open();
    } catch (const CTcpException&) {
        // If opening fails there is no stream to compare, which counts as a pass.
        return "";
    }
    // Every update reads at least one control byte, so the input ends the run.
    for (size_t round = 0; round <= size + 2; ++round) {
        bool failed = false;
        try {
            client.Update();
        } catch (const CTcpException&) {
            // Only noted here, so that a buffer completed before the failure is still taken and
            // compared below.
            failed = true;
        }
        if (auto buffer = client.TakeReceivedData()) taken.push_back(std::move(*buffer));
        if (client.GetReceivedSize() < 0 || client.GetReceivedSize() > CTcpConnection::kMaxBufferSize)
            return "received size out of range";
        if (failed || client.IsClosedByServer() || sockets->IsExhausted()) break;
    }
    const std::vector<CBlob> expected = TcpStreamWholeBuffers(consumed);
    // Equal counts let the loop below use one index for both lists.
    if (taken.size() != expected.size()) return "buffers handed out differ in number from the stream's whole buffers";
    for (size_t i = 0; i < taken.size(); ++i)
        if (!(taken[i] == expected[i])) return "a buffer handed out differs from the stream's";
    return "";
}
