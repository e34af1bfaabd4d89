// Packets on the wire, drive side: the request framer and the reply encoder.
//
// Normal packet: id, size byte (only when id & 4), node address, payload, CRC-16/ARC low byte
// first. Without a size byte the payload size follows from the id: (id & 6) == 2 two bytes,
// (id & 6) == 0 none; (id & 6) == 6 is no valid id. The fast update request is 7 fixed bytes
// (id 16, address, two little-endian words, CRC-8); its reply 6 (id 17, two words, CRC-8).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct SimPacket
{
    uint8_t id = 0;
    uint8_t address = 0;
    std::vector<uint8_t> payload;
};

class SimRequestParser
{
public:
    // Takes one byte; true when it completes a request with a correct checksum, which is then in
    // packet() and its bytes in raw(). A bad checksum, an invalid id or a size above the limit
    // drop the bytes taken so far.
    bool feed(uint8_t byte);
    void reset();
    const SimPacket &packet() const { return packet_; }
    const std::vector<uint8_t> &raw() const { return raw_; }

private:
    enum class State { Id, Size, Address, Payload, Crc, FastBody };
    State state_ = State::Id;
    size_t expected_ = 0;
    int crcBytes_ = 0;
    SimPacket packet_;
    std::vector<uint8_t> raw_;
};

// Encodes a packet in its wire form: the fast update forms for ids 16 and 17, else the normal form.
std::vector<uint8_t> simEncodePacket(const SimPacket &packet);
// Offset of the size byte in an encoded normal packet, or -1 when it has none.
int simSizeByteOffset(uint8_t id);
