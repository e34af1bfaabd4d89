#pragma once

#include <QObject>

// The worker's tests, one binary; each file holds the slots of one concern.
class WorkerTest : public QObject
{
    Q_OBJECT

private slots:
    // task queue
    void command_data();
    void command();
    void errorReportClearsQueue_data();
    void errorReportClearsQueue();
    void pauseEndsWhenQuitting();
    void debugTrace_data();
    void debugTrace();

    // error report
    void errorReport_data();
    void errorReport();

    // parameter catalogue
    void catalogueShape();
    void catalogueEntries_data();
    void catalogueEntries();

    // identification and capabilities
    void capabilities_data();
    void capabilities();
    void versionVerdict_data();
    void versionVerdict();
    void versionMessages_data();
    void versionMessages();

    // worker loop, against the simulated drive
    void loopWithoutConnection();
    void loopConnected();
    void loopInBootloaderMode();
    void errorReportEndsConnection();
    void destroyWhileDriveSilent();
    void destroyWhileLineChatters_data();
    void destroyWhileLineChatters();
    void quitDuringConnect_data();
    void quitDuringConnect();

    // connect, disconnect, scan and single-parameter access, against the simulated drive
    void connectProfiles_data();
    void connectProfiles();
    void connectSpecialCases_data();
    void connectSpecialCases();
    void connectTooOldFirmware_data();
    void connectTooOldFirmware();
    void connectNormalMode_data();
    void connectNormalMode();
    void reconnectClosesPreviousBus();
    void scanBus();
    void scanBusLoopsUntilCleared();
    void loopScanFindsDriveThatAppears();
    void scanRefusedWhileConnected();
    void scanWithNothingListening();
    void disconnect_data();
    void disconnect();
    void setParameter_data();
    void setParameter();
    void attemptReadingParameter_data();
    void attemptReadingParameter();
    void capabilityReadFailure_data();
    void capabilityReadFailure();
    void availability_data();
    void availability();

    // status panels and feedback conversions, without a thread
    void statusPanels_data();
    void statusPanels();
    void readingsPanelText();
    void feedbackConversions_data();
    void feedbackConversions();

    // parameter transfer, against the simulated drive
    void readAll();
    void readAllStopsAtFailure();
    void writeAll_data();
    void writeAll();
    void writeAllFailures();
    void clearFaults();
    void settingsFiles();
    void loadKeepsDriveLimits();
    void overrideSlotsFromAFile_data();
    void overrideSlotsFromAFile();
    void choicesFromAFile_data();
    void choicesFromAFile();
    void saveLoadSave_data();
    void saveLoadSave();
    void saveAfterConnect_data();
    void saveAfterConnect();
    void parameterTableAccess();
    void autozeroedCAO_data();
    void autozeroedCAO();
    void dividerValue_data();
    void dividerValue();

    // status poll, against the simulated drive
    void pollSequence_data();
    void pollSequence();
    void pollOutcome_data();
    void pollOutcome();
    void pollRestartSuggestion_data();
    void pollRestartSuggestion();
    void idlePolling();

    // scope capture
    void scopeConversions_data();
    void scopeConversions();
    void scopeChannelMasks_data();
    void scopeChannelMasks();
    void captureSampleSorting();
    void setupCapture_data();
    void setupCapture();
    void armCapture_data();
    void armCapture();
    void captureOnApply();
    void downloadCapture_data();
    void downloadCapture();
    void captureEndAskedWhenDue();
    void captureEndAskedInOneExchange();
    void downloadStopsAtFailure_data();
    void downloadStopsAtFailure();
    void downloadWithoutChannels();
    void setupDuringDownload();

    // firmware container and flashing, the latter against the simulated drive
    void firmwareFile_data();
    void firmwareFile();
    void firmwareFileNotRegular_data();
    void firmwareFileNotRegular();
    void flash_data();
    void flash();
    void flashEndsWhenQuitting();
    void restartToDFUAndFlash_data();
    void restartToDFUAndFlash();

    // drive command tasks, against the simulated drive
    void driveEnable_data();
    void driveEnable();
    void singleCommands_data();
    void singleCommands();
    void stimulusWaveform_data();
    void stimulusWaveform();
    void stimulusStream();
    void stimulusRules_data();
    void stimulusRules();
    void setpoints_data();
    void setpoints();
    void measureMotor_data();
    void measureMotor();
    void commutationResults_data();
    void commutationResults();
    void detectCommutation_data();
    void detectCommutation();
    void detectCommutationUnavailable();
    void fastUpdateTest();
    void restartDrive_data();
    void restartDrive();
    void restartClearsFlags();

    // no exchange after a failed one, against the simulated drive
    void noExchangeAfterFailedWrite_data();
    void noExchangeAfterFailedWrite();
    void keptDisableWritesOnlyTheDisable();

    // closing: what the user asked for still reaches the drive, against the simulated drive
    void closeKeepsStopCommands_data();
    void closeKeepsStopCommands();
    void closeOnFailingLine_data();
    void closeOnFailingLine();
    void closeKeepsPromptWrites();
    void closeWithinOneExchange_data();
    void closeWithinOneExchange();
};
