/* Constants of the Jarnbus protocol library: status bits, command ids, queue item types and the
 * drive registers that the library and the program address by name. Plain C, no dependencies. */
#ifndef JB_CONSTS_H
#define JB_CONSTS_H

/* JbStatus bits; JB_OK alone means success. */
#define JB_OK                   1u
#define JB_ERR_NODEVICE         2u  /* bus handle out of range or not open */
#define JB_ERR_BUSERROR         4u  /* byte refused by the transmit buffer, or transmit incomplete */
#define JB_ERR_COMMUNICATION    8u  /* reply malformed, CRC mismatch, not in time, or not the answer */
#define JB_ERR_INVALIDPARAMETER 16u /* argument out of range */
#define JB_ERR_DATALENGTH       32u /* queue overflow, reply data exhausted, fast update reply missing */

/* Command ids. In an id, bit 2 (value 4) announces a payload-size byte; in a reply without it,
 * (id & 6) == 2 means a fixed 2-byte payload and (id & 6) == 0 no payload. */
#define JBCMD_FAST_UPDATE_CYCLE        16
#define JBCMD_FAST_UPDATE_CYCLE_RET    17
#define JBCMD_INSTANT_CMD              36
#define JBCMD_INSTANT_CMD_RET          37
#define JBCMD_BUFFERED_CMD             52
#define JBCMD_BUFFERED_CMD_RET         53
#define JBCMD_BUFFERED_RETURN_DATA     56
#define JBCMD_BUFFERED_RETURN_DATA_RET 61
#define JBCMD_GET_CLOCK                80
#define JBCMD_GET_CLOCK_RET            83

/* Sub-command item types of the command queue. */
#define JB_ITEM_VALUE32 0 /* 4 bytes, top bits 00: the low 30 bits of a value */
#define JB_ITEM_VALUE24 1 /* 3 bytes, top bits 01: the low 22 bits of a value */
#define JB_ITEM_SETADDR 2 /* 2 bytes, top bits 10: a 14-bit parameter address */

/* Drive registers. */
#define JBP_JB_VERSION            3    /* protocol version */
#define JBP_REPLY_PARAM_ADDR      9    /* parameter returned for each following sub-command */
#define JBP_REPLY_PARAM_LEN       10   /* form of those return values (0 value, 3 command status) */
#define JBP_CUMULATIVE_STATUS     13   /* the drive's error register (JB_DEVERR_* bits) */
#define JBP_FLASH_FUNCTION        191  /* bootloader function */
#define JBP_FLASH_DATA            192  /* bootloader data */
#define JBP_FAULT_BITS            552
#define JBP_STATUS_BITS           553
#define JBP_DEVICE_COMMAND        554
#define JBP_SCOPE_STATE           5015
#define JBP_SCOPE_SAMPLE_INDEX    5333
#define JBP_SCOPE_SAMPLE_DATA     5334
#define JBP_FIRMWARE_VERSION      6010
#define JBP_DEVICE_TYPE           6020
#define JBP_FIRMWARE_UNIQUE_ID    8100

/* Minimum and maximum of parameter a are read at a | JBP_MIN_OFFSET and a | JBP_MAX_OFFSET. */
#define JBP_MIN_OFFSET 0x4000
#define JBP_MAX_OFFSET 0x8000

/* Bits of the drive's error register JBP_CUMULATIVE_STATUS. */
#define JB_DEVERR_NACK                1
#define JB_DEVERR_INVALID_PARAM_ADDR  2
#define JB_DEVERR_INVALID_PARAM_VALUE 4
#define JB_DEVERR_VALUE_TOO_HIGH      8
#define JB_DEVERR_VALUE_TOO_LOW       16

#endif
