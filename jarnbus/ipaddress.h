// TCP gateway port names: a dotted IPv4 address of four groups of 1 to 3 digits, optionally followed
// by a colon and decimal port digits. Shared by the TCP port drivers of every platform.
#ifndef JARNBUS_IPADDRESS_H
#define JARNBUS_IPADDRESS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Returns 0 when name is a gateway port name, -1 otherwise. On success, when given, *addressEnd
// receives the index where the address text ends (the colon, or the end of the name) and
// *portStart the index of the first port digit after the colon, or -1 when there is no colon.
int validateIpAddress(const char *name, int *addressEnd, int *portStart);

// Splits a valid name: copies the address text, terminated, into address (capacity bytes); with a
// colon, sets *port to the port digits taken modulo 65536 (0 for no digits); without one, leaves
// *port as the caller preset it. Returns 0, or -1 for an invalid name or an address that does
// not fit.
int parseIpAddress(const char *name, char *address, size_t capacity, uint16_t *port);

#ifdef __cplusplus
}
#endif

#endif
