// The groups of the Windows test program.
#pragma once

void testSerialRefusesForeignNames();
void testSerialOpenFailures();
void testSerialEchoPort();
void testTcpRefusesForeignNames();
void testTcpConnects();
void testTcpDefaultPort();
void testTcpRefused();
void testDriveOverTcp();
void testDriveOverSerial();
void testSleep();
void testWindowManagerEntryPoints();
