/*
 * Carries out device commands as they are written: the register goes back to 0 first, then the
 * value picks a store, a restart or the copying of the id. The engine keeps no state and acts
 * through the node it is given.
 */
#include "sim_devicecommands.h"

#include "jb_consts.h"
#include "sim_catalogue.h"
#include "sim_node.h"

SimDeviceCommands::SimDeviceCommands(SimNode &node)
{
    node.registers().define(JBP_DEVICE_COMMAND, {0, 0, 0xFFFF, false});
    node.registers().define(JBP_FIRMWARE_UNIQUE_ID, {0, 0, 0, true});
}

uint32_t SimDeviceCommands::written(SimNode &node, uint16_t address, int32_t value)
{
    if (address != JBP_DEVICE_COMMAND)
        return 0;
    // A command is taken at once; the register reads 0 again. Commands the drive does not know
    // are taken and do nothing.
    node.registers().setValue(JBP_DEVICE_COMMAND, 0);
    switch (value) {
    case JB_DEVCMD_STORE:
        node.storeSettings();
        break;
    case JB_DEVCMD_RESTART:
        node.restart(false, node.address());
        break;
    case JB_DEVCMD_ENTER_BOOTLOADER: {
        // A bootloader address of 0 in the profile means the node keeps its present address.
        const int where = node.profile().bootloaderAddress;
        node.restart(true, where == 0 ? node.address() : where);
        break;
    }
    case JB_DEVCMD_PREPARE_UNIQUE_ID: {
        const int32_t id = node.registers().value(JBP_UID);
        node.registers().define(JBP_FIRMWARE_UNIQUE_ID, {id, id, id, true});
        break;
    }
    default:
        break;
    }
    return 0;
}
