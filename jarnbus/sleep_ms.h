/* The library's millisecond sleep, for the waits of the device deployment code while a drive
 * restarts or flashes. Platform code: sleep_posix.cpp here, the Windows build's own in win/. */
#ifndef JARNBUS_SLEEP_MS_H
#define JARNBUS_SLEEP_MS_H

#ifdef __cplusplus
extern "C" {
#endif

/* Sleeps ms milliseconds; zero or a negative count returns at once. */
void sleep_ms(int ms);

#ifdef __cplusplus
}
#endif

#endif
