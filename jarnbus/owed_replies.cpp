#include "owed_replies.h"

#include <cstring>

#include "jb_consts.h"

namespace {

void removeRuns(OwedReplies &owed, int first, int count)
{
    for (int i = first; i + count < owed.runs; ++i) {
        owed.kinds[i] = owed.kinds[i + count];
        owed.counts[i] = owed.counts[i + count];
    }
    owed.runs = static_cast<uint8_t>(owed.runs - count);
}

uint8_t saturatingSum(int a, int b)
{
    return static_cast<uint8_t>(a + b > 255 ? 255 : a + b);
}

} // namespace

uint8_t replyKindOf(uint8_t replyId)
{
    switch (replyId) {
    case JBCMD_FAST_UPDATE_CYCLE_RET:
        return kFastUpdateReply;
    case JBCMD_INSTANT_CMD_RET:
        return 2;
    case JBCMD_BUFFERED_CMD_RET:
        return 4;
    case JBCMD_BUFFERED_RETURN_DATA_RET:
        return 8;
    case JBCMD_GET_CLOCK_RET:
        return 16;
    default:
        return 0;
    }
}

void clearOwed(OwedLedger &ledger)
{
    std::memset(&ledger, 0, sizeof ledger);
}

void oweReply(OwedLedger &ledger, uint8_t node, uint8_t kind)
{
    OwedReplies &owed = ledger.nodes[node];
    if (owed.runs == 0)
        ++ledger.owingNodes;
    const int last = owed.runs - 1;
    if (last >= 0 && owed.kinds[last] == kind && owed.counts[last] < 255) {
        ++owed.counts[last];
        return;
    }
    if (owed.runs == OwedReplies::kRuns) {
        owed.kinds[1] |= owed.kinds[0];
        owed.counts[1] = saturatingSum(owed.counts[0], owed.counts[1]);
        removeRuns(owed, 0, 1);
    }
    owed.kinds[owed.runs] = kind;
    owed.counts[owed.runs] = 1;
    ++owed.runs;
}

Taken takeReply(OwedLedger &ledger, uint8_t node, uint8_t kind)
{
    OwedReplies &owed = ledger.nodes[node];
    int run = 0;
    while (run < owed.runs && !(owed.kinds[run] & kind))
        ++run;
    if (kind == 0 || run == owed.runs)
        return Taken::NotOwed;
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
