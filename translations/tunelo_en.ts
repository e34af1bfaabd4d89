<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>CapturePlotter</name>
    <message>
        <source>Tunelo</source>
        <comment>capture plot page branding</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Connection</name>
    <message>
        <source>* NoDevice (interface)&lt;br&gt;</source>
        <comment>jarnbuserror</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>* InvalidParameter (API)&lt;br&gt;</source>
        <comment>jarnbuserror</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>* Communication (cheksum mismatch)&lt;br&gt;</source>
        <comment>jarnbuserror</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>* DataLegth (timeout or app error)&lt;br&gt;</source>
        <comment>jarnbuserror</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>* BusError&lt;br&gt;</source>
        <comment>jarnbuserror</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>* Command fail (NACK)&lt;br&gt;</source>
        <comment>jarnbuserror</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>* Invalid param address&lt;br&gt;</source>
        <comment>jarnbuserror</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>* Invalid param value&lt;br&gt;</source>
        <comment>jarnbuserror</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>* Parameter value too high&lt;br&gt;</source>
        <comment>jarnbuserror</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>* Parameter value too low&lt;br&gt;</source>
        <comment>jarnbuserror</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Communication error flags: &lt;br&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;br&gt;Disconnected. See troubleshooting at &lt;a href=&quot;%1&quot;&gt;%1&lt;/a&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Communication error, disconnected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;br&gt;Device errors: &lt;br&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Occurred while accessing parameter: name=%1, addr=%2, GUI value=%3, HW value=%4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Measure function is not available in this drive model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Measure function requires newer firmware version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Measuring motor resistance and inductance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This will take up to 10 seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Measurement complete, ML and MR have been set and activated</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Measurement failed. Ensure that all required conditions are met. See </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Commutation sensor function is not available in this drive model/firmware</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Detecting commutation sensor properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This will take up to 30 seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Function timeouted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to connect. Possibly incompatible COM adapter selected or device is already used by another application</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsupported device connected, try upgrading Tunelo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsupported device model connected. Try upgrading Tunelo to latest version. Connected device ID </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected</source>
        <comment>statusbar</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start capture</source>
        <comment>button</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected to device in firmware upgrade mode (bootloader version %1). To begin upgrading, select file from the button below. Upgrading starts immediately after file opened.&lt;br&gt;&lt;br&gt; &lt;b&gt;Backup&lt;/b&gt; your settings before upgrade as all parameters will be reset to defaults!&lt;br&gt;&lt;br&gt;&lt;b&gt;Ensure&lt;/b&gt; that you have a firmware file designed for your hardware type and version!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> = chip firmware memory checksum mismatch OR invalid FW version for this hardware</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;br&gt;&lt;b&gt;Note:&lt;/b&gt; The device seem to have some fault bits active (faulbits: %1 hex%2, fault ID: %3). This could mean that the last upgrade of firmware has failed, or internal memory of device has corrupted. If this happens randomly, check voltage supply stability and EMI noise.&lt;br/&gt;&lt;br/&gt;You may now continue FW upgrade normally. If it fails again, try restarting drive in DFU mode by hardware setting (By the means of jumper, DIP switch, button, etc. See the Wiki for info).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device is not in firmware upgrade mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> firmware file loaded successfully</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flashing I/O CPU firmware failed. Power off, reconnect and try again. Ensure that firmware file is compatible with your device.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flashing firmware failed. Power off, reconnect and try again. Ensure that firmware file is compatible with your device.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flashing BrenvikCore firmware failed. Power off, reconnect and try again. Ensure that firmware file is compatible with your device.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;All done with success!&lt;/b&gt; Drive has been started with one-time bus address of 16 and you may connect to it now via Connect button. To return using normal device address, power off, change device address and power up again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;STEP1: I/O side firmware&lt;/b&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Uploading firmware&lt;/b&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erasing IO side firmware on device...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erasing existing firmware on device...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done. Uploading new IO side firmware...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done. Uploading new firmware...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I/O side flash contents verified and passed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device memory contents verified and passed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;STEP2: BrenvikCore firmware&lt;/b&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The FW file does not contain BrenvikCore firmware, previously installed BrenvikCore FW will remain intact</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flashing BrenvikCore firmware (takes about 20 secs)...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BrenvikCore flash contents verified and passed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uploaded bytes: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The installed firmware did not pass device&apos;s verification (possible checksum error or icompatible FW)! Flashing failed. (Error data for customer support: ID1=%1, Faultbits=%3).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Errors occurred: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No connection, no data</source>
        <comment>devicestatus</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No scope channels selected. Select at least one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloading..</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Velocity achieved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Velocity setpoint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Position setpoint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Position achieved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown device type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brenvik Devices</source>
        <comment>device model name</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HC</source>
        <comment>device model name</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PEXA</source>
        <comment>device model name</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NUVIK</source>
        <comment>device model name</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advanced</source>
        <comment>device model name</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KALDER</source>
        <comment>device model name</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OEM Drive</source>
        <comment>device model name</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Commutation sensor feature has been disabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration failed beceause drive is not in Initialized &amp; running state</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Commutation sensor parameters are intact</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration failed beceause drive was unable to drive sufficient curren to coils. Check device status (drive must have Run status flag on) &amp; motor wiring. Current of %1 mA were driven while target was %2 mA.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Missing Hall sensor states detected. Possibly noisy Hall sensor signal or one or more Hall sensor wires disconnected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid Hall sensor sequence occurred (all Hall U,V,W phases either 000 or 111). Is Hall sensor connected? If not, then this is expected behavior.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Too high variation in Hall sensor step sizes detected. Try increasing motor continuous current &amp; Apply and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration complete, FCS and FCO have been set and activated</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown state occurred (code %1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Torque setpoint [A peak]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Torque achieved [A peak]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tracking error [raw feedback scale]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output voltage [% out of HV DC bus]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HV bus voltage [V DC]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ANA1 as digital</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ANA2 as digital</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Initialized</source>
        <comment>statusbits</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error recovering</source>
        <comment>statusbits</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tracking error warn</source>
        <comment>statusbits</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Target reached</source>
        <comment>statusbits</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enabled</source>
        <comment>statusbits</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run (drive active)</source>
        <comment>statusbits</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homing active</source>
        <comment>statusbits</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Braking</source>
        <comment>statusbits</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Permanent stop</source>
        <comment>statusbits</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Voltages good</source>
        <comment>statusbits</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fault stopped</source>
        <comment>statusbits</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ready for use</source>
        <comment>statusbits</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>STO active</source>
        <comment>statusbits</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tracking error</source>
        <comment>faultbits</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Over velocity</source>
        <comment>faultbits</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hardware</source>
        <comment>faultbits</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Over temperature</source>
        <comment>faultbits</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Feedback</source>
        <comment>faultbits</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Over current</source>
        <comment>faultbits</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Internal comm error</source>
        <comment>faultbits</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Power stage forced off</source>
        <comment>faultbits</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Under voltage</source>
        <comment>faultbits</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Over voltage</source>
        <comment>faultbits</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Motion range</source>
        <comment>faultbits</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware error</source>
        <comment>faultbits</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Init</source>
        <comment>faultbits</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Motion</source>
        <comment>faultbits</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Jarnbus</source>
        <comment>faultbits</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None</source>
        <comment>currentlimitreason</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Voltage limit</source>
        <comment>currentlimitreason</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <comment>currentlimitreason</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I&lt;sup&gt;2&lt;/sup&gt;t</source>
        <comment>currentlimitreason</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temperature</source>
        <comment>currentlimitreason</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Power limit</source>
        <comment>currentlimitreason</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phys enable</source>
        <comment>digitalinput</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pos feed enable</source>
        <comment>digitalinput</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Neg feed enable</source>
        <comment>digitalinput</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Home switch</source>
        <comment>digitalinput</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Soft enable</source>
        <comment>digitalinput</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;br&gt;&lt;a href=%1&gt;What caused this fault?&lt;/a&gt;&lt;br&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;br&gt;Fault location ID1 </source>
        <comment>faultbits</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;br&gt;Fault location ID2 </source>
        <comment>faultbits</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Analog in 1&amp;nbsp;&amp;nbsp;</source>
        <comment>statusinfo</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Analog in 2&amp;nbsp;&amp;nbsp;</source>
        <comment>statusinfo</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Analog Enc A&amp;nbsp;&amp;nbsp;</source>
        <comment>statusinfo</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Analog Enc B&amp;nbsp;&amp;nbsp;</source>
        <comment>statusinfo</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HV bus voltage&amp;nbsp;&amp;nbsp;</source>
        <comment>statusinfo</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device temperature&amp;nbsp;&amp;nbsp;</source>
        <comment>statusinfo</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actual current limit&amp;nbsp;&amp;nbsp;&amp;plusmn;</source>
        <comment>statusinfo</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last limit reason&amp;nbsp;&amp;nbsp;</source>
        <comment>statusinfo</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output current&amp;nbsp;&amp;nbsp;</source>
        <comment>statusinfo</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Velocity feedback&amp;nbsp;&amp;nbsp;</source>
        <comment>statusinfo</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Velocity feedback (raw)&amp;nbsp;&amp;nbsp;</source>
        <comment>statusinfo</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Position feedback&amp;nbsp;&amp;nbsp;</source>
        <comment>statusinfo</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Position feedback (raw)&amp;nbsp;&amp;nbsp;</source>
        <comment>statusinfo</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setpoint value (raw)&amp;nbsp;&amp;nbsp;</source>
        <comment>statusinfo</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;br/&gt;&lt;br/&gt;Note: it&apos;s also possible that this message is caused by connection instability. For troubleshooting, see %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected device firmware version is outdated, an upgrade is recommended. Download the latest FW from &lt;i&gt;%1&lt;/i&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bootloader version too old, not supported by this software version. Check older Tunelo versions from %1. Connected BL Version: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bootloader version too new, not supported by this software version. Check for Tunelo upgrades. Connected BL Version: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Jarnbus protocol version too old, not supported by this software version. Check older Tunelo versions from %1. Connected JBV2 Version: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Jarnbus protocol version too new, not supported by this software version. Check for Tunelo upgrades. Connected JBV2 Version: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device firmware version too new, not supported by this software version. Check for Tunelo upgrades from %1. Connected FW version: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device firmware version too old, not supported by this software version. Check for firmware upgrades at %1. Connected FW Version is </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device BrenvikCore firmware version too new, not supported by this software version. Check for Tunelo upgrades from %1. Connected BK FW version: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device BrenvikCore firmware version too old, not supported by this software version. Check for firmware upgrades at %1. Connected BK FW Version is </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device did not answer at node %1. </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capture download failed at sample %1 of %2: the drive&apos;s reply was lost or damaged. Nothing was plotted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2 in the file, %3 taken</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>these values of the file lie outside the limits of the connected drive:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2 in the file, the drive&apos;s %3 kept</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>these values of the file are none of the choices offered for them; Apply writes them as they stand:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FirmwareFile</name>
    <message>
        <source>Can&apos;t open file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown file type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsupported FW file version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected firmware file not meant for the connected device type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File corrupted</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MW</name>
    <message>
        <source>Tunelo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Welcome!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Goals</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Machine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tuning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fault limits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Testing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p style=&quot;margin-top:0px; margin-bottom:0px;&quot;&gt;&lt;span style=&quot; font-weight:700;&quot;&gt;User interface language&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>English translation contributors: Brenvik Devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p style=&quot;margin-top:0px; margin-bottom:0px;&quot;&gt;&lt;span style=&quot; font-weight:700;&quot;&gt;Welcome to Tunelo!&lt;/span&gt;&lt;/p&gt;&lt;p style=&quot;margin-top:0px; margin-bottom:0px;&quot;&gt;&lt;br/&gt;&lt;/p&gt;&lt;p style=&quot;margin-top:0px; margin-bottom:0px;&quot;&gt;Tunelo version %TUNELO_VERSION&lt;/p&gt;&lt;p style=&quot;margin-top:0px; margin-bottom:0px;&quot;&gt;&lt;br/&gt;&lt;/p&gt;&lt;p style=&quot;margin-top:0px; margin-bottom:0px;&quot;&gt;&lt;span style=&quot; font-weight:700;&quot;&gt;Supported drives&lt;/span&gt;&lt;br/&gt;- Brenvik Devices Kalder (firmware V2.0 or later)&lt;/p&gt;&lt;p style=&quot;margin-top:0px; margin-bottom:0px;&quot;&gt;- Brenvik Devices Pexa&lt;/p&gt;&lt;p style=&quot;margin-top:0px; margin-bottom:0px;&quot;&gt;&lt;br/&gt;&lt;span style=&quot; font-weight:700;&quot;&gt;Supported interface devices&lt;/span&gt;&lt;/p&gt;&lt;p style=&quot;margin-top:0px; margin-bottom:0px;&quot;&gt;&lt;br/&gt;&lt;/p&gt;&lt;p style=&quot;margin-top:0px; margin-bottom:0px;&quot;&gt;- Brenvik Devices Jarnbus V2 USB adapter&lt;/p&gt;&lt;p style=&quot;margin-top:0px; margin-bottom:0px;&quot;&gt;- Standard RS485 adapters&lt;/p&gt;&lt;p style=&quot;margin-top:0px; margin-bottom:0px;&quot;&gt;&lt;br/&gt;&lt;/p&gt;&lt;p style=&quot;margin-top:0px; margin-bottom:0px;&quot;&gt;&lt;span style=&quot; font-weight:700;&quot;&gt;Getting help&lt;/span&gt;&lt;/p&gt;&lt;p style=&quot;margin-top:0px; margin-bottom:0px;&quot;&gt;&lt;br/&gt;&lt;/p&gt;&lt;p style=&quot;margin-top:0px; margin-bottom:0px;&quot;&gt;Check out Tunelo documentation from the right side help browser panel. To troubleshoot problems, find help preferrably in the following order:&lt;/p&gt;&lt;p style=&quot;margin-top:0px; margin-bottom:0px;&quot;&gt;&lt;br/&gt;&lt;/p&gt;&lt;p style=&quot;margin-top:0px; margin-bottom:0px;&quot;&gt;- &lt;a href=&quot;https://www.brenvikdevices.com/wiki/Main_Page&quot;&gt;Brenvik Devices Knowledge Wiki&lt;/a&gt; (see troubleshooting articles)&lt;/p&gt;&lt;p style=&quot;margin-top:0px; margin-bottom:0px;&quot;&gt;- &lt;a href=&quot;https://duckduckgo.com/&quot;&gt;Search&lt;/a&gt; web for discussion &amp;amp; web pages with help&lt;/p&gt;&lt;p style=&quot;margin-top:0px; margin-bottom:0px;&quot;&gt;- Read all relevant documentation &amp;amp; FAQ&apos;s carefully trough&lt;/p&gt;&lt;p style=&quot;margin-top:0px; margin-bottom:0px;&quot;&gt;&lt;br/&gt;&lt;/p&gt;&lt;p style=&quot;margin-top:0px; margin-bottom:0px;&quot;&gt;If no solution is found, then ask personal help from:&lt;/p&gt;&lt;p style=&quot;margin-top:0px; margin-bottom:0px;&quot;&gt;&lt;br/&gt;&lt;/p&gt;&lt;p style=&quot;margin-top:0px; margin-bottom:0px;&quot;&gt;- Discussion forums &amp;amp; community support. See &lt;a href=&quot;https://www.brenvikdevices.com/wiki/Support&quot;&gt;links&lt;/a&gt;.&lt;/p&gt;&lt;p style=&quot;margin-top:0px; margin-bottom:0px;&quot;&gt;- Your distributor / reseller where you purchased the product&lt;/p&gt;&lt;p style=&quot;margin-top:0px; margin-bottom:0px;&quot;&gt;- You may also contact Brenvik Devices support directly&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection to drive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Communication interface device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh device list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p style=&quot;margin-top:0px; margin-bottom:0px;&quot;&gt;To use USB driver on macOS, install &lt;a href=&quot;https://ftdichip.com/drivers/d2xx-drivers/&quot;&gt;D2xxHelper&lt;/a&gt; and restart system first.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TCP/IP address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>192.168.1.100</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TCP/IP port number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loop connect attempt (HW debug)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect to drive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnect from drive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected device info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>N/A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HW type ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BrenvikCore firmware version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I/O side firmware version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware revision ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load &amp;&amp; Save file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load settings from file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save settings to file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drive controls</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drive enable/disable controls</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Software based enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ignore physical disable signal (force enable)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shortcuts: [Esc] key to disable drive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Clear drive faults  [Alt+R]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save settings on drive non-volatile memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restart drive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Install firmware</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drive function</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[JBO] JB Bus address offset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[CM] Control mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Position control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Velocity control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Torque control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[CEN] Require software enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drive will not initialize after power-on without a software command</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[CEI] Electrical interface</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Standard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PEXACUBE (4 axis / CNC)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delvocube</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[CEP] Require pulsing on enable-in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[CSN] Status sound notifications</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setpoint input signal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[CRI] Setpoint input </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pulse train &amp; Direction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quadrature</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pulse Width Modulation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Analog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(Reserved for future 1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(Reserved for future 2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[CIS] Setpoint smoothning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Smoothing reduces noise but also increases drive reaction time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[MUL] Setpoint multiplier</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-size:18pt;&quot;&gt;}&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Setpont scaling: &lt;/p&gt;&lt;p&gt;MUL/DIV=n%&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[DIV] Setpoint divider</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[CAO] Setpoint offset nulling</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto-zero Setpoint offset nulling</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>When motion controller has outputs zero signal, click this button to auto-set CAO so that setpoint becomes zero</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[CED] Enable direction input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unchecked=bidirectional</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Motion dynamics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[CAL] Acceleration limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mm/s²</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[CVL] Velocity limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mm/s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Running out of acceleration or velocity range? See &lt;a href=&quot;https://www.brenvikdevices.com/wiki/Extending_CAL_and_CVL_range&quot;&gt;solution&lt;/a&gt;.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[CSD] Stop deceleration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[CRV] Error recovery velocity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0 (disable recovery motion)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[HME] Homing enabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homing on external command</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homing on power-on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Common settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[HMT] Motor current limit during homing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[HMV] Homing velocity limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HMVr</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[HMA] Homing acceleration limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HMAr</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homing step 1 - search home switch or hard stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[HMS] Home switch polarity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No home switch search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Negative</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Positive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[HSS] Home switch source</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GPI1 (Home switch)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GPI2 (Positive limit switch)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GPI3 (Negative limit switch)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[HMH] Hard stop detection threshold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0 (disabled)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>revolutions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homing step 2 - additional home switch or hard stop search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[HSA] Second approach distance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This feature is not supported in the connected device model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homing step 3 - index pulse search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[HMI] Index pulse search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No index pulse search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Negative direction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Positive direction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homing step 4 - offset move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[HMF] Offset move after homing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[HFO] Full speed offset move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homing step 5 - utilize absolute feedback device position reading</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[HAP] Apply absolute feedback device reading</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[HAO] Absolute encoder offset nulling</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This value will be added to the absolute position sensor reading before setting it as current  position feedback &amp; setpoint value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Encoder counts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Final homing step  - apply soft travel limits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[HLL] Position soft low limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[HHL] Position soft high limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start homing now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abort homing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopping &amp;&amp; braking</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[BDD] Dynamic braking deceleration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1=slowest, 16=fastest</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[BED] Mech brake engage delay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[BER] Mech brake release delay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[BAP] Mech brake assisted phasing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Axis mechanics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[AXT] Axis type &amp; units</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Linear [mm]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Linear [µm]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Linear [inch]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rotary [revolution]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rotary [degrees]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[AXS] Axis scale </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output revolutions per motor revolution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[AXI] Invert direction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Motor parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[MT] Motor type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brush DC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2 phase AC or BLDC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3 phase AC or BLDC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stepping motor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;a href=&quot;https://www.brenvikdevices.com/wiki/Stepping_motor_with_Pexa&quot;&gt;Stepping motor setup guide&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[MMS] Maximum speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RPM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[MPC] Pole count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>magnetic poles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[MCC] Continuous current limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[MMC] Peak current limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[MR] Coil resistance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ohms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[ML] Coil inductance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Measure resistance &amp;&amp; inductance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[MTC] Thermal time constant</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[MPP] Peak power limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0 (power limit not used)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Watts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Position feedback device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[FBD] Feedback device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quadrature encoder 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quadrature encoder 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resolver</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Digital Hall sensors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial data encoder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SinCos Encoder 16X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SinCos Encoder 64X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SinCos Encoder 256X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[FBR] Feedback device resolution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PPR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[FBS] Serial encoder type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BiSS C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BiSS B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SSI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SSI gray code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SSI AMS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[FBST] Single turn bits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[FBMT] Multi turn bits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[FBI] Invert feedback direction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[FBH] Hall sensors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enabled (non-inverted)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enabled (inverted)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[FCS] Commutation sensor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enabled (inverted direction)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[FCO] Commutation sensor offset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Degrees (electrical)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Autodetect commutation sensor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Velocity feedback device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[FB2D] Feedback device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Same as position feedback device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SSI Encoder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BiSS Encoder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[FB2R] Feedback device resolution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[FB2I] Invert feedback direction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Torque controller</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[TBW] Torque bandwidth limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unlimited</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Velocity controller gains</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[KVP] Velocity P gain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[KVI] Velocity I gain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[VFF] Velocity feed-forward gain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[AFF] Acceleration feed-forward gain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Position controller gains</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[KPP] Position P gain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[AD] Anti-dither</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Very low</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Low</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Medium</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>High</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Very high</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[PFF] Position feed-forward gain (%)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Torque notch &amp;&amp; peaking filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[NFF] Center frequency (set minimum to disable)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter disabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Hz</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[NFA] Attenuation (set minimum for notch filter)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Infinite (notch filter)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> dB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[NFQ] Q factor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Torque mode effects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[TED] Damping effect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[TEF] Friction effect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[TEI] Inertia effect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Motor torque cogging &amp;&amp; ripple compensation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[TRF1] Cogging compensation function</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Constant</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[TRA1] Cogging compensation current</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[TRF2] Torque ripple compensation function</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[TRA2] Torque ripple compensation amplitude</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Displaying advanced parameters. If unsure, leave them disabled or zero. These parameters should be configured after all other parameters have been properly set.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show advanced settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drive fault limits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[FOC] Over current tolerance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimum</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[FOV] Over voltage fault threshold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DC Volts </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[FUV] Under voltage fault threshold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DC Volts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text from code here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Goal deviation faults</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[FFT] Goal faults filter time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[FPT] Position tracking error threshold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[FVT] Velocity tracking error threshold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[FEV] Over speed fault</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[FMO] Motion fault threshold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[LSF] Limit switch function</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do nothing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disable torque</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fault stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Servo stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[LSP] Limit switch polarity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logic high when overtravel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logic low when overtravel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Test presets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[TPR] Presets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Torque test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Velocity test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Position test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Test stimulus generation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[TSP1] Target setpoint 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[TSD1] Delay 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[TSP2] Target setpoint 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[TSD2] Delay 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[TSE] Enable test stimulus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Jogging</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Absolute set TSP1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shortcut Alt+1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Absolute set TSP2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shortcut Alt+2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Increment by TSP1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shortcut Alt+3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Increment by TSP2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shortcut Alt+4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set zero setpoint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shortcut Alt+0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setpoint now: 0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capture &amp;&amp; graphs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capture controls</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[TSR] Sample rate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capture instantly</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capture on Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capture on fault</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capture on setpoint change</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capture on setpoint change in positive direction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capture on external input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[TBT] Capture before trigger event</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[TBT] Effective delay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start capture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shortcut Alt+S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continuously repeating capture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capture signals selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Torque setpoint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Torque achieved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Velocity setpoint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Velocity achieved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Position setpoint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Position achieved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tracking error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Motor output voltage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HV bus voltage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Debug signal 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Debug signal 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flux current</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flux voltage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PWM1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PWM2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PWM3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device state</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status register</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Physical inputs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fault register</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Readings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Clear drive faults [Alt+R]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy device state to clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status info may be easily pasted to email or support request message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply [Alt+A]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p style=&quot;margin-top:0px; margin-bottom:0px;&quot;&gt;Displaying probably an outdated offline copy of help wiki! Check latest documentation at &lt;a href=&quot;https://www.brenvikdevices.com/wiki/Tunelo_user_guide&quot;&gt;www.brenvikdevices.com&lt;/a&gt;.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>about:blank</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parameter overrides</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+P</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>/wiki/Tunelo_user_guide</source>
        <comment>help browser</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>/help/Tunelo.htm</source>
        <comment>help browser</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>/wiki/Tunelo_user_guide/Connect</source>
        <comment>help browser</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>/help/Connect tab.htm</source>
        <comment>help browser</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>/wiki/Tunelo_user_guide/Goals</source>
        <comment>help browser</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>/help/Goals tab.htm</source>
        <comment>help browser</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>/wiki/Tunelo_user_guide/Machine</source>
        <comment>help browser</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>/help/Machine tab.htm</source>
        <comment>help browser</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>/wiki/Tunelo_user_guide/Tuning</source>
        <comment>help browser</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>/help/Tuning tab.htm</source>
        <comment>help browser</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>/wiki/Tunelo_user_guide/Fault_limits</source>
        <comment>help browser</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>/help/Fault limits tab.htm</source>
        <comment>help browser</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>/wiki/Tunelo_user_guide/Testing</source>
        <comment>help browser</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>/help/Testing tab.htm</source>
        <comment>help browser</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>English</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Drive needs to be restarted to continue operation. You may restart manually from the Connect tab.&lt;/b&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parameters applied on the connected device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply settings [Alt+A]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply settings (parameters changed)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Some paramets have been changed since last Apply. Changed settings won&apos;t take effect before Apply.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you wish to apply changes to drive now?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you wish to apply changes to drive now? You may also choose Abort to go back.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continue without applying</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Some paramets have been changed since last Save to drive. Last changes will be lost on drive power-off if not saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you wish to save active settings to drive now? You may also choose Abort to go back.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Discard changes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open settings file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drive settings (*.drc)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This info updated only after Connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Communication interface list updated</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Searching devices...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect to drive</source>
        <comment>connect button</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>at bus address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>in firmware upgrade mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device disconnected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device software enable set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device software enable released</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device force enable command performed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device force enable release command performed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device fault reset attempt done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start homing command performed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abort homing command performed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Active parameters on device saved on device&apos;s memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restarting device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Some recently changed parameters or faults require drive restart (Permanent stop state is on). If this repeats, check parameters and device status page.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you wish to restart device now?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drive control mode changed to position control </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current position is %1, thus using setpoint commands may cause unexpected motion. Do you want to reset position feedback and setpoint values to zero?</source>
        <comment>setpoint</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Don&apos;t reset</source>
        <comment>setpoint</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset</source>
        <comment>setpoint</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Never reset</source>
        <comment>setpoint</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Always reset</source>
        <comment>setpoint</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status info copied to clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open firmware file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware file (*.bvf)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tunelo starting up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Welcome to Tunelo servo drive configuration software!&lt;h3&gt;Important safety information&lt;/h3&gt;The most important thing while operating a servo drive is knowing the electrical and mechanical risks and hazards involved. If unsure about the dangers involved, don&apos;t use this software or it&apos;s associated hardware.&lt;br&gt;&lt;br&gt;Only a person with sufficient electrical and machinery safety skills may install the devices configured by this software.&lt;br&gt;&lt;br&gt;Brenvik Devices or its personnell (later Producers) are not responsible of damages caused by inproper usage.&lt;br&gt;&lt;h3&gt;Limited warranty and liability&lt;/h3&gt;Producer is not liable of damages, losses or other consequences caused directly or indirectly by Brenvik Devices products (later Products). User&apos;s responsibility is to ensure safety of system where Products are being utilized. Producer&apos;s warranty is limited to cover Products only and Producers will not cover any of the potential harms that may be caused by Products even in the case of severe Product malfunctioning or defects.&lt;br&gt;&lt;br&gt;Tunelo may check version updates online and/or send anynonymous usage statistics to Brenvik Devices server.&lt;br&gt;&lt;br&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>By clicking &lt;i&gt;I Agree&lt;/i&gt; you are agreeing these terms and conditions.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disagree</source>
        <comment>terms of use dialog</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I Agree</source>
        <comment>terms of use dialog</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This software will exit as Disagree button was clicked. You may contact Brenvik Devices to obtain customized agreement.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tunelo</source>
        <comment>log page branding</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tunelo log.html</source>
        <comment>default file name for log save</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save log to file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HTML (*.html)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save graphs to file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Portable Network Graphics (*.png);;Raw data as text file (*.csv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setting zero setpoint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setpoint now: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[TBT] Effective delay %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide advanced settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (disabled)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This firmware version supports ripple compensation only up to 12X. Update firmware for higher values.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homing hard stop threshold [HMH] is near or above position tracking error threshold [FPT]. This means that tracking error fault might occur before hard stop detection. Recommendation: reduce HMH or increase FPT.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Over speed fault threshold [FEV] is near or less than Velocity limit [CVL]. This means that over speed fault might occur during normal operation. Recommendation: reduce CVL or increase FEV.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stable operation of homing function requires proper tuning of Position control mode as well. Make sure that position control mode is well behaving before attempt homing in the selected control mode.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Caution: when Home Switch Source [HSS] is set to one of the limit switches, the Limit Switch Function [LSF] will not act on the same during homing procedure. In other words, make sure that it is safe to operate without a limit switch working during homing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parameter sanity check warnings:&lt;ul&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>See guide </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Using SinCos encoder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Using resolver</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>See </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Using serial encoder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;b&gt;Warning:&lt;/b&gt; operating Pexa under 20 VDC may reduce it&apos;s short circuit protection sensitivity making it vulnerable to permanent hardware damage in the case of short circuit.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;b&gt;Warning:&lt;/b&gt; operating Kalder under 70 VDC may reduce it&apos;s short circuit protection sensitivity making it vulnerable to permanent hardware damage in the case of short circuit.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parameters not applied: see the error message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 could not be written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing was written to %1: graphs are saved as a picture (.png) or as raw data (.csv).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings not saved to the drive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Values not all read from the drive: the read stopped at %1 (address %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not all values were read from the drive: the read stopped at %1 (address %2). That entry and the ones after it show earlier values, not the drive&apos;s.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save the values shown to the file anyway?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZTSpecialFWDialog</name>
    <message>
        <source>Additional feature controls</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Force control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Force control P gain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Force control I gain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Force control D gain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spring constant (µg/count)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Force fault threshold (mg)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Touch threshold (mg)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tare stabilization threshold (mg)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tare stabilization time (ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>D controller filter (1-10000Hz or 0 for infinite BW)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0 (infinite bandwidth)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>General force filter (1-10000Hz or 0 for infinite BW)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Touch probing mode acceleration limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Touch probling mode velocity limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Force control mode acceleration limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Force control mode velocity limit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>busyDialog</name>
    <message>
        <source>Busy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;Tunelo is working...&lt;br/&gt;Please wait few seconds&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>firmwareUpgradeDlg</name>
    <message>
        <source>Firmware upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset device parameters to factory state</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open file &amp;&amp; start upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>overrideParams</name>
    <message>
        <source>Override parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parameter override table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Param address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Override value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display custom parameter in status page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click apply on main window to activate settings</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>selectBusNode</name>
    <message>
        <source>Connect device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>List of found &amp; powered drives in the Jarnbus bus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Choose device to connect. Device doesn&apos;t appear? See &lt;a href=&quot;https://www.brenvikdevices.com/wiki/Device_connection_troubleshooting&quot;&gt;&lt;span style=&quot; text-decoration: underline; color:#0057ae;&quot;&gt;troubleshooting&lt;/span&gt;&lt;/a&gt;.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>settingsfile</name>
    <message>
        <source>Error reading settings from file </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> File was saved with Tunelo version </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsupported file type or version (DRC version %1). Try with later Tunelo version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Attempt to load a file with unknown parameter </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>. Possibly Tunelo version too old, try later version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the loaded file is saved on different device type &lt;b&gt;%1&lt;/b&gt; while connected device type is &lt;b&gt;%2&lt;/b&gt;. Some settings and their value ranges may be incompatible. Apply button might cause connection error if any parameter value is out of supported bounds.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>store the settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>restart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>stop the setpoint stream</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>restart into firmware upgrade mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>measure the motor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>reset the position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>prepare the unique id</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>detect the commutation sensor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 aims at %2, the device command register: every Apply will send device command %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 aims at %2, the device command register: every Apply will send device command %3 (%4)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 aims at %2, the read-only parameter %3: every Apply will write %4 there, which the drive refuses</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>address %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>these parameter overrides are written on every Apply:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>line %1: %2: &quot;%3&quot; is not a number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>line %1: %2: &quot;%3&quot; is not a whole number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>line %1: %2: &quot;%3&quot; lies beyond the range of numbers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>line %1: %2: &quot;%3&quot; is neither true nor false</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>line %1: &quot;%2&quot; is no section, key or comment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>line %1: %2: &quot;%3&quot; differs from &quot;%4&quot; on line %5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>line %1: %2: &quot;%3&quot; differs from the program&apos;s %4</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
