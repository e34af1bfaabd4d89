// Tests of the protocol library, run against a scripted fake port driver. The library's state is
// global, so every test closes the buses it opened (cleanup) and resets what it changed.
#ifndef TST_JARNBUS_H
#define TST_JARNBUS_H

#include <QObject>

class TestJarnbus : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    // bus table, settings and debug stream
    void setTimeout_data();
    void setTimeout();
    void openTakesLowestFreeRecord();
    void eleventhOpenCallsNoDriver();
    void badHandles_data();
    void badHandles();
    void debugStream();
    void debugHandler();
    void debugCutsLongNamesAndMessages();

    // bus device slots
    void transmitBufferHoldsOnePacket();
    void shortTransmitEmptiesBuffer();

    // packets
    void crcGoldenValues();
    void sendGoldenBytes_data();
    void sendGoldenBytes();
    void sendTrace();
    void sendRefusedByPort();
    void abandonedPacketLeavesBusUsable_data();
    void abandonedPacketLeavesBusUsable();
    void reopenedRecordForgetsLastRequest_data();
    void reopenedRecordForgetsLastRequest();
    void lateAndEndlessReplies_data();
    void lateAndEndlessReplies();
    void tricklingReplyEndsAtItsDeadline_data();
    void tricklingReplyEndsAtItsDeadline();
    void everyRequestDropsWaitingInput_data();
    void everyRequestDropsWaitingInput();
    void failedDiscardSendsNothing();
    void owedRepliesTakenOldestFirst_data();
    void owedRepliesTakenOldestFirst();
    void owedReplySettledBeforeTheNextRequest_data();
    void owedReplySettledBeforeTheNextRequest();
    void settlingRequestFollowsWhatTheNodeAnswers();
    void receive_data();
    void receive();
    void fastUpdate_data();
    void fastUpdate();
    void fastUpdateWithoutResultPointers();

    // command queue and parameter access
    void itemEncoding_data();
    void itemEncoding();
    void returnDecoding_data();
    void returnDecoding();
    void convertRet16();
    void queueOverflow();
    void droppedQueueLeavesNoReply_data();
    void droppedQueueLeavesNoReply();
    void bytesReceivedAndDecodingPastTheEnd();
    void readsTravelInOnePacket();
    void bufferClock();
    void failedSendDropsQueue();
    void reopenedBusStartsWithEmptyQueue();
};

#endif
