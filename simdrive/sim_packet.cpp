/*
 * Turns a byte stream into checked request packets, and packets back into bytes. The framer is a
 * state machine driven one byte at a time: each byte goes into raw_, over which the checksum is
 * computed, while the decoded fields go into packet_. A completed request stays readable in both
 * until the next byte arrives, so the caller must use or copy it before feeding more.
 */
#include "sim_packet.h"

#include "sim_crc.h"
#include "jb_consts.h"

namespace {

constexpr size_t kFastRequestSize = 7;

// Meant for ids without bit 4, which carry no size byte: id 2 gives two bytes, id 80 gives none.
size_t fixedPayloadSize(uint8_t id)
{
    return (id & 6) == 2 ? 2 : 0;
}

} // namespace

void SimRequestParser::reset()
{
    state_ = State::Id;
    raw_.clear();
}

bool SimRequestParser::feed(uint8_t byte)
{
    if (state_ == State::Id)
        raw_.clear();
    raw_.push_back(byte);
    switch (state_) {
    case State::Id:
        packet_ = SimPacket{};
        packet_.id = byte;
        // Tested first because 16 & 6 is 0: the general rule would take it for a normal packet
        // without payload.
        if (byte == JBCMD_FAST_UPDATE_CYCLE) {
            state_ = State::FastBody;
        } else if ((byte & 6) == 6) {
            reset();
        } else if (byte & 4) {
            state_ = State::Size;
        } else {
            expected_ = fixedPayloadSize(byte);
            state_ = State::Address;
        }
        return false;
    case State::Size:
        if (byte > JB_PAYLOAD_LIMIT) {
            reset();
            return false;
        }
        expected_ = byte;
        state_ = State::Address;
        return false;
    case State::Address:
        packet_.address = byte;
        // An empty payload must skip the Payload state, which stores a byte before it compares
        // sizes and so would never match 0.
        state_ = expected_ ? State::Payload : State::Crc;
        crcBytes_ = 0;
        return false;
    case State::Payload:
        packet_.payload.push_back(byte);
        if (packet_.payload.size() == expected_) {
            state_ = State::Crc;
            crcBytes_ = 0;
        }
        return false;
    case State::Crc: {
        if (++crcBytes_ < 2)
            return false;
        // With id 2 the packet is 6 bytes long, so body is 4 and the checksum sits in raw_[4]
        // (low) and raw_[5] (high).
        const size_t body = raw_.size() - 2;
        const uint16_t crc = simCrc16(raw_.data(), body);
        const bool ok = raw_[body] == (crc & 0xFF) && raw_[body + 1] == (crc >> 8);
        // Only the state goes back; clearing raw_ here would empty raw() before the caller sees
        // the request.
        state_ = State::Id;
        return ok;
    }
    case State::FastBody:
        if (raw_.size() < kFastRequestSize)
            return false;
        state_ = State::Id;
        if (simCrc8(raw_.data(), kFastRequestSize - 1, kSimFastUpdateCrcInit) != raw_.back())
            return false;
        packet_.address = raw_[1];
        packet_.payload.assign(raw_.begin() + 2, raw_.end() - 1);
        return true;
    }
    return false;
}

int simSizeByteOffset(uint8_t id)
{
    return (id & 4) ? 1 : -1;
}

std::vector<uint8_t> simEncodePacket(const SimPacket &packet)
{
    std::vector<uint8_t> out;
    out.push_back(packet.id);
    if (packet.id == JBCMD_FAST_UPDATE_CYCLE || packet.id == JBCMD_FAST_UPDATE_CYCLE_RET) {
        // The reply carries no address, which makes it one byte shorter than the request.
        if (packet.id == JBCMD_FAST_UPDATE_CYCLE)
            out.push_back(packet.address);
        out.insert(out.end(), packet.payload.begin(), packet.payload.end());
        out.push_back(simCrc8(out.data(), out.size(), kSimFastUpdateCrcInit));
        return out;
    }
    if (packet.id & 4)
        out.push_back(static_cast<uint8_t>(packet.payload.size()));
    out.push_back(packet.address);
    out.insert(out.end(), packet.payload.begin(), packet.payload.end());
    const uint16_t crc = simCrc16(out.data(), out.size());
    out.push_back(static_cast<uint8_t>(crc));
    out.push_back(static_cast<uint8_t>(crc >> 8));
    return out;
}
