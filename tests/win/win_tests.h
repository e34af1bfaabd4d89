// The groups of the Windows test program.
#pragma once

void testSerialRefusesForeignNames();
void testSerialOpenFailures();
void testSerialEchoPort();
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
