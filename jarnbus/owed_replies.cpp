/*
 * Keeps a short list of unanswered requests for each of 256 node addresses. oweReply adds at the
 * end of a node's runs, while takeReply and lapseOwed remove from the front; the queries only
 * read. replyKindFor and replyKindOf map request and reply ids to the same kind bits, which is how
 * a reply finds its request. owingNodes has to change exactly when a node gains its first run or
 * loses its last, since the scans over all nodes stop early on it.
 */
#include "owed_replies.h"

#include <cstring>

#include "jb_consts.h"

namespace {

// Closes the gap by moving the later runs down; a count of 0 changes nothing. Callers adjust
// owingNodes themselves.
void removeRuns(OwedReplies &owed, int first, int count)
{
    for (int i = first; i + count < owed.runs; ++i) {
        owed.kinds[i] = owed.kinds[i + count];
        owed.counts[i] = owed.counts[i + count];
        owed.lapsesAtMs[i] = owed.lapsesAtMs[i + count];
    }
    owed.runs = static_cast<uint8_t>(owed.runs - count);
}

// The sum is formed as int, so 200 + 100 is seen as 300 and held at 255 instead of wrapping to 44.
uint8_t saturatingSum(int a, int b)
{
    return static_cast<uint8_t>(a + b > 255 ? 255 : a + b);
}

} // namespace

uint8_t replyKindOf(uint8_t replyId, int payloadSize)
{
    switch (replyId) {
    case JBCMD_FAST_UPDATE_CYCLE_RET:
        return kFastUpdateReply;
    case JBCMD_INSTANT_CMD_RET:
        return payloadSize == 0 ? kEmptyCommandReply : kCommandReply;
    case JBCMD_BUFFERED_CMD_RET:
        return kBufferedCommandReply;
    case JBCMD_BUFFERED_RETURN_DATA_RET:
        return kBufferedDataReply;
    case JBCMD_GET_CLOCK_RET:
        return kClockReply;
    default:
        return 0;
    }
}

// Must agree with replyKindOf on every kind, or a reply would not find its request.
// kFastUpdateReply is not produced here, only there.
uint8_t replyKindFor(uint8_t requestId, int payloadSize)
{
    switch (requestId) {
    case JBCMD_INSTANT_CMD:
        return payloadSize == 0 ? kEmptyCommandReply : kCommandReply;
    case JBCMD_BUFFERED_CMD:
        return kBufferedCommandReply;
    case JBCMD_BUFFERED_RETURN_DATA:
        return kBufferedDataReply;
    case JBCMD_GET_CLOCK:
        return kClockReply;
    default:
        return 0;
    }
}

void clearOwed(OwedLedger &ledger)
{
    std::memset(&ledger, 0, sizeof ledger);
}

// The kind must not be 0: no reply could match such a run.
void oweReply(OwedLedger &ledger, uint8_t node, uint8_t kind, uint32_t lapsesAtMs)
{
    OwedReplies &owed = ledger.nodes[node];
    if (owed.runs == 0)
        ++ledger.owingNodes;
    // A run counts up to 255 requests; more of one kind in a row (a node that leaves request after
    // request unanswered) stay in it, so that they cannot push an older run into a merge and tie its
    // lifetime to theirs.
    const int last = owed.runs - 1;
    if (last >= 0 && owed.kinds[last] == kind) {
        owed.counts[last] = saturatingSum(owed.counts[last], 1);
        owed.lapsesAtMs[last] = lapsesAtMs;
        return;
    }
    // With kinds 1, 2, 4, 16 and counts 2, 1, 1, 1, the two oldest runs become one of kinds 3 and
    // count 3, which keeps the later lifetime of the two. That frees the last place for the new
    // run.
    if (owed.runs == OwedReplies::kRuns) {
        owed.kinds[1] |= owed.kinds[0];
        owed.counts[1] = saturatingSum(owed.counts[0], owed.counts[1]);
        removeRuns(owed, 0, 1);
    }
    owed.kinds[owed.runs] = kind;
    owed.counts[owed.runs] = 1;
    owed.lapsesAtMs[owed.runs] = lapsesAtMs;
    ++owed.runs;
}

Taken takeReply(OwedLedger &ledger, uint8_t node, uint8_t kind)
{
    OwedReplies &owed = ledger.nodes[node];
    // Noted even when nothing is owed, so a late reply also counts as an answer.
    owed.answered |= kind;
    int run = 0;
    while (run < owed.runs && !(owed.kinds[run] & kind))
        ++run;
    if (kind == 0 || run == owed.runs)
        return Taken::NotOwed;
    // Worked out before the removals below shift the runs. If a command and then a clock request
    // are owed, a clock reply is Latest and settles both; a command reply is Earlier and leaves
    // the clock owed.
    const bool latest = run == owed.runs - 1 && owed.kinds[run] == kind && owed.counts[run] == 1;
    // Every request before the run is settled; of the run, one request: the oldest, as far as the
    // reply tells.
    removeRuns(owed, 0, run);
    if (--owed.counts[0] == 0)
        removeRuns(owed, 0, 1);
    if (owed.runs == 0)
        --ledger.owingNodes;
    return latest ? Taken::Latest : Taken::Earlier;
}

void lapseOwed(OwedLedger &ledger, uint32_t nowMs)
{
    for (int node = 0; ledger.owingNodes != 0 && node < 256; ++node) {
        OwedReplies &owed = ledger.nodes[node];
        if (owed.runs == 0)
            continue;
        // Runs are in the order their requests went out, so their lifetimes end in that order.
        int lapsed = 0;
        // The signed difference holds across the clock's wrap: now 5 and end 0xFFFFFFFB differ by
        // 10, so the run has lapsed. Both times must lie within 2^31 ms of each other.
        while (lapsed < owed.runs && static_cast<int32_t>(nowMs - owed.lapsesAtMs[lapsed]) >= 0)
            ++lapsed;
        removeRuns(owed, 0, lapsed);
        if (lapsed > 0 && owed.runs == 0)
            --ledger.owingNodes;
    }
}

bool owesReply(const OwedLedger &ledger, uint8_t node, uint8_t kinds)
{
    const OwedReplies &owed = ledger.nodes[node];
    for (int i = 0; i < owed.runs; ++i)
        if (owed.kinds[i] & kinds)
            return true;
    return false;
}

bool owesAnyReply(const OwedLedger &ledger, uint8_t node)
{
    return ledger.nodes[node].runs != 0;
}

int firstNodeOwing(const OwedLedger &ledger, uint8_t kinds)
{
    if (ledger.owingNodes == 0)
        return -1;
    for (int node = 0; node < 256; ++node)
        if (owesReply(ledger, static_cast<uint8_t>(node), kinds))
            return node;
    return -1;
}

int nodesOwing(const OwedLedger &ledger, uint8_t kinds)
{
    int count = 0;
    for (int node = 0; ledger.owingNodes != 0 && node < 256; ++node)
        count += owesReply(ledger, static_cast<uint8_t>(node), kinds);
    return count;
}

// Independent of the owed runs: settling or lapsing them does not clear the bit, only forgetAnswer
// and clearOwed do.
bool hasAnswered(const OwedLedger &ledger, uint8_t node, uint8_t kind)
{
    return ledger.nodes[node].answered & kind;
}

void forgetAnswer(OwedLedger &ledger, uint8_t node, uint8_t kind)
{
    ledger.nodes[node].answered &= static_cast<uint8_t>(~kind);
}
