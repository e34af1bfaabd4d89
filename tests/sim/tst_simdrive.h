// Tests of the simulated drive, driven through the protocol library (in-process, over TCP and over
// the pseudo-terminal) and, where a program is concerned, as a separate process.
#ifndef TST_SIMDRIVE_H
#define TST_SIMDRIVE_H

#include <QObject>

class TestSimDrive : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // wire format
    void checksums();
    void goldenExchange_data();
    void goldenExchange();
    void fastUpdate();
    void silence_data();
    void silence();
    void framerResynchronisesAfterIdleGap();
    void wireTimeEmulation();

    // identification and registers
    void profiles_data();
    void profiles();
    void bootloaderMode();
    void catalogueRegistersPresent();

    // sub-command interpreter
    void returnClass_data();
    void returnClass();
    void errorRegister_data();
    void errorRegister();
    void readOfMissingParameterFlagsOnce();
    void commandStatusForm();
    void malformedItems_data();
    void malformedItems();
    void replyLimit();
    void enginePlugsIn();

    // scope
    void scopeRecording_data();
    void scopeRecording();
    void scopeReadBack();

    // fault injection
    void faults_data();
    void faults();
    void droppedLink();

    // transports and the program
    void tcpGateway();
    void ptyLink();
    void ptyLinkNamesPerRun();
    void options_data();
    void options();
    void program();
};

#endif
