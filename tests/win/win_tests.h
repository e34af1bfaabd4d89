// The groups of the Windows test program.
#pragma once

void testSerialRefusesForeignNames();
void testSerialOpenFailures();
void testSerialEchoPort();
void testSerialReadWait();
void testSerialReadAhead();
void testTcpRefusesForeignNames();
void testTcpConnects();
void testTcpDefaultPort();
void testTcpRefused();
void testTcpReadAhead();
void testDriveOverTcp();
void testDriveOverSerial();
void testSleep();
void testWindowManagerEntryPoints();
void testFtd2xxBinding();
// Run only when named, each in a process that testFtd2xxBinding sets up for it.
void testFtd2xxPresent();
void testFtd2xxAbsent();
