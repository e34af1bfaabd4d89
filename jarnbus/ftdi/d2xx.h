// The USB bus adapter access used by the FTDI port driver: a small D2XX-style C interface.
// The program links the implementation over libftdi1 (d2xx_libftdi.cpp), on Windows the binding of
// the FTD2XX library (d2xx_ftd2xx.cpp); tests link the fake (d2xx_fake.cpp) in its place. Only what the port driver and the adapter listing call is here.
#ifndef JARNBUS_FTDI_D2XX_H
#define JARNBUS_FTDI_D2XX_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void *FT_HANDLE;
typedef uint32_t FT_STATUS;

#define FT_OK                0u
#define FT_INVALID_HANDLE    1u
#define FT_DEVICE_NOT_FOUND  2u
#define FT_IO_ERROR          4u
#define FT_INVALID_PARAMETER 6u

// FT_ListDevices / FT_OpenEx flags
#define FT_OPEN_BY_DESCRIPTION 2u
#define FT_LIST_BY_INDEX       0x40000000u
#define FT_LIST_NUMBER_ONLY    0x80000000u

// FT_SetDataCharacteristics
#define FT_BITS_8      8
#define FT_STOP_BITS_1 0
#define FT_PARITY_NONE 0

// FT_SetFlowControl
#define FT_FLOW_NONE 0

// FT_Purge
#define FT_PURGE_RX 1u
#define FT_PURGE_TX 2u

// Longest USB description FT_ListDevices writes, terminator included.
#define FT_DESCRIPTION_SIZE 64

// FT_LIST_NUMBER_ONLY: arg1 points to a uint32_t count, arg2 is null.
// FT_LIST_BY_INDEX | FT_OPEN_BY_DESCRIPTION: arg1 is the device index (cast to a pointer),
// arg2 a buffer of FT_DESCRIPTION_SIZE bytes that receives the terminated description.
FT_STATUS FT_ListDevices(void *arg1, void *arg2, uint32_t flags);

FT_STATUS FT_Open(int deviceIndex, FT_HANDLE *handle);
// FT_OPEN_BY_DESCRIPTION: arg is the exact USB description text.
FT_STATUS FT_OpenEx(void *arg, uint32_t flags, FT_HANDLE *handle);
FT_STATUS FT_Close(FT_HANDLE handle);

FT_STATUS FT_ResetDevice(FT_HANDLE handle);
FT_STATUS FT_SetBaudRate(FT_HANDLE handle, uint32_t baudRate);
FT_STATUS FT_SetLatencyTimer(FT_HANDLE handle, uint8_t milliseconds);
FT_STATUS FT_SetFlowControl(FT_HANDLE handle, uint16_t flow, uint8_t xon, uint8_t xoff);
FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, uint8_t wordLength, uint8_t stopBits, uint8_t parity);
FT_STATUS FT_SetTimeouts(FT_HANDLE handle, uint32_t readTimeoutMs, uint32_t writeTimeoutMs);
FT_STATUS FT_Purge(FT_HANDLE handle, uint32_t mask);

// Returns once count bytes arrived or the read timeout passed; *bytesRead tells how many came.
FT_STATUS FT_Read(FT_HANDLE handle, void *buffer, uint32_t count, uint32_t *bytesRead);
FT_STATUS FT_Write(FT_HANDLE handle, const void *buffer, uint32_t count, uint32_t *bytesWritten);

#ifdef __cplusplus
}
#endif

#endif
