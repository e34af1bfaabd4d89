/* Deployment tools of the protocol library: applying a drive settings file (".drc") to a drive,
 * reading the firmware's unique id, and uploading a firmware image (".bvf") through the drive's
 * bootloader. They run on an open bus that no other thread uses meanwhile. */
#ifndef DEVICEDEPLOYMENT_H
#define DEVICEDEPLOYMENT_H

#include <stdbool.h>
#include <stdint.h>

#include "jarnbus.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Flags of a settings load (bit set). */
#define JB_LOAD_RESTART           2u /* restart the drive afterwards */
#define JB_LOAD_HOLD_CONTROL_BITS 4u /* hold CONTROL_BITS1 at 0 during the load, restore it after */
#define JB_LOAD_CLEAR_FAULTS      8u /* clear the drive's faults afterwards */

/* Results of the deployment tools: a progress value 1 .. 100 (100 = done) or one of these. */
#define JB_DEPLOY_DONE               100
#define JB_DEPLOY_ERR_IMAGE          (-1) /* image malformed: magic or section sizes */
#define JB_DEPLOY_ERR_DEVICE         (-2) /* the drive did not answer, refused or failed a step */
#define JB_DEPLOY_ERR_IMAGE_MISMATCH (-3) /* format version, device type or checksum do not fit */
#define JB_DEPLOY_ERR_FILE           (-6) /* the file cannot be read */
#define JB_DEPLOY_ERR_NO_BOOTLOADER  (-7) /* no drive answered in bootloader mode */

/* Detail codes of the last firmware upload failure (jbGetDeploymentToolErrroDetail). */
#define JB_UPLOAD_DETAIL_IMAGE         100  /* the image check failed */
#define JB_UPLOAD_DETAIL_REFUSED_TYPE  200  /* the drive's type is 4000 */
#define JB_UPLOAD_DETAIL_ENTER_FAILED  300  /* the command to enter the bootloader failed */
#define JB_UPLOAD_DETAIL_NO_BOOTLOADER 400  /* no bootloader answered at 245 .. 255 */
#define JB_UPLOAD_DETAIL_WRITE_FAILED  1000 /* writing the primary section failed */

/* One parameter entry of a settings text. */
typedef struct DrcParameter
{
    int32_t address;
    double value; /* in the file's units */
    uint8_t readonly;
    double scaling; /* multiplier from the file's units to the drive's */
    double offset;  /* subtracted after scaling */
} DrcParameter;

/* Applies a settings file to the drive at `address`. The counts receive the entries skipped (not
 * readable, or not valid for the drive) and the writes that failed; both stay -1 when the drive
 * did not answer at the start. Returns 100, -2, or -6 (file unreadable, counts untouched); -2 also
 * when an entry's read or write failed on the bus, after the steps that end every load. */
int jbLoadConfiguration(JbBusHandle bus, uint8_t address, const char *path, uint32_t flags, int *skippedCount,
                        int *failedCount);
int jbLoadConfigurationFromBuffer(JbBusHandle bus, uint8_t address, const char *text, uint32_t length, uint32_t flags,
                                  int *skippedCount, int *failedCount);

/* Finds entry `entry` (numbered from 1) of a settings text; 1 when all five of its keys were
 * found, 0 otherwise. */
int parseParameter(const char *text, uint32_t length, int entry, DrcParameter *parameter);

/* Reads one line from `*position` into `line` (at most capacity - 1 characters and a terminating
 * zero); a line end (LF or CR) is consumed, not stored. Sets *end when the text is used up.
 * Returns the length of the line read. */
int readFileLine(const char *text, uint32_t length, int *position, int capacity, char *line, int *end);

/* Reads a whole file into a buffer from malloc, which the caller frees. Returns 1 when the whole
 * file was read; on failure *length is 0 and no buffer remains allocated. */
int loadBinaryFile(const char *path, uint8_t **buffer, uint32_t *length);

/* Reads the firmware's unique id; true when it was read. */
bool jbGetDeviceFirmwareUniqueID(JbBusHandle bus, uint8_t address, uint32_t *uniqueId);

/* Firmware upload, one bounded step per call: call again with the same bus, node and image until
 * the result is 100 or negative. Returns the progress (1 .. 100) or -1, -2, -3, -7 (and -6 from
 * the file form when the file cannot be read). One upload at a time for the whole program; a call
 * with another image or file than the upload in progress starts a new upload. */
int jbFirmwareUpload(JbBusHandle bus, uint32_t address, const char *path);
int jbFirmwareUploadFromBuffer(JbBusHandle bus, uint32_t address, const uint8_t *image, uint32_t length);
/* Detail code of the last upload failure (JB_UPLOAD_DETAIL_*); never cleared. */
int jbGetDeploymentToolErrroDetail(void);

/* Checks a firmware image against the drive's device type and finds its sections. Returns 100,
 * -1 (malformed) or -3 (does not fit). */
int verifyFirmwareData(const uint8_t *image, uint32_t length, int deviceType, uint32_t *primaryOffset,
                       uint32_t *primaryLength, uint32_t *secondaryOffset, uint32_t *secondaryLength);
/* One step of writing the primary section (little-endian 16-bit words, `length` bytes) to the
 * bootloader at `address`; updates *progress. Returns 1 when the step went well, 0 on failure. */
int flashFirmwarePrimaryMCU(JbBusHandle bus, uint8_t address, const uint8_t *section, uint32_t length, int *progress);
/* Ends an upload with an error: records the detail code, sets *state to 0, returns `code`. */
int abortFWUpload(int code, int *state, int detail);

#ifdef __cplusplus
}
#endif

#endif
