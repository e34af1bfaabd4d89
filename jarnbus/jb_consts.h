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

/* Payload bytes of one packet at the most, request or reply. */
#define JB_PAYLOAD_LIMIT 120

/* Sub-command item types of the command queue. */
#define JB_ITEM_VALUE32 0 /* 4 bytes, top bits 00: the low 30 bits of a value */
#define JB_ITEM_VALUE24 1 /* 3 bytes, top bits 01: the low 22 bits of a value */
#define JB_ITEM_SETADDR 2 /* 2 bytes, top bits 10: a 14-bit parameter address */

/* Drive registers. The parameter catalogue holds the tunable ones; these are the registers that
 * the library, the program and the simulated drive address by name. */
#define JBP_NORMAL_MODE             2  /* 0 while the drive runs its bootloader */
#define JBP_JB_VERSION              3  /* protocol version */
#define JBP_PROTOCOL_COMPAT         4  /* oldest protocol version the drive stays compatible with */
#define JBP_BUFFER_FREE             6  /* free bytes of the drive's command buffer */
#define JBP_BUFFER_PERIOD           8  /* period of buffered commands, in 100 us units */
#define JBP_REPLY_PARAM_ADDR        9  /* parameter returned for each following sub-command */
#define JBP_REPLY_PARAM_LEN         10 /* form of those return values (JB_REPLY_FORM_*) */
#define JBP_CUMULATIVE_STATUS       13 /* the drive's error register (JB_DEVERR_* bits) */
#define JBP_CONNECT_CLEAR           15 /* written 0 by the program when it connects and disconnects */
#define JBP_STREAM_MODE             16 /* buffered setpoint stream mode; cleared on connect */
#define JBP_DIGITAL_INPUTS          128
#define JBP_ANALOG_IN1              168 /* analog inputs, 10 V = 16384 */
#define JBP_ANALOG_IN2              169
#define JBP_ANALOG_ENC_A            170
#define JBP_ANALOG_ENC_B            171
#define JBP_MOTOR_RESISTANCE        405 /* the catalogue's MR, mOhm */
#define JBP_MOTOR_INDUCTANCE        406 /* the catalogue's ML, uH */
#define JBP_PEAK_CURRENT            411 /* the catalogue's MMC, mA */
#define JBP_COMMUTATION_SETTINGS    482 /* the catalogue's COMMUTATIONCFG: sensor offset and mode */
#define JBP_FLASH_FUNCTION          191 /* bootloader function */
#define JBP_FLASH_DATA              192 /* bootloader data */
#define JBP_INCREMENTAL_SETPOINT    550
#define JBP_ABSOLUTE_SETPOINT       551
#define JBP_FAULT_BITS              552
#define JBP_STATUS_BITS             553 /* JB_STATUS_* bits */
#define JBP_DEVICE_COMMAND          554
#define JBP_FLAGS                   567 /* the catalogue's FLAGS (JB_FLAGS_* bits) */
#define JBP_CONTROL_MODE            559 /* the catalogue's CM */
#define JBP_SETPOINT_MULTIPLIER     560 /* the catalogue's MUL */
#define JBP_SETPOINT_DIVIDER        561 /* the catalogue's DIV */
#define JBP_ACCEL_LIMIT             800 /* the catalogue's CAL */
#define JBP_VELOCITY_LIMIT          802 /* the catalogue's CVL, in setpoint scale */
#define JBP_BUS_VOLTAGE             900 /* 0.01 V */
#define JBP_OUTPUT_CURRENT          901
#define JBP_VELOCITY                902
#define JBP_POSITION                903
#define CONTROL_BITS1               2533 /* JB_CONTROL_* bits */
#define JBP_INPUT_CONTROL_BITS      2534 /* input control bits; written 1 to force enable without the bit */
#define JBP_SCOPE_TRIGGER           5011 /* the catalogue's TTR */
#define JBP_SCOPE_DIVIDER           5012 /* the catalogue's TSR */
#define JBP_SCOPE_PRE_TRIGGER       5014 /* the catalogue's TBT */
#define JBP_SCOPE_STATE             5015 /* capture state: 1 armed, 0 done */
#define JBP_SCOPE_CHANNEL_MASK      5020 /* the catalogue's TCH */
#define JBP_SCOPE_SAMPLE_INDEX      5333
#define JBP_SCOPE_SAMPLE_DATA       5334
#define JBP_HW_SERIAL               6002
#define JBP_UID                     6003
#define JBP_CAPS1                   6006 /* capability words */
#define JBP_CAPS2                   6007
#define JBP_FIRMWARE_VERSION        6010
#define JBP_FIRMWARE_COMPAT         6011
#define JBP_CORE_FIRMWARE           6014
#define JBP_CORE_FIRMWARE_COMPAT    6015
#define JBP_BUILD_REVISION          6016
#define JBP_DEVICE_TYPE             6020
#define JBP_CONTROL_CYCLE_RATE      6055 /* the catalogue's PIF, control cycles per second */
#define JBP_HOMING_CONTROL          7532 /* 1 starts homing, 0 aborts it */
#define JBP_TEMPERATURE             8007 /* 0.01 degrees C */
#define JBP_CURRENT_LIMIT           8008 /* actual current limit, mA */
#define JBP_LIMIT_REASON            8009 /* last current-limit reason */
#define JBP_FIRMWARE_UNIQUE_ID      8100 /* after device command 1024 */
#define JBP_FUNCTION_STATE          8100 /* the same register while a drive function runs */
#define JBP_DEBUG_VALUE1            8100 /* and the first of the debug values 8100 to 8105 */
#define JBP_FUNCTION_TARGET_CURRENT 8101 /* mA, during commutation autodetection */
#define JBP_FUNCTION_DRIVEN_CURRENT 8102
#define JBP_MEASURE_RESULT          8104 /* resistance and inductance measurement */
#define JBP_FAULT_LOCATION1         8110 /* in the bootloader: the fault ID */
#define JBP_FAULT_LOCATION2         8111
#define JBP_FORCE_MODE              8141
#define JBP_FORCE_STATUS            8142

/* JBP_BUFFER_PERIOD's units in one second. */
#define JB_BUFFER_PERIODS_PER_SECOND 10000

/* Forms of return value, written to JBP_REPLY_PARAM_LEN. */
#define JB_REPLY_FORM_VALUE   0 /* the value of the parameter JBP_REPLY_PARAM_ADDR names */
#define JB_REPLY_FORM_VALUE24 2 /* that value in a 24-bit return value */
#define JB_REPLY_FORM_STATUS  3 /* the command's status, 0 = ok */

/* Parameter addresses are 14 bits. Minimum and maximum of parameter a are read at a | JBP_MIN_OFFSET and a | JBP_MAX_OFFSET. */
#define JBP_ADDRESS_MASK 0x3FFF
#define JBP_MIN_OFFSET   0x4000
#define JBP_MAX_OFFSET   0x8000

/* Value of JBP_CONTROL_MODE for torque control. */
#define JB_CONTROL_MODE_TORQUE 3

/* Bits of CONTROL_BITS1. */
#define JB_CONTROL_SOFT_ENABLE  0x1
#define JB_CONTROL_FORCE_ENABLE 0x20

/* Bits of JBP_STATUS_BITS. */
#define JB_STATUS_RUN            0x8    /* the drive is active */
#define JB_STATUS_PERMANENT_STOP 0x8000 /* the drive asks to be restarted */

/* Bits of JBP_FLAGS. */
#define JB_FLAGS_CEN          0x1
#define JB_FLAGS_CED          0x4
#define JB_FLAGS_FBI          0x8
#define JB_FLAGS_AXI          0x10
#define JB_FLAGS_CEP          0x20
#define JB_FLAGS_CIS          0x800
#define JB_FLAGS_FBH_INVERTED 0x2000
#define JB_FLAGS_FBH_ENABLED  0x4000
#define JB_FLAGS_BAP          0x8000
#define JB_FLAGS_LSP          0x10000
#define JB_FLAGS_CSN          0x20000

/* Bits of the capability words JBP_CAPS1 and JBP_CAPS2. */
#define JB_CAPS1_SERIAL_ENCODER          0x18000 /* either bit */
#define JB_CAPS1_COMMUTATION_SENSOR      0x80000
#define JB_CAPS1_STREAM_MODE             0x100000 /* buffered stream through JBP_STREAM_MODE */
#define JB_CAPS2_SCOPE_TRIGGER_DELAY     0x80     /* and the scope armed through JBP_SCOPE_STATE */
#define JB_CAPS2_RIPPLE_ABOVE_12X        0x100
#define JB_CAPS2_STATUS_SOUNDS           0x200
#define JB_CAPS2_HOME_SWITCH_SOURCE      0x400
#define JB_CAPS2_HOMING_SECOND_APPROACH  0x800
#define JB_CAPS2_ABSOLUTE_ENCODER_HOMING 0x1000
#define JB_CAPS2_BIT13                   0x2000
#define JB_CAPS2_FORCE_CONTROL           0x4000

/* Value of JBP_MEASURE_RESULT after a successful measurement. */
#define JB_MEASURE_SUCCEEDED 800

/* Bootloader functions, written to JBP_FLASH_FUNCTION. */
#define JB_FLASH_ERASE                    1
#define JB_FLASH_COMMIT_CHUNK             2
#define JB_FLASH_VERIFY                   3
#define JB_FLASH_START_FIRMWARE           4
#define JB_FLASH_PROGRAM_CORE             5
#define JB_FLASH_WRITE_PROTECT            7
#define JB_FLASH_ERASE_WITH_FACTORY_RESET 11

/* The bootloader takes an image in chunks of this many words written to JBP_FLASH_DATA; the last
 * chunk is filled up with the padding word. */
#define JB_FLASH_CHUNK_WORDS  32
#define JB_FLASH_PADDING_WORD 0xEEEE

/* Time the bootloader needs for JB_FLASH_ERASE. */
#define JB_FLASH_ERASE_WAIT_MS 2000

/* The last bootloader versions that lack a function. */
#define JB_BOOTLOADER_LAST_WITHOUT_VERIFY        1209 /* JB_FLASH_VERIFY */
#define JB_BOOTLOADER_LAST_WITHOUT_WRITE_PROTECT 1259 /* JB_FLASH_WRITE_PROTECT */
#define JB_BOOTLOADER_LAST_WITHOUT_FAULT_ID      1319 /* JBP_FAULT_LOCATION1 */

/* Node addresses a drive's bootloader may answer at, other than the drive's own. */
#define JB_BOOTLOADER_FIRST_ADDRESS 245
#define JB_BOOTLOADER_LAST_ADDRESS  255

/* A drive that starts new firmware from its bootloader runs it at this node address until it is
 * powered off. */
#define JB_ONE_TIME_ADDRESS 16

/* Fault bits (JBP_FAULT_BITS). */
#define JB_FAULT_JARNBUS           0x8   /* an access to a register the drive lacks */
#define JB_FAULT_VERIFY_FAILED     0x80  /* in the bootloader: a failed image verification */
#define JB_FAULT_FIRMWARE_MISMATCH 0x120 /* in the bootloader: firmware checksum or version wrong for the hardware */

/* Samples the scope records once triggered, interleaved over its channels. */
#define JB_SCOPE_SAMPLES 2048

/* Values written to JBP_DEVICE_COMMAND. */
#define JB_DEVCMD_STORE              1
#define JB_DEVCMD_RESTART            2
#define JB_DEVCMD_STOP_STREAM        4 /* also ends buffered setpoints */
#define JB_DEVCMD_ENTER_BOOTLOADER   64
#define JB_DEVCMD_MEASURE_MOTOR_RL   0x100
#define JB_DEVCMD_RESET_POSITION     0x200
#define JB_DEVCMD_PREPARE_UNIQUE_ID  1024 /* makes JBP_FIRMWARE_UNIQUE_ID readable */
#define JB_DEVCMD_DETECT_COMMUTATION 0x1000

/* A drive answers again this long after a restart command, into its firmware or its bootloader. */
#define JB_RESTART_WAIT_MS 2500

/* Bits of the drive's error register JBP_CUMULATIVE_STATUS. */
#define JB_DEVERR_NACK                1
#define JB_DEVERR_INVALID_PARAM_ADDR  2
#define JB_DEVERR_INVALID_PARAM_VALUE 4
#define JB_DEVERR_VALUE_TOO_HIGH      8
#define JB_DEVERR_VALUE_TOO_LOW       16

#endif
