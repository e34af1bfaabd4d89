// The replies that the nodes of a bus may still send. A request is owed its reply from the moment it
// goes out until a reply is taken for it or its lifetime ends; a request whose exchange gave up stays
// owed, since its reply may yet come. A node answers its requests in the order they came, so a reply
// it sends settles every request it had before that one. Which of several owed requests with the same
// reply kind a reply answers cannot be told from the reply: it is taken for the oldest, which may
// leave a node owing more than it really does, never less (but for a run of more than 255 requests
// of one kind, counted as 255). A reply is the answer to the latest request only when no earlier
// request of that node is owed a reply of its kind.
// Not part of the C interface.
#ifndef JARNBUS_OWED_REPLIES_H
#define JARNBUS_OWED_REPLIES_H

#include <cstdint>

// One bit per kind of reply to the library's requests; 0 for a packet that answers none of them.
// A command packet without sub-commands is answered by one without return values, which answers no
// other request: a kind of its own.
constexpr uint8_t kFastUpdateReply = 1;
constexpr uint8_t kCommandReply = 2;
constexpr uint8_t kBufferedCommandReply = 4;
constexpr uint8_t kBufferedDataReply = 8;
constexpr uint8_t kClockReply = 16;
constexpr uint8_t kEmptyCommandReply = 32;
uint8_t replyKindOf(uint8_t replyId, int payloadSize);
// The kind of reply a request waits for; 0 for a request without one.
uint8_t replyKindFor(uint8_t requestId, int payloadSize);

// One node's owed replies, oldest first, as runs of requests of one kind sent one after another,
// each with the end of the lifetime of its latest request. Once there are more runs than fit, the
// two oldest are merged: the order within them is lost and a reply of any of their kinds settles
// only the runs before them.
struct OwedReplies
{
    static constexpr int kRuns = 4;
    uint8_t runs;
    uint8_t kinds[kRuns]; // reply kinds of each run
    uint8_t counts[kRuns];
    uint32_t lapsesAtMs[kRuns]; // on the library's millisecond clock, which wraps around
    uint8_t answered;           // the kinds of reply the node has sent
};

struct OwedLedger
{
    OwedReplies nodes[256]; // by node address
    uint16_t owingNodes;    // nodes that owe any reply
};

enum class Taken {
    NotOwed, // no request of that node is owed a reply of this kind
    Earlier, // the reply answers a request before the latest (or may)
    Latest,  // the reply answers the node's latest request: it owes nothing now
};

void clearOwed(OwedLedger &ledger);
// A request with a reply of that kind went out to the node; it is owed until `lapsesAtMs`.
void oweReply(OwedLedger &ledger, uint8_t node, uint8_t kind, uint32_t lapsesAtMs);
// A reply of that kind came from the node.
Taken takeReply(OwedLedger &ledger, uint8_t node, uint8_t kind);
// Every owed reply whose lifetime has ended by `nowMs` is owed no more.
void lapseOwed(OwedLedger &ledger, uint32_t nowMs);
// Whether the node is owed a reply of any of these kinds.
bool owesReply(const OwedLedger &ledger, uint8_t node, uint8_t kinds);
bool owesAnyReply(const OwedLedger &ledger, uint8_t node);
// The lowest node owed a reply of any of these kinds, -1 for none; and how many are.
int firstNodeOwing(const OwedLedger &ledger, uint8_t kinds);
int nodesOwing(const OwedLedger &ledger, uint8_t kinds);
// Whether the node has sent a reply of that kind, since the bus was opened or since it was last
// found not to answer such a request (`forgetAnswer`).
bool hasAnswered(const OwedLedger &ledger, uint8_t node, uint8_t kind);
void forgetAnswer(OwedLedger &ledger, uint8_t node, uint8_t kind);

#endif
